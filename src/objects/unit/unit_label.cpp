// The rules of unit names: what the tool sets, and how a stored name shows.
#include "objects/unit/unit_label.h"

#include <cstdint>
#include <cstdio>

#include "errors/vx_exception.h"

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are no well-formed sequence.
size_t sequenceAt(const std::string& text, size_t at, uint32_t& code) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool isControl(uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

}  // namespace

void checkUnitLabel(const std::string& label) {
    if (label.size() > kMaxUnitLabel) throwCode(CliError::UnitNameTooLong);
    for (size_t at = 0; at < label.size();) {
        uint32_t code = 0;
        size_t length = sequenceAt(label, at, code);
        if (length == 0 || isControl(code)) throwCode(CliError::BadUnitNameCharacter);
        at += length;
    }
}

std::string printableUnitLabel(const std::string& label) {
    std::string shown;
    for (size_t at = 0; at < label.size();) {
        uint32_t code = 0;
        size_t length = sequenceAt(label, at, code);
        if (length != 0 && !isControl(code)) {
            shown += code == '\\' ? std::string("\\\\") : label.substr(at, length);
            at += length;
            continue;
        }
        // A control character of two bytes (C1) shows both.
        size_t raw = length == 0 ? 1 : length;
        for (size_t i = 0; i < raw; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<uint8_t>(label[at + i]));
            shown += hex;
        }
        at += raw;
    }
    return shown;
}
