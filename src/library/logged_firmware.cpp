// The logged form of the firmware download: the controller and the image
// file as it was named.
#include "library/api_firmware.h"
#include "library/logged_line.h"

int logged_download_firmware(uint64_t controller, const char* image_file) {
    int r = api_download_firmware(controller, image_file);
    return logged::line(r, "Download firmware(controller=%d, filename=%s): %s", logged::controllerOf(controller),
                        image_file ? image_file : "", logged::outcome(r));
}
