// The firmware commands that change a controller's configuration: unit
// commands, drive removal and the port scans. Each is laid out as the newer
// series' command block (packet bytes 128..151); the oldest series carries
// the same block at the start of its 512-byte packet, with its own opcode
// byte where it differs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "library/controllers.h"
#include "platform/driver_interface.h"

using CommandPacket = std::array<uint8_t, kPacketSize>;

// A command block: opcode byte, size in words and the unit (or port) byte.
CommandPacket commandPacket(uint8_t opcode, uint8_t size, uint8_t unit);

// Sends `packet` with `data` on the controller's series; on return the
// packet holds the firmware's answer (byte 131 the unit a create made).
int sendCommand(Device& device, int family, CommandPacket& packet, void* data, size_t length);

// One command without data on the controller of `id`; the bytes from 131
// on are given as (offset, value) pairs.
int simpleCommand(uint64_t id, uint8_t opcode, std::initializer_list<std::pair<int, uint8_t>> bytes);

// Delete or export flags of the unit command.
enum DeleteFlag : uint8_t {
    kDeleteUnit = 0x80,
    kExportUnit = 0x40,
    kDeleteForRemoval = 0,  // before the unit's drive leaves the controller
};
int deleteUnitCommand(Device& device, int family, uint8_t unit, uint8_t flag);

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

// The port commands: scan the ports of the map (with their drive
// auto-detection switched on, 0, or off, 1), or import the units found on
// their drives.
enum PortCommand : uint8_t { kScanPorts = 0x06, kImportUnits = 0x07 };
enum AutoDetect : uint8_t { kAutoDetectOn = 0, kAutoDetectOff = 1 };
int portCommand(Device& device, int family, PortCommand opcode, const PortMap& ports, uint8_t autoDetect);
