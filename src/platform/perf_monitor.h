// The drive performance monitor's records (table 0x0009 parameter 5, and
// the per-port tables 0x0100 + port). The library decodes them and the lab
// renders them; both sides share these definitions. Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The controller's monitor configuration (0x0009 parameter 5).
struct PerfMonitorConfig {
    uint8_t version;
    uint8_t reserved1;
    uint16_t capability;
    uint8_t reserved4[8];
    uint16_t entryCount;   // recent-command entries kept for averaging
    uint16_t recordCount;  // long command time records kept
    uint32_t tickNanoseconds;
    uint8_t reserved20[8];
};
static_assert(sizeof(PerfMonitorConfig) == 28);

// One recent-command entry (0x0100 + port, parameter 2).
struct RecentCommand {
    uint8_t flags;         // bit 0: a valid entry
    uint8_t reserved1[5];
    uint16_t queueDepth;   // commands queued when it started
    uint32_t bytes;
    uint32_t startTick;
    uint32_t endTick;
    uint8_t reserved20[4];
};
static_assert(sizeof(RecentCommand) == 24);

#pragma pack(pop)

inline constexpr size_t kPerfBlockSize = 168;     // parameters 3 and 4: record and histogram
inline constexpr size_t kLongRecordSize = 40;     // parameters 5 and 6, per record
inline constexpr unsigned kMostPerfEntries = 1000;
