// Laying out and sending the configuration commands of both series.
#include "library/unit_commands.h"

#include <algorithm>

#include "library/parameters.h"
#include "library/transport.h"

CommandPacket commandPacket(uint8_t opcode, uint8_t size, uint8_t unit) {
    CommandPacket packet{};
    packet[128] = opcode;
    packet[129] = size;
    packet[131] = unit;
    return packet;
}

int sendCommand(Device& device, int family, CommandPacket& packet, void* data, size_t length) {
    if (family != 3) return sendNewer(device, kRequestPassThrough, packet.data(), data, length);
    constexpr size_t kBlock = kPacketSize - 128;
    uint8_t old[kOldPacketSize] = {};
    std::copy(packet.begin() + 128, packet.end(), old);
    if (sendOldest(device, old, data, length) != 0) return -1;
    std::copy(old, old + kBlock, packet.begin() + 128);
    return 0;
}

int simpleCommand(uint64_t id, uint8_t opcode, std::initializer_list<std::pair<int, uint8_t>> bytes) {
    return withController(id, kAllFamilies, [&](Device& device, int family) {
        CommandPacket packet = commandPacket(opcode, 2, 0);
        for (auto [at, value] : bytes) packet[at] = value;
        return sendCommand(device, family, packet, nullptr, 0);
    });
}

// The oldest series knows two flags: delete (0x80) and export (0).
int deleteUnitCommand(Device& device, int family, uint8_t unit, uint8_t flag) {
    CommandPacket packet = commandPacket(0x15, 2, unit);
    packet[135] = family == 3 && flag == kExportUnit ? 0 : flag;
    return sendCommand(device, family, packet, nullptr, 0);
}

bool PortMap::empty() const {
    for (uint8_t b : bytes)
        if (b) return false;
    return true;
}

// Firmware from feature level 35 on takes the six-word form of the port
// commands; a level that cannot be read counts as an old one.
int portCommand(Device& device, int family, PortCommand opcode, const PortMap& ports, uint8_t autoDetect) {
    uint32_t level = 30;
    if (readParameter(device, family == 3, kInfoTable, kInfoFeatureLevel, 4, &level, sizeof level) != 0) level = 30;
    CommandPacket packet = commandPacket(opcode, level >= 35 ? 6 : 3, 0);
    if (opcode == kScanPorts) packet[134] = autoDetect;
    std::copy(ports.bytes, ports.bytes + 16, packet.begin() + 136);
    return sendCommand(device, family, packet, nullptr, 0);
}
