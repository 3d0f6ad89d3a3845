// Device texts on their way out of the library.
#include "library/device_text.h"

#include <cstring>

std::string deviceText(std::string_view raw, size_t room, LineEnds lineEnds) {
    return printableText(raw.substr(0, raw.find('\0')), room, lineEnds);
}

void putDeviceText(std::string_view raw, char* out, size_t size) {
    if (!out || size == 0) return;
    std::memset(out, 0, size);
    std::string text = deviceText(raw, size - 1);
    std::memcpy(out, text.data(), text.size());
}
