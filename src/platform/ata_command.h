// The ATA pass-through command: its command block, the task-file registers
// it carries to a drive and back, and the ATA commands the library sends
// through it. The library builds it and the lab answers it; both sides share
// these definitions. All fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The command block of the pass-through (packet byte 128 on the newer
// series, byte 0 of the oldest series' packet): the same 24 bytes as a
// CommandBlock, laid out for a drive command.
struct AtaPassThroughBlock {
    uint8_t opcode;       // kAtaDataCommand with a data buffer, else kAtaCommand
    uint8_t commandSize;  // 5 (32-bit words)
    uint8_t requestId;    // kAtaRequestId
    uint8_t port;
    uint8_t status;       // returned: non-zero means failure
    uint8_t flags;        // timeout class in bits 4..7, transfer mode in bits 0..1
    uint16_t protocol;    // kAtaLongPacket set asks for the long (396-byte) packet
    AtaTaskFile registers;
    uint8_t reserved[4];
};
static_assert(sizeof(AtaPassThroughBlock) == 24);
static_assert(offsetof(AtaPassThroughBlock, protocol) == 6);
static_assert(offsetof(AtaPassThroughBlock, registers) == 8);

#pragma pack(pop)

inline constexpr uint8_t kAtaRequestId = 0xFF;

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
