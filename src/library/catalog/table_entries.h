// The catalog's built-in tables. Each table is a list of (code, text)
// entries in no particular order, ended by the entry {-1, ""}.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx_catalog {

struct MessageEntry {
    int32_t code;
    const char* text;
};

extern const char* const kSeverityNames[5];          // type 2, ids 1..4
extern const MessageEntry kFirmwareErrorTable[];     // type 3
extern const MessageEntry kEventTable[];             // type 4
extern const MessageEntry kDriverCodeTable[];        // type 7
extern const MessageEntry kApiErrorTable[];          // type 11
extern const MessageEntry kOldestFirmwareErrorTable[];  // type 14
extern const MessageEntry kOldestEventTable[];       // type 15
extern const MessageEntry kOldestDriverCodeTable[];  // type 18

// The table of message `type`; null for types without one.
const MessageEntry* tableOf(int type);

// The number of entries before the terminator.
std::size_t entryCount(const MessageEntry* table);

// The text of `code` in `table`; the terminator's empty text when absent.
const char* findText(const MessageEntry* table, uint32_t code);

}  // namespace vx_catalog
