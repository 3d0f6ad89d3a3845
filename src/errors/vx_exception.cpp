// VX_Exception's texts: a shell error line, a given text, or the library's last error.
#include "errors/vx_exception.h"

#include <cstdio>

#include "errors/message_catalog.h"
#include "library/api.h"

VX_Exception::VX_Exception(CliError code) : text_(MessageCatalog::instance().errorLine(code)) {
    char id[16];
    std::snprintf(id, sizeof id, "CLI:%.3d", number(code));
    origin_ = {"cli", number(code), id};
}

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

ErrorOrigin libraryErrorOrigin() {
    api_last_error record{};
    api_get_last_error(&record);
    auto named = [](const char* source, uint32_t code, const char* format) {
        char id[32];
        std::snprintf(id, sizeof id, format, code);
        return ErrorOrigin{source, static_cast<long long>(code), id};
    };
    if (record.layers & API_ERROR_LAYER_FIRMWARE) return named("firmware", record.firmware_code, "FW:0x%04X");
    // The driver belongs to the system's side of the device call.
    if (record.layers & API_ERROR_LAYER_DRIVER) return named("os", record.driver_code, "DRV:0x%04X");
    if (record.layers & API_ERROR_LAYER_OS) return named("os", record.os_code, "OS:%u");
    return named("library", record.api_code, "API:0x%04X");
}

void throwLibraryError() {
    if (libraryUnitGone()) throwCode(CliError::NoSuchUnit);
    throw VX_Exception(libraryErrorText(), libraryErrorOrigin());
}
