// The process-wide last-error record and its recorders, one per failing layer.
#include "library/last_error.h"

#include <cstdio>
#include <cstring>

#include "library/catalog/api_message_catalog.h"

namespace last_error {

namespace {

// Starts true, so the first failure in the process also clears the record.
bool fresh = true;

enum MessageType { kFirmwareType = 3, kDriverType = 7, kOsType = 10, kApiType = 11, kOldDriverType = 18 };

// Kind 11 with code 0x12 gives "(0x0B:0x0012): API message not found"; a longer line is cut to 127
// characters.
std::string notFound(int type, uint32_t code, const char* what) {
    char line[128];
    std::snprintf(line, sizeof line, "(0x%02X:0x%04X): %s", type, code, what);
    return line;
}

std::string catalogText(int type, uint32_t code) {
    return ApiMessageCatalog::instance().lookup(type, code);
}

std::string osText(uint32_t code) {
    std::string text = catalogText(kOsType, code);
    return text.empty() ? notFound(kOsType, code, "OS message not found") : text;
}

// Starts a fresh record on the first failure of a request, then sets the
// layer's flag and appends its line. The length field keeps the full
// length; the text stops at 1023 characters.
int add(uint32_t flags, const std::string& line) {
    // For example, with text "A" (length 1) and line "BB": full = 1 + 1 + 2 = 4, and the text
    // becomes "A\nBB".
    api_last_error& r = record();
    if (fresh) {
        std::memset(&r, 0, sizeof r);
        fresh = false;
    }
    r.layers |= flags;
    // Past 1023 stored characters, the cut here and the one below drop the new line from the text,
    // while message_length keeps growing.
    std::string message(r.message, std::min<size_t>(r.message_length, sizeof r.message - 1));
    size_t full = r.message_length + (r.message_length ? 1 : 0) + line.size();
    if (r.message_length) message += "\n";
    message += line;
    size_t kept = std::min(message.size(), sizeof r.message - 1);
    std::memcpy(r.message, message.data(), kept);
    r.message[kept] = '\0';
    r.message_length = static_cast<uint32_t>(full);
    return -1;
}

// Series::None adds no flag.
uint32_t seriesFlag(Series series) {
    switch (series) {
    case Series::Oldest: return API_ERROR_OLDEST_SERIES;
    case Series::Newer: return API_ERROR_NEWER_REQUEST;
    default: return 0;
    }
}

}  // namespace

// A function-local static, zero-initialized on first use.
api_last_error& record() {
    static api_last_error theRecord{};
    return theRecord;
}

void startRequest() {
    fresh = true;
}

int api(ApiError error) {
    uint32_t code = static_cast<uint32_t>(error);
    std::string text = catalogText(kApiType, code);
    int result = add(API_ERROR_LAYER_API, text.empty() ? notFound(kApiType, code, "API message not found") : text);
    record().api_code = code;
    return result;
}

// Resets `fresh`, so lines left by an earlier request are dropped.
int refuse(ApiError code) {
    startRequest();
    return api(code);
}

int os(uint32_t code, Series series) {
    int result = add(API_ERROR_LAYER_OS | seriesFlag(series), osText(code));
    record().os_code = code;
    return result;
}

int osFile(uint32_t code, const std::string& path) {
    std::string text = osText(code);
    // The path goes after the first "): "; a catalog text without that marker gets no path.
    size_t codes = text.find("): ");
    if (codes != std::string::npos) text.insert(codes + 3, path + ": ");
    int result = add(API_ERROR_LAYER_OS, text);
    record().os_code = code;
    return result;
}

int driver(uint32_t code, Series series) {
    // Only Oldest uses the old driver catalog and its fallback text; None and Newer share the
    // other.
    bool oldest = series == Series::Oldest;
    int type = oldest ? kOldDriverType : kDriverType;
    std::string text = catalogText(type, code);
    if (text.empty())
        text = notFound(type, code, oldest ? "Alto driver message not found" : "Tenor family driver message not found");
    int result = add(API_ERROR_LAYER_DRIVER | seriesFlag(series), text);
    record().driver_code = code;
    return result;
}

int firmware(uint32_t code, const std::string& description, const std::string& second) {
    // A non-empty `second` replaces the catalog lookup; `description` is always appended after a
    // space.
    std::string first = second.empty() ? catalogText(kFirmwareType, code) : second;
    std::string line = first.empty()
                           ? notFound(kFirmwareType, code, "Tenor family controller message not found") + " " + description
                           : first + " " + description;
    int result = add(API_ERROR_LAYER_FIRMWARE | API_ERROR_NEWER_REQUEST, line);
    api_last_error& r = record();
    r.firmware_code = code;
    // snprintf cuts `description` to the size of the field.
    std::snprintf(r.firmware_description, sizeof r.firmware_description, "%s", description.c_str());
    return result;
}

}  // namespace last_error

int api_get_last_error(api_last_error* out) {
    // Copies the whole record. A null `out` is ignored, and the result is always 0.
    if (out) std::memcpy(out, &last_error::record(), sizeof *out);
    return 0;
}

const char* api_get_library_version() {
    return "1.03.05.008";
}
