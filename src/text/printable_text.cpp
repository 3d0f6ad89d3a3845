// How text from outside is made safe to print.
#include "text/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are no well-formed sequence.
size_t sequenceAt(std::string_view text, size_t at, uint32_t& code) {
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

// What a text of several lines keeps: its line feeds and tabs. A carriage
// return is escaped even there, since it can write over a line.
bool keptLineEnd(char c) {
    return c == '\n' || c == '\t';
}

}  // namespace

size_t printableCharacterAt(std::string_view text, size_t at) {
    uint32_t code = 0;
    size_t length = sequenceAt(text, at, code);
    return length != 0 && !isControl(code) ? length : 0;
}

std::string printableText(std::string_view text, size_t room, LineEnds lineEnds) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        std::string piece;
        size_t length = printableCharacterAt(text, at);
        if (length == 0 && lineEnds == LineEnds::Kept && keptLineEnd(text[at])) length = 1;
        if (length != 0) {
            piece = text[at] == '\\' ? std::string("\\\\") : std::string(text.substr(at, length));
        } else {
            // A control character of two bytes (C1) shows both.
            uint32_t code = 0;
            length = sequenceAt(text, at, code);
            if (length == 0) length = 1;
            for (size_t i = 0; i < length; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<uint8_t>(text[at + i]));
                piece += hex;
            }
        }
        if (piece.size() > room - shown.size()) break;
        shown += piece;
        at += length;
    }
    return shown;
}

std::string printableText(std::string_view text, LineEnds lineEnds) {
    return printableText(text, std::string_view::npos, lineEnds);
}
