// The firmware's unit descriptor: the table of configuration elements that
// describes one top-level unit, read from the unit's parameter table (its
// element count, element size and elements). The library decodes it and the
// lab renders it; both sides share these definitions. All fields are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wire_codes.h"

#pragma pack(push, 1)

// One element. A unit element is followed by its children, each child by
// its own children (depth first).
struct UnitElement {
    uint8_t children;     // child elements that follow (0 for a drive)
    uint8_t type;         // a UnitType; 0xFF marks an unused element
    uint8_t stripeCode;   // stripe size 2^(code - 1) KB
    uint8_t port;         // a drive's port; a unit's affected member position
    uint8_t reserved4;
    uint8_t status;       // a UnitStatus
    uint16_t progress;    // bits 0..14: 1024ths done; bit 15: the task runs
    uint8_t reserved8[4];
    uint32_t capacity;    // 512-byte blocks
    uint8_t reserved16[2];
    uint8_t members;      // RAID-6: the member entries that follow it
    uint8_t reserved19;
};
static_assert(sizeof(UnitElement) == 20);

#pragma pack(pop)

inline constexpr size_t kElementSize = sizeof(UnitElement);
inline constexpr size_t kMaxDescriptorBytes = 1980;  // 99 elements

// Element types (also the unit type codes the library reports).
enum UnitType : uint8_t {
    kTypeRaid0 = 0,
    kTypeMirror = 1,
    kTypeRaid1 = 2,
    kTypeRaid5 = 5,
    kTypeRaid10 = 6,
    kTypeRaid6 = 7,
    kTypeRaid50 = 8,
    kTypeSingle = 11,
    kTypeDisk = 12,
    kTypeSpare = 13,
    kTypeSubunit = 14,
    kTypeJbod = 15,
    kTypeMigrating = 32,
    kTypeCompanion = 48,  // a RAID-6 member entry after its unit element
    kTypeDead = 64,
    kTypeUnused = 0xFF,
};

// Unit status bytes.
enum UnitStatus : uint8_t {
    kStatusOk = 255,
    kStatusVerifying = 251,
    kStatusInitializing = 247,
    kStatusDegraded = 239,
    kStatusRebuilding = 223,
    kStatusRecovery = 191,
    kStatusMigrating = 175,
    kStatusInoperable = 0,
    kStatusUnknown = 17,  // formed by the library when no status can be
};

inline constexpr uint16_t kProgressMask = 0x7FFF;
inline constexpr uint16_t kProgressRunning = 0x8000;
inline constexpr uint16_t kProgressWhole = 1024;

// Bits of the unit flag byte (unit table parameter 3); 0 means no unit.
enum UnitFlag : uint8_t {
    kUnitExported = 0x01,     // presented to the host as a disk
    kUnitConfigured = 0x02,   // the configuration is complete on the drives
    kUnitTasksRun = 0x04,     // background tasks are not held (paused)
    kUnitInitialized = 0x08,  // a redundant unit's initialization is done
};
