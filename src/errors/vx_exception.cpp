// VX_Exception's texts: a shell error line, a given text, or the library's last error.
#include "errors/vx_exception.h"

#include "errors/message_catalog.h"
#include "library/api.h"

VX_Exception::VX_Exception(CliError code) : text_(MessageCatalog::instance().errorLine(code)) {}

VX_Exception::VX_Exception(const char* text) {
    if (text == nullptr)
        text_ = "Invalid Error Message.";
    else if (*text == '\0')
        text_ = "An Unknown Error Occurred.";
    else
        text_ = text;
}

void throwCode(CliError code) {
    throw VX_Exception(code);
}

std::string libraryErrorText() {
    api_last_error record{};
    api_get_last_error(&record);
    size_t length = record.message_length;
    if (length >= sizeof record.message) length = sizeof record.message - 1;
    return std::string(record.message, length);
}

bool libraryUnitGone() {
    // The library's "No unit", or the firmware's "Logical unit not present"
    // (the oldest series returns the code's low byte as its packet status).
    constexpr uint32_t kNoUnit = 0x003F, kUnitNotPresent = 0x010A;
    api_last_error record{};
    api_get_last_error(&record);
    if ((record.layers & API_ERROR_LAYER_API) && record.api_code == kNoUnit) return true;
    if (record.layers & API_ERROR_LAYER_FIRMWARE) return record.firmware_code == kUnitNotPresent;
    return (record.layers & API_ERROR_OLDEST_SERIES) && (record.layers & API_ERROR_LAYER_DRIVER) &&
           record.driver_code == (kUnitNotPresent & 0xFF);
}

void throwLibraryError() {
    if (libraryUnitGone()) throwCode(CliError::NoSuchUnit);
    throw VX_Exception(libraryErrorText());
}
