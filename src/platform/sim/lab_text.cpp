// Parsing the lab document with readable errors, and writing it.
#include "platform/sim/lab_text.h"

#include <algorithm>

namespace {

// The lab's parser: the library's own tree builder, with every failure
// kept with its place instead of thrown (a number too large for a double is
// a failure the library would throw without one).
class LabParser : public nlohmann::detail::json_sax_dom_parser<LabJson> {
public:
    explicit LabParser(LabJson& out) : json_sax_dom_parser(out, false) {}

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        failed = true;
        // The parser counts the failing byte from 1; a number out of range
        // is reported after its last byte.
        bool range = ex.id == 406;
        offset = range && position >= token.size() ? position - token.size() : (position > 0 ? position - 1 : 0);
        reason = ex.what();
        outOfRange = range;
        return false;
    }

    bool failed = false, outOfRange = false;
    size_t offset = 0;
    std::string reason;
};

// "line 3, column 18" of the byte at `offset`.
std::string place(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Where the text nests objects and arrays deeper than the lab allows;
// npos when it does not. Strings are skipped, so brackets in texts do not
// count; text that is no JSON is left to the parser.
size_t tooDeep(const std::string& text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (ch == '\\') ++i;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            if (++depth > kMaxLabNesting) return i;
        } else if ((ch == '}' || ch == ']') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

// The reason part of the parser's message without its prefix and without
// the "last read" excerpt, which may hold raw bytes of a broken file.
std::string parseReason(const std::string& what) {
    std::string reason = what;
    if (!reason.empty() && reason[0] == '[') {
        size_t end = reason.find("] ");
        if (end != std::string::npos) reason.erase(0, end + 2);
    }
    size_t dash = reason.find(" - ");
    if (dash != std::string::npos) {
        reason.erase(0, dash + 3);
    } else {
        size_t colon = reason.rfind(": ");
        if (colon != std::string::npos) reason.erase(0, colon + 2);
    }
    size_t lastRead = reason.find("; last read: ");
    if (lastRead != std::string::npos) {
        size_t expected = reason.find("; expected ", lastRead + 1);
        reason.erase(lastRead, expected == std::string::npos ? std::string::npos : expected - lastRead);
    }
    return reason;
}

}  // namespace

std::string parseLabText(const std::string& text, LabJson& out) {
    size_t deep = tooDeep(text);
    if (deep != std::string::npos)
        return "nested deeper than " + std::to_string(kMaxLabNesting) + " levels at " + place(text, deep);
    LabJson parsed;
    LabParser parser(parsed);
    LabJson::sax_parse(text, &parser);
    if (parser.failed) {
        std::string what = parser.outOfRange ? "number out of range at " : "not valid JSON at ";
        return what + place(text, parser.offset) + ": " + parseReason(parser.reason);
    }
    out = std::move(parsed);
    return "";
}

std::string labText(const LabJson& state) {
    // Replacing bytes that are not UTF-8 keeps a write from failing half-way
    // over a text that only a change could have put there.
    return state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool isUtf8(const std::string& text) {
    // The library's own strict writer is the judge of what it can write.
    try {
        (void)LabJson(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}
