// The firmware commands that change a controller's configuration: unit
// commands, drive removal and the port scans, each one command block
// (CommandBlock) sent on the controller's series.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/controllers.h"
#include "library/transport.h"
#include "platform/driver_interface.h"

// `block` without data on the controller of `id`.
int simpleCommand(uint64_t id, CommandBlock block);

// Deletes or exports (`flag`, a DeleteFlag) unit `unit`.
int deleteUnitCommand(Device& device, Family family, uint8_t unit, uint8_t flag);

// 32 bytes, port p at bit (p mod 8) of byte (p / 8); commands carry the
// first 16 bytes (ports 0..127).
struct PortMap {
    uint8_t bytes[32] = {};
    void add(uint8_t port) {
        if (port < 128) bytes[port / 8] |= static_cast<uint8_t>(1u << (port % 8));
    }
    bool has(uint8_t port) const { return port < 128 && (bytes[port / 8] & (1u << (port % 8))); }
    bool empty() const;
};

// The port commands (kOpScanPorts or kOpImportUnits): scan the ports of the
// map, with their drive auto-detection switched as `autoDetect` says, or
// import the units found on their drives.
int portCommand(Device& device, Family family, FirmwareOpcode opcode, const PortMap& ports,
                AutoDetect autoDetect = kAutoDetectOn);
