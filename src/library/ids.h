// Bytes of the library's 8-byte object ids (byte 0 is the least
// significant byte).
#pragma once

#include <cstdint>

namespace ids {

enum Kind : uint8_t {
    kController = 1,
    kUnit = 2,
    kPort = 3,  // drives and ports share this kind
    kEnclosure = 4,
    kFan = 5,
    kPowerSupply = 6,
    kDoor = 7,
    kAlarm = 8,
    kSlot = 9,
    kTempSensor = 13,
    kPhy = 14,
};

inline constexpr uint64_t kBlank = ~0ull;  // every composer starts from eight 0xFF bytes

inline uint8_t byteOf(uint64_t id, int n) {
    return static_cast<uint8_t>(id >> (8 * n));
}

inline uint64_t withByte(uint64_t id, int n, uint8_t value) {
    return (id & ~(0xFFull << (8 * n))) | (static_cast<uint64_t>(value) << (8 * n));
}

inline uint8_t controllerOf(uint64_t id) {
    return byteOf(id, 1);
}

}  // namespace ids
