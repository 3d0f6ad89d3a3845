// Parsing the lab document with readable errors, and writing it.
#include "platform/sim/lab_text.h"

#include <algorithm>

namespace {

// The reason part of the parser's message without its prefix and without
// the "last read" excerpt, which may hold raw bytes of a broken file.
std::string parseReason(const std::string& what) {
    std::string reason = what;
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
    try {
        out = LabJson::parse(text);
        return "";
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts the failing byte from 1.
        size_t offset = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
        size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        lineStart = (lineStart == std::string::npos || offset == 0) ? 0 : lineStart + 1;
        return "not valid JSON at line " + std::to_string(line) + ", column " +
               std::to_string(offset - lineStart + 1) + ": " + parseReason(e.what());
    }
}

std::string labText(const LabJson& state) {
    // Replacing bytes that are not UTF-8 keeps a write from failing half-way
    // over a text that only a change could have put there.
    return state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
