// The controller driver's request formats: what travels through the
// device-control call. The library builds these buffers and the driver (on
// Linux, the lab) answers them; both sides share these definitions, and the
// codes that travel in them are named in wire_codes.h.
// All fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wire_codes.h"

// The device-control code of every controller request.
inline constexpr uint32_t kIoctlScsiMiniport = 0x4D008;

#pragma pack(push, 1)

// The header in front of every request.
struct MiniportHeader {
    uint32_t headerLength;  // 28
    char signature[8];      // "<Vexor>" (newer series) or "Vexor  " (oldest)
    uint32_t timeout;       // seconds
    uint32_t controlCode;   // newer series: request and data-transfer bits
    uint32_t returnCode;    // written 0; the driver's result on return
    uint32_t length;        // buffer size minus the header
};
static_assert(sizeof(MiniportHeader) == 28);
static_assert(offsetof(MiniportHeader, signature) == 4);
static_assert(offsetof(MiniportHeader, timeout) == 12);
static_assert(offsetof(MiniportHeader, controlCode) == 16);
static_assert(offsetof(MiniportHeader, returnCode) == 20);
static_assert(offsetof(MiniportHeader, length) == 24);

// A firmware command block: at byte 128 of a newer-series packet and at
// byte 0 of the oldest series' 512-byte packet. The enclosure services and
// ATA pass-throughs lay out the same 24 bytes in their own way
// (scsi_command.h, ata_command.h).
struct CommandBlock {
    uint8_t opcode;         // an opcodeByte(): opcode and data descriptor offset
    uint8_t commandSize;    // in 32-bit words
    uint8_t requestId;      // oldest series: some commands' sub-function
    uint8_t unit;           // unit or port addressed; a create returns its unit here
    uint8_t status;         // returned: non-zero means failure
    uint8_t flags;
    uint8_t argument;       // bytes 6 and 7: two argument bytes, or one
    uint8_t argument2;      // little-endian count (setCount)
    uint8_t specific[16];   // command specific

    // Bytes 6 and 7 as one count: the parameter commands' count, a create's
    // descriptor length, the download's word.
    void setCount(uint16_t count) {
        argument = static_cast<uint8_t>(count);
        argument2 = static_cast<uint8_t>(count >> 8);
    }
    uint16_t count() const { return static_cast<uint16_t>(argument | argument2 << 8); }
};
static_assert(sizeof(CommandBlock) == 24);
static_assert(offsetof(CommandBlock, unit) == 3);
static_assert(offsetof(CommandBlock, status) == 4);
static_assert(offsetof(CommandBlock, argument) == 6);
static_assert(offsetof(CommandBlock, specific) == 8);

// A block of the command `shape`, addressed to `unit`.
inline CommandBlock commandBlock(CommandShape shape, uint8_t unit = 0) {
    CommandBlock block{};
    block.opcode = shape.opcodeByte;
    block.commandSize = shape.size;
    block.unit = unit;
    return block;
}

// An oldest-series firmware command packet: the command block, then what
// some commands answer after it.
struct OldFirmwarePacket {
    CommandBlock command;
    uint8_t reserved[16];
    uint16_t driverVersion[4];  // the driver information command's answer
    uint8_t rest[464];
};
static_assert(sizeof(OldFirmwarePacket) == 512);
static_assert(offsetof(OldFirmwarePacket, driverVersion) == 40);

// A newer-series firmware command packet: a returned header block, then the
// command block.
struct FirmwarePacket {
    uint8_t sense[22];
    uint16_t errorCode;     // firmware error code, returned
    uint8_t statusInfo[2];
    char errorTexts[98];    // description, zero, second text, zero
    uint8_t headerSize;     // 0x80, written by the transport
    uint8_t reserved[3];
    CommandBlock command;   // bytes 128..151
};
static_assert(sizeof(FirmwarePacket) == 152);
static_assert(offsetof(FirmwarePacket, errorCode) == 22);
static_assert(offsetof(FirmwarePacket, errorTexts) == 26);
static_assert(offsetof(FirmwarePacket, headerSize) == 124);
static_assert(offsetof(FirmwarePacket, command) == 128);

// The header of a newer-series parameter block; the value follows.
struct ParameterBlock {
    uint16_t table;         // with bit 15 set
    uint16_t parameter;
    uint16_t size;          // the size the caller expects
    uint16_t actualSize;    // zero on request; the firmware's size on return
};
static_assert(sizeof(ParameterBlock) == 8);

// The header of an oldest-series parameter block; the value follows.
struct OldParameterBlock {
    uint16_t table;
    uint8_t parameter;
    uint8_t size;
};
static_assert(sizeof(OldParameterBlock) == 4);

// The driver information block (request 0x101).
struct DriverInfoBlock {
    uint8_t reserved[96];
    uint16_t version[4];    // formatted "%d.%02d.%02d.%03d"
    uint16_t lowestFirmwareLevel;
    uint16_t highestFirmwareLevel;
    uint16_t ordinalValid;  // at least 2 when `ordinal` is meaningful
    uint16_t ordinal;
    uint8_t rest[16];
};
static_assert(sizeof(DriverInfoBlock) == 128);

// The block of the lock and release requests.
struct LockBlock {
    uint32_t timeout;
    uint8_t zero[8];
};
static_assert(sizeof(LockBlock) == 12);

#pragma pack(pop)

// The header's signature names the series a request is framed for.
inline constexpr char kNewerSignature[8] = {'<', 'V', 'e', 'x', 'o', 'r', '>', '\0'};
inline constexpr char kOldestSignature[8] = {'V', 'e', 'x', 'o', 'r', ' ', ' ', '\0'};

// Offsets of a buffer.
inline constexpr size_t kHeaderSize = sizeof(MiniportHeader);
inline constexpr size_t kPacketSize = sizeof(FirmwarePacket);
inline constexpr size_t kCommandBlockOffset = offsetof(FirmwarePacket, command);
inline constexpr uint8_t kCommandHeaderSize = kCommandBlockOffset;  // FirmwarePacket::headerSize
inline constexpr size_t kLongPacketSize = 396;
// Bit 7 of an ATA pass-through's protocol word asks for the long packet.
inline constexpr uint16_t kAtaLongPacket = 0x80;
inline constexpr size_t kOldPacketOffset = 32;
inline constexpr size_t kOldPacketSize = sizeof(OldFirmwarePacket);
inline constexpr size_t kOldDataOffset = kOldPacketOffset + kOldPacketSize;
inline constexpr size_t kRequestBufferSize = 512;  // requests without a packet

// Driver return codes. A failed firmware command comes back with the upper
// half 0x8006, and its packet tells what the firmware said.
enum DriverReturn : uint32_t {
    kReturnNotLocked = 0x1001,
    kReturnAlreadyLocked = 0x1002,
    kReturnNoMoreEvents = 0x1003,
    kReturnUnknownRequest = 0x8001,
    kReturnBadLength = 0x8002,
    kReturnInvalidParameter = 0x8005,
    kReturnCannotExecute = 0x8007,
    kReturnFirmwareError = 0x80060000,
};
inline constexpr uint32_t kReturnKindMask = 0xFFFF0000;  // the upper half
