// Building JSON values and writing them out.
#include "console/json.h"

#include <cstdio>

namespace {

// Drops blanks, tabs, carriage returns and line feeds at both ends; a text made only of these
// becomes empty.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The length of the valid UTF-8 sequence starting at `at`, or 0 when the
// bytes there are not one (overlong forms, surrogates and values above
// U+10FFFF included).
size_t utf8Length(const std::string& s, size_t at) {
    // Past the end of the string a byte reads as 0, which fails the continuation test, so a
    // sequence cut off by the end of the string gives 0.
    auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    auto continuation = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    unsigned c = byte(at);
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) return continuation(at + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned c1 = byte(at + 1);
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F would encode a surrogate.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F)) return 0;
        return continuation(at + 1) && continuation(at + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned c1 = byte(at + 1);
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would go beyond U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) return 0;
        return continuation(at + 1) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    // Lone continuation bytes (0x80–0xBF) and leads 0xF5–0xFF end here.
    return 0;
}

void writeQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = utf8Length(text, i);
        if (length == 0) {
            // Only one byte is skipped, so the scan starts again at the next byte; each bad byte
            // becomes one U+FFFD.
            out += "\xEF\xBF\xBD";  // U+FFFD in place of the byte that starts no character
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // Only single-byte (ASCII) characters reach this switch; valid multibyte sequences were
        // copied above.
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// Compact output writes nothing here. Pretty output starts a new line indented by two blanks per
// depth.
void newline(std::string& out, bool pretty, int depth) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

}  // namespace

// A null pointer gives an empty string value, not a null JSON value.
Json::Json(const char* text) : kind_(Kind::String), string_(trimmed(text ? text : "")) {}

Json::Json(const std::string& text) : kind_(Kind::String), string_(trimmed(text)) {}

// Keys are searched linearly, so a key never appears twice and keeps the place where it was first
// set.
Json& Json::operator[](const std::string& key) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    for (auto& [name, value] : members_)
        if (name == key) return value;
    members_.emplace_back(key, Json());
    return members_.back().second;
}

const Json* Json::find(const std::string& key) const {
    for (const auto& [name, value] : members_)
        if (name == key) return &value;
    return nullptr;
}

Json& Json::push(Json value) {
    // Only a null value turns into an array; a value of another kind keeps its kind.
    if (kind_ == Kind::Null) kind_ = Kind::Array;
    items_.push_back(std::move(value));
    return items_.back();
}

std::string Json::dump(bool pretty) const {
    std::string out;
    write(out, pretty, 0);
    return out;
}

void Json::write(std::string& out, bool pretty, int depth) const {
    switch (kind_) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += bool_ ? "true" : "false"; return;
        case Kind::Signed: out += std::to_string(signed_); return;
        case Kind::Unsigned: out += std::to_string(unsigned_); return;
        case Kind::String: writeQuoted(out, string_); return;
        case Kind::Array:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i > 0) out += ',';
                newline(out, pretty, depth + 1);
                items_[i].write(out, pretty, depth + 1);
            }
            // An empty array or object prints as [] or {} with no line break inside, even when
            // pretty.
            if (!items_.empty()) newline(out, pretty, depth);
            out += ']';
            return;
        case Kind::Object:
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i > 0) out += ',';
                newline(out, pretty, depth + 1);
                writeQuoted(out, members_[i].first);
                out += pretty ? ": " : ":";
                members_[i].second.write(out, pretty, depth + 1);
            }
            if (!members_.empty()) newline(out, pretty, depth);
            out += '}';
            return;
    }
}

std::string jsonQuoted(const std::string& text) {
    std::string out;
    writeQuoted(out, text);
    return out;
}

// Each run of characters other than ASCII letters and digits becomes one "_", and none is added at
// the start. A capital after a lower-case letter starts a new word. Trailing "_" are removed.
// Example: "NoBattery" reads the "B" after "o", adds "_", and gives "no_battery". In "PCIe" no
// capital follows a lower-case letter, so the result is "pcie".
std::string jsonToken(const std::string& text) {
    std::string token;
    char previous = 0;
    for (char c : text) {
        bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
        if (!upper && !lower && !digit) {
            if (!token.empty() && token.back() != '_') token += '_';
        } else {
            if (upper && previous >= 'a' && previous <= 'z' && token.back() != '_') token += '_';
            token += upper ? static_cast<char>(c + 32) : c;
        }
        previous = c;
    }
    while (!token.empty() && token.back() == '_') token.pop_back();
    return token;
}

Json jsonLeadingNumber(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return Json();
    return Json(std::stoll(text.substr(0, digits)));
}
