// Firmware images: the check of an image file against a controller and its
// driver, and the download of an image into a controller, which takes it
// into use at its next start. The rules of api.h apply.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// What the check found out: filled (all bytes zero first) only when the
// image passed the controller's checks.
struct api_fw_compatibility {
    uint8_t api_compatible;        // 1: the image's levels are ones this library supports
    char api_version[32];          // this library's version text
    uint8_t driver_compatible;     // 1: the image's level range meets the driver's
    char driver_version[128];      // "%d.%02d.%02d.%03d"
    uint8_t image_compatible;      // 1 in a filled report
    char firmware_version[32];     // the controller's running firmware
    char image_version[16];        // the image's version text
    uint8_t image_version_end;     // 0, terminating image_version
    uint8_t reserved[15];
};
static_assert(sizeof(api_fw_compatibility) == 227);
static_assert(offsetof(api_fw_compatibility, driver_compatible) == 33);
static_assert(offsetof(api_fw_compatibility, driver_version) == 34);
static_assert(offsetof(api_fw_compatibility, image_compatible) == 162);
static_assert(offsetof(api_fw_compatibility, firmware_version) == 163);
static_assert(offsetof(api_fw_compatibility, image_version) == 195);
static_assert(offsetof(api_fw_compatibility, image_version_end) == 211);

#pragma pack(pop)

// Checks the image file `image_file` against the controller: its size
// against the header, the architecture (and the host bus of images of level
// 36 and more), the magic, and the controller's required compatibility
// level; then fills `report`. Newer series only. `file_size` is not used:
// the size comes from the file system. Failures: "Invalid firmware image
// size.", "Incompatible firmware architecture.", "Invalid firmware
// magic.", "Incompatible firmware SRL.", an OS error for the file.
int api_check_firmware_compatibility(uint64_t controller, const char* image_file, uint32_t file_size,
                                     api_fw_compatibility* report);

// Reads the whole image file and sends it (api_download_firmware_image).
int api_download_firmware(uint64_t controller, const char* image_file);

// Sends `length` bytes of image to the controller: the newer series in
// pieces of 8192 bytes under the configuration lock, repeated once from
// the start when the firmware found a checksum error; the oldest series in
// one command.
int api_download_firmware_image(uint64_t controller, const uint8_t* image, uint32_t length);

// The logged form of api_download_firmware.
int logged_download_firmware(uint64_t controller, const char* image_file);
