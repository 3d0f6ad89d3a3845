// Laying out and sending the configuration commands of both series.
#include "library/unit_commands.h"

#include <algorithm>

#include "library/parameters.h"
#include "library/transport.h"

int simpleCommand(uint64_t id, CommandBlock block) {
    return withController(id, kAllFamilies, [&](Device& device, Family family) {
        return sendCommand(device, family.isAlto(), block, nullptr, 0);
    });
}

int deleteUnitCommand(Device& device, Family family, uint8_t unit, uint8_t flag) {
    bool oldest = family.isAlto();
    CommandBlock block = commandBlock(kDeleteUnitCommand, unit);
    block.argument2 = oldest && flag == kExportUnit ? static_cast<uint8_t>(kOldExportUnit) : flag;
    return sendCommand(device, oldest, block, nullptr, 0);
}

bool PortMap::empty() const {
    for (uint8_t b : bytes)
        if (b) return false;
    return true;
}

// Firmware from feature level 35 on takes the six-word form of the port
// commands; a level that cannot be read counts as an old one.
int portCommand(Device& device, Family family, FirmwareOpcode opcode, const PortMap& ports, AutoDetect autoDetect) {
    bool oldest = family.isAlto();
    uint32_t level = 30;
    if (readParameter(device, oldest, kInfoTable, kInfoFeatureLevel, 4, &level, sizeof level) != 0) level = 30;
    CommandBlock block = commandBlock({opcode, level >= 35 ? kPortCommandLongSize : kPortCommandSize});
    if (opcode == kOpScanPorts) block.argument = autoDetect;
    std::copy(ports.bytes, ports.bytes + sizeof block.specific, block.specific);
    return sendCommand(device, oldest, block, nullptr, 0);
}
