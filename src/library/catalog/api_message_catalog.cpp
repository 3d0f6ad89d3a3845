// The library's message catalog: (type, code) to the prefixed text, in a ring of results.
#include "library/catalog/api_message_catalog.h"

#include <cctype>
#include <cstdio>

#include "library/catalog/localized_file.h"
#include "library/catalog/table_entries.h"
#include "platform/platform.h"

namespace vx_catalog {

// Only these seven types have a built-in table. Types 2 and 10, and every other type, get null
// here.
const MessageEntry* tableOf(int type) {
    switch (type) {
        case 3: return kFirmwareErrorTable;
        case 4: return kEventTable;
        case 7: return kDriverCodeTable;
        case 11: return kApiErrorTable;
        case 14: return kOldestFirmwareErrorTable;
        case 15: return kOldestEventTable;
        case 18: return kOldestDriverCodeTable;
        default: return nullptr;
    }
}

// Relies on the {-1, ""} terminator: a table without it is read past its end.
std::size_t entryCount(const MessageEntry* table) {
    std::size_t n = 0;
    while (table[n].code != -1) ++n;
    return n;
}

// Linear scan in table order. A code that is absent stops at the terminator, whose text is "", so
// callers see an empty string rather than null.
const char* findText(const MessageEntry* table, uint32_t code) {
    const MessageEntry* entry = table;
    for (; entry->code != -1; ++entry) {
        if (static_cast<uint32_t>(entry->code) == code) break;
    }
    return entry->text;
}

}  // namespace vx_catalog

namespace {

// Highest message type lookup accepts; anything outside 1..26 returns "" before the lock is taken.
constexpr int kLastType = 26;
// System error texts longer than this are cut to this many characters.
constexpr std::size_t kMaxSystemTextLength = 1023;

// The message types and their sources.
enum : int {
    kSeverity = 2,
    kSystemError = 10,
    kOldestEvent = 15,
    kWebPageText = 19,
};

}  // namespace

// A function-local static, so the process shares one catalog and one ring.
ApiMessageCatalog& ApiMessageCatalog::instance() {
    static ApiMessageCatalog catalog;
    return catalog;
}

// Locked because lookup advances position_ under the same mutex.
int ApiMessageCatalog::position() const {
    std::lock_guard<std::mutex> lock(guard_);
    return position_;
}

std::string ApiMessageCatalog::rawText(int type, uint32_t code, const std::string& directory, int language) {
    // For example, directory "d", type 11 and language 2 read "d/vx_msg_ja". If that file has no
    // text, lookup falls back to the built-in sources below.
    if (language >= 1 && language <= 7) {
        if (const char* prefix = vx_catalog::localizedFilePrefix(type)) {
            std::string path = directory + "/" + prefix + vx_catalog::languageCode(language);
            std::string text = vx_catalog::readLocalizedText(path, type, code);
            if (!text.empty()) return text;
        }
    }
    // Severity ids 1..4 index kSeverityNames directly; 0 and higher ids give "".
    if (type == kSeverity) return code >= 1 && code <= 4 ? vx_catalog::kSeverityNames[code] : "";
    if (type == kSystemError) {
        std::string text = platform().systemErrorText(code);
        if (text.size() > kMaxSystemTextLength) text.resize(kMaxSystemTextLength);
        return text;
    }
    const vx_catalog::MessageEntry* table = vx_catalog::tableOf(type);
    return table ? vx_catalog::findText(table, code) : "";
}

const char* ApiMessageCatalog::lookup(int type, uint32_t code, const std::string& directory, int language) {
    if (type < 1 || type > kLastType) return "";
    // The lock is held across rawText, including any file read, so concurrent lookups cannot share
    // a slot.
    std::lock_guard<std::mutex> lock(guard_);
    std::string text = rawText(type, code, directory, language);
    // No text: the ring is left as it is, so earlier texts live on.
    if (text.empty()) return "";

    char prefix[48];
    std::string& slot = ring_[position_];
    // Type 15 code 0x0002 with "1Unit degraded: Unit #" becomes "1(0x0F:0x0002): Unit degraded:
    // Unit #".
    if (type == kOldestEvent && std::isdigit(static_cast<unsigned char>(text[0]))) {
        // The severity digit stays in front of the prefix.
        std::snprintf(prefix, sizeof prefix, "%c(0x%02X:0x%04X): ", text[0], type, code);
        slot.assign(prefix).append(text, 1);
    } else if (type == kWebPageText) {
        slot.assign(text);
    } else {
        std::snprintf(prefix, sizeof prefix, "(0x%02X:0x%04X): ", type, code);
        slot.assign(prefix).append(text);
    }
    // The slot advances only after a text is stored. It wraps from 9 to 0, so the returned pointer
    // holds until the tenth later stored text overwrites its slot.
    position_ = (position_ + 1) % kRingSize;
    return slot.c_str();
}
