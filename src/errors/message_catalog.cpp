// The shell's numbered error texts and the "Error: (CLI:NNN)" line built from them.
#include "errors/message_catalog.h"

#include <cstdio>

namespace {

struct Entry {
    int code;
    const char* text;
};

// The texts are the tool's own and fixed; a line end inside a text continues
// the error line on the next line without any prefix.
const Entry kTexts[] = {
#include "errors/message_texts.inc"
};

}  // namespace

MessageCatalog& MessageCatalog::instance() {
    static MessageCatalog* catalog = new MessageCatalog;  // lives until exit
    return *catalog;
}

MessageCatalog::MessageCatalog() {
    for (const Entry& e : kTexts) messages_[e.code] = Message{e.code, e.text};
}

std::string MessageCatalog::errorLine(int code) const {
    auto it = messages_.find(code);
    if (it == messages_.end()) return "Error: (CLI:\?\?\?)";
    char number[16];
    std::snprintf(number, sizeof number, "%.3d", it->second.code);
    return std::string("Error: (CLI:") + number + ") " + it->second.text;
}

void MessageCatalog::printAll(std::ostream& out) const {
    for (const auto& [code, message] : messages_) out << errorLine(code) << '\n';
}
