// The shell's error catalog: each code's error line, and the whole list for help.
#include "errors/message_catalog.h"

#include <cstdio>

namespace {

// One row of cli_errors.inc: its code and its text, kept as a pointer to the literal.
struct Entry {
    int code;
    const char* text;
};

// Expanded from the same rows as CliError, so each row gives both an enumerator and its text here.
const Entry kTexts[] = {
#define CLI_ERROR(code, name, text) {code, text},
#include "errors/cli_errors.inc"
#undef CLI_ERROR
};

}  // namespace

MessageCatalog& MessageCatalog::instance() {
    static MessageCatalog* catalog = new MessageCatalog;  // lives until exit
    return *catalog;
}

// Keyed by code, so a code repeated in the rows keeps the text of its last row.
MessageCatalog::MessageCatalog() {
    for (const Entry& e : kTexts) messages_[e.code] = Message{e.code, e.text};
}

std::string MessageCatalog::errorLine(int code) const {
    auto it = messages_.find(code);
    if (it == messages_.end()) return "Error: (CLI:\?\?\?)";
    char number[16];
    // At least three digits with leading zeros: code 39 gives "039", and 168 stays "168".
    std::snprintf(number, sizeof number, "%.3d", it->second.code);
    return std::string("Error: (CLI:") + number + ") " + it->second.text;
}

std::string MessageCatalog::errorLine(CliError code) const {
    return errorLine(number(code));
}

void MessageCatalog::printAll(std::ostream& out) const {
    for (const auto& [code, message] : messages_) out << errorLine(code) << '\n';
}
