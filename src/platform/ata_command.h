// The ATA pass-through command (firmware opcode 0x11): the task-file
// registers it carries to a drive and back, and the ATA commands the
// library sends through it. The library builds it and the lab answers it;
// both sides share these definitions. All fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// Offsets inside the firmware command block (packet byte 128 on the newer
// series, byte 0 of the oldest series' packet).
enum AtaBlockOffset : size_t {
    kAtaOpcode = 0,       // 0xB1 with a data buffer, 0x11 without
    kAtaSize = 1,         // 5 (32-bit words)
    kAtaRequestId = 2,    // 0xFF
    kAtaPort = 3,
    kAtaStatus = 4,       // returned: non-zero means failure
    kAtaFlags = 5,        // timeout class in bits 4..7, transfer mode in bits 0..1
    kAtaProtocol = 6,     // u16; bit 7 set asks for the long (396-byte) packet
    kAtaRegisters = 8,    // an AtaTaskFile
};

#pragma pack(push, 1)

struct AtaTaskFile {
    uint16_t features;      // error register on return
    uint16_t sectorCount;
    uint16_t sectorNumber;  // LBA low
    uint16_t cylinderLow;   // LBA mid
    uint16_t cylinderHigh;  // LBA high
    uint8_t device;
    uint8_t command;        // status register on return
};
static_assert(sizeof(AtaTaskFile) == 12);

#pragma pack(pop)

// SMART READ DATA: one 512-byte sector of attribute values.
inline constexpr uint8_t kAtaSmart = 0xB0;
inline constexpr uint16_t kSmartReadData = 0xD0;
inline constexpr uint16_t kSmartSignatureMid = 0x4F;
inline constexpr uint16_t kSmartSignatureHigh = 0xC2;
inline constexpr size_t kAtaSector = 512;

// Status register bits a drive returns.
inline constexpr uint8_t kAtaReady = 0x50;   // drive ready, seek complete
inline constexpr uint8_t kAtaError = 0x01;
inline constexpr uint8_t kAtaAborted = 0x04;  // error register: command aborted
