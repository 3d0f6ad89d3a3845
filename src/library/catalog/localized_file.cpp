// Reading a localized message file: bounded lines, codes and their texts.
#include "library/catalog/localized_file.h"

#include <climits>
#include <cstdio>
#include <memory>

namespace vx_catalog {

namespace {

constexpr std::size_t kMaxLineLength = 1023;

// Reads a file line by line. A line is cut at kMaxLineLength characters and
// the rest of it skipped, so an overlong line still counts as one line; the
// line end ("\n" or "\r\n") is not part of the line.
class LineReader {
public:
    explicit LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb"), &std::fclose) {}

    bool isOpen() const { return file_ != nullptr; }

    bool next(std::string& line) {
        line.clear();
        int c = std::getc(file_.get());
        if (c == EOF) return false;
        for (; c != EOF && c != '\n'; c = std::getc(file_.get())) {
            if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1..maxDigits hexadecimal digits at `pos` into `value`.
bool parseHex(const std::string& s, std::size_t& pos, std::size_t maxDigits, uint32_t& value) {
    value = 0;
    std::size_t digits = 0;
    while (digits < maxDigits && pos < s.size() && hexValue(s[pos]) >= 0) {
        value = value * 16 + static_cast<uint32_t>(hexValue(s[pos]));
        ++pos;
        ++digits;
    }
    return digits > 0;
}

bool expect(const std::string& s, std::size_t& pos, const char* literal) {
    for (; *literal != '\0'; ++literal, ++pos) {
        if (pos >= s.size() || s[pos] != *literal) return false;
    }
    return true;
}

// "#0x%02X:%d": the section's message type and its line count (negative
// counts read as 0, oversized ones as INT_MAX).
bool parseHeader(const std::string& line, int& type, int& count) {
    std::size_t pos = 0;
    uint32_t value = 0;
    if (!expect(line, pos, "#0x") || !parseHex(line, pos, 2, value) || !expect(line, pos, ":")) return false;
    type = static_cast<int>(value);
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) negative = line[pos++] == '-';
    if (pos >= line.size() || line[pos] < '0' || line[pos] > '9') return false;
    long long n = 0;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
        if (n < INT_MAX) n = n * 10 + (line[pos] - '0');
    }
    count = negative ? 0 : static_cast<int>(n < INT_MAX ? n : INT_MAX);
    return true;
}

// "0x%04X:\"text\"": the code, and the text between the opening quote and
// the last double quote of the line. A line without a closing quote is no
// message line.
bool parseMessage(const std::string& line, uint32_t& code, std::string& text) {
    std::size_t pos = 0;
    if (!expect(line, pos, "0x") || !parseHex(line, pos, 4, code) || !expect(line, pos, ":\"")) return false;
    std::size_t last = line.rfind('"');
    if (last < pos) return false;  // only the opening quote
    text.assign(line, pos, last - pos);
    return true;
}

}  // namespace

const char* localizedFilePrefix(int type) {
    switch (type) {
        case 3: case 4: case 5: case 6: case 7:
        case 11:
        case 14: case 15: case 16: case 17: case 18:
        case 22: case 23: case 25: case 26:
            return "vx_msg_";
        case 12: case 19:
            return "wmc_msg_";
        default:
            return nullptr;
    }
}

const char* languageCode(int language) {
    static const char* const codes[] = {"en", "de", "ja", "tzh", "szh", "fr", "es", "it"};
    if (language < 0 || language > 7) return nullptr;
    return codes[language];
}

std::string readLocalizedText(const std::string& path, int type, uint32_t code) {
    LineReader reader(path);
    if (!reader.isOpen()) return "";
    std::string line;
    while (reader.next(line)) {
        int sectionType = 0;
        int count = 0;
        if (!parseHeader(line, sectionType, count)) continue;  // stray line between sections
        if (sectionType != type) {
            for (int i = 0; i < count && reader.next(line); ++i) {
            }
            continue;
        }
        // The wanted section: its message lines up to the one with the code;
        // anything else ends the search.
        uint32_t lineCode = 0;
        std::string text;
        while (reader.next(line)) {
            if (!parseMessage(line, lineCode, text)) return "";
            if (lineCode == code) return text;
        }
        return "";
    }
    return "";
}

}  // namespace vx_catalog
