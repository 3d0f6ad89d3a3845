// The controller firmware image format: the 64-byte header at the start of
// an image file. The library reads it to check an image against a
// controller before sending it, and the lab's firmware reads it when it
// takes a downloaded image; both share these definitions.
// All fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct FirmwareImageHeader {
    uint16_t notInterpreted0;
    uint16_t notInterpreted2;
    uint32_t length;          // image length in bytes, the header included
    uint32_t notInterpreted8;
    uint32_t architecture;    // the controller architecture number it runs on
    uint8_t notInterpreted16[8];
    uint16_t level;           // the image's compatibility level (SRL)
    uint16_t lowestLevel;     // the lowest level the image works with
    uint32_t magic;           // kFirmwareImageMagic
    uint8_t notInterpreted32[16];
    char version[16];         // version text, zero-padded (not always terminated)
};
static_assert(sizeof(FirmwareImageHeader) == 64);
static_assert(offsetof(FirmwareImageHeader, length) == 4);
static_assert(offsetof(FirmwareImageHeader, architecture) == 12);
static_assert(offsetof(FirmwareImageHeader, level) == 24);
static_assert(offsetof(FirmwareImageHeader, lowestLevel) == 26);
static_assert(offsetof(FirmwareImageHeader, magic) == 28);
static_assert(offsetof(FirmwareImageHeader, version) == 48);

#pragma pack(pop)

inline constexpr uint32_t kFirmwareImageMagic = 0xBADDECAF;

// Images from this level on run only on controllers on the wider host bus
// (one of kWideBusBits in the host bus word).
inline constexpr uint16_t kWideBusLevel = 36;
inline constexpr uint32_t kWideBusBits = 0x300;

// A controller of a firmware feature level above this one checks an
// image's level against its required compatibility level.
inline constexpr uint32_t kLevelCheckedAbove = 30;

// The firmware's answers to the download command that concern the image.
enum : uint16_t {
    kFirmwareNextImageBuffer = 0x0231,  // a chunk taken, more expected
    kFirmwareImageArchitecture = 0x0232,
    kFirmwareImageSignature = 0x0233,
    kFirmwareImageChecksum = 0x0234,
    kFirmwareImageOverflow = 0x0235,
    kFirmwareImageSrl = 0x0236,
};

// The size of the pieces the download command carries.
inline constexpr size_t kDownloadChunk = 8192;
