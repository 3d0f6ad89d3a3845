// Carrying requests to a controller's driver: the newer series' driver
// requests (with firmware command packets as request 0x108) and the oldest
// series' 512-byte packets, through one device-control call each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "library/controllers.h"
#include "platform/driver_interface.h"

// Sends newer-series request `request` (0x100..0x109). `packet` (152 or 396
// bytes, may be null) is the firmware command of request 0x108; on return
// it holds the returned packet, also after a failure. `data` (may be null)
// is the data area of 0x108, or the payload of the other requests; it is
// updated only on success. 0, or -1 with the failing layers recorded.
int sendNewer(Device& device, uint32_t request, uint8_t* packet, void* data, size_t dataLength);

// Sends an oldest-series 512-byte `packet` (updated in place) with its data.
int sendOldest(Device& device, uint8_t* packet, void* data, size_t dataLength);
inline int sendOldest(Device& device, OldFirmwarePacket& packet, void* data, size_t dataLength) {
    return sendOldest(device, reinterpret_cast<uint8_t*>(&packet), data, dataLength);
}

// Sends one firmware command block with its data on either series: on the
// newer series as the packet of request 0x108, on the oldest at the start
// of its packet. `block` is a CommandBlock, or a pass-through's own layout
// of the same 24 bytes; on return it holds the firmware's answer, also
// after a failure.
int sendBlock(Device& device, bool oldest, void* block, void* data, size_t dataLength);
template <typename Block>
int sendCommand(Device& device, bool oldest, Block& block, void* data, size_t dataLength) {
    static_assert(sizeof(Block) == sizeof(CommandBlock) && std::is_trivially_copyable_v<Block>);
    return sendBlock(device, oldest, &block, data, dataLength);
}

// The controller's configuration lock: up to ten attempts to take it, and
// its release.
int acquireLock(Device& device, uint32_t timeout);
int releaseLock(Device& device);

// The timeout the library's own locks name, in milliseconds.
inline constexpr uint32_t kLockTimeout = 5000;

// Runs `work` with the configuration lock held, so that what it reads and
// then writes no other program changes in between; the lock is given back
// whatever happens, and a failure of `work` keeps its error. 0 or -1.
int underConfigurationLock(Device& device, const std::function<int()>& work);
