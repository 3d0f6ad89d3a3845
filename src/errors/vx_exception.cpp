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

void throwLibraryError() {
    throw VX_Exception(libraryErrorText());
}
