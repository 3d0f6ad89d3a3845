// Controller identity: the information texts, memory, driver version and
// feature level.
#include <cstdio>
#include <cstring>

#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "platform/driver_interface.h"

namespace {

// Controller information texts lose their surrounding blanks.
template <size_t N>
int infoText(uint64_t id, uint16_t param, size_t size, char (&out)[N]) {
    // size is the width of the info field read from the device, and N is the caller's array. For
    // example, the model reads 16 bytes into a 64-char array.
    return getParameterText(id, kAllFamilies, kInfoTable, param, size, out, N, true);
}

// The firmware feature level; 30 when it cannot be read.
int featureLevel(uint64_t id, uint32_t& level) {
    // An id with no dispatchable family fails with -1. A level that cannot be read is not an error
    // and becomes 30, so both above_35 and above_36 give 0.
    if (dispatchFamily(id, kAllFamilies) < 0) return -1;
    uint64_t value = 30;
    if (getNumber(id, kAllFamilies, kInfoTable, kInfoFeatureLevel, 4, value) != 0) value = 30;
    level = static_cast<uint32_t>(value);
    return 0;
}

}  // namespace

int api_get_controller_model(uint64_t id, char (&model)[64]) { return infoText(id, kInfoModel, 16, model); }
int api_get_serial_number(uint64_t id, char (&serial)[32]) { return infoText(id, kInfoSerial, 20, serial); }
int api_get_firmware_version(uint64_t id, char (&version)[32]) { return infoText(id, kInfoFirmwareVersion, 16, version); }
int api_get_bios_version(uint64_t id, char (&version)[32]) { return infoText(id, kInfoBiosVersion, 16, version); }
int api_get_monitor_version(uint64_t id, char (&version)[32]) { return infoText(id, kInfoMonitorVersion, 16, version); }
// The PCB and chip version fields are 8 bytes wide, half the width of the firmware and BIOS
// fields.
int api_get_pcb_version(uint64_t id, char (&version)[32]) { return infoText(id, kInfoPcbRevision, 8, version); }
int api_get_pchip_version(uint64_t id, char (&version)[32]) { return infoText(id, kInfoPchipVersion, 8, version); }
int api_get_achip_version(uint64_t id, char (&version)[32]) { return infoText(id, kInfoAchipVersion, 8, version); }

int api_get_available_memory(uint64_t id, uint32_t* bytes) {
    uint64_t value = 0;
    if (getNumber(id, kAllFamilies, kInfoTable, kInfoMemory, 4, value) != 0) return -1;
    // The 4-byte value is narrowed to 32 bits, and a null bytes pointer is allowed.
    if (bytes) *bytes = static_cast<uint32_t>(value);
    return 0;
}

int api_get_enclosure_type(uint64_t id, uint8_t* type) {
    uint64_t value = 0;
    // Only the kTenorB family set is accepted for the enclosure type.
    if (getNumber(id, kTenorB, kEnclosuresTable, kEnclosuresType, 1, value) != 0) return -1;
    if (type) *type = static_cast<uint8_t>(value);
    return 0;
}

int api_get_driver_version(uint64_t id, char (&version)[128]) {
    // The text is cleared first, so a failed request leaves an empty string.
    std::memset(version, 0, sizeof version);
    return withController(id, kAllFamilies, [&](Device& device, Family family) {
        uint16_t v[4] = {};
        if (family.isAlto()) {
            OldFirmwarePacket packet{};
            packet.command = commandBlock(kDriverInfoOldCommand);
            packet.command.requestId = kDriverInfoOldRequest;
            if (sendOldest(device, packet, nullptr, 0) != 0) return -1;
            // The oldest series returns the four parts in the packet itself; they are printed as
            // plain decimals.
            for (int i = 0; i < 4; ++i) v[i] = packet.driverVersion[i];
            std::snprintf(version, sizeof version, "%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
            return 0;
        }
        DriverInfoBlock block{};
        if (sendNewer(device, kRequestDriverInfo, nullptr, &block, sizeof block) != 0) return -1;
        std::snprintf(version, sizeof version, "%d.%02d.%02d.%03d", block.version[0], block.version[1],
                      block.version[2], block.version[3]);
        return 0;
    });
}

int api_fw_level_above_35(uint64_t id, int* above) {
    uint32_t level = 30;
    if (featureLevel(id, level) != 0) return -1;
    // The comparison is strict, so level 36 gives above_35 1 and above_36 0.
    if (above) *above = level > 35;
    return 0;
}

int api_fw_level_above_36(uint64_t id, int* above) {
    uint32_t level = 30;
    if (featureLevel(id, level) != 0) return -1;
    if (above) *above = level > 36;
    return 0;
}

int api_supports_basic_verify(uint64_t id, int* supported) {
    Family family;
    if (controllerFamilyOf(id, family) != 0) return -1;
    // Families outside 6, 7 and 8 get 0 with success, without reading the level.
    if (!family.in(kFamily6 | kFamily7 | kFamily8)) {
        if (supported) *supported = 0;
        return 0;
    }
    return api_fw_level_above_35(id, supported);
}

// Ports and phys share their numbers on the controllers that convert them.
int api_get_port_phy(uint64_t port, uint64_t* phy) {
    Family family;
    if (controllerFamilyOf(port, family) != 0) return -1;
    // An unknown family returns -1 without a refuse call of its own.
    if (!family.known()) return -1;
    int above = 0;
    // If the level read fails, above stays 0 and a Tenor C controller falls through to the
    // NotSupported refusal.
    if (family.isTenorC() && api_fw_level_above_35(port, &above) == 0 && above) {
        // Here the phy shares the port's number, so only byte 0 changes to kPhy.
        if (phy) *phy = ids::withByte(port, 0, ids::kPhy);
        return 0;
    }
    if (family.isSoprano()) {
        uint64_t number = 0;
        // Byte 2 of the port id selects its port table. The phy number read there replaces byte 2
        // of the returned phy id.
        if (getNumber(port, kNewest, portTable(ids::byteOf(port, 2)), kPortPhy, 1, number) != 0) return -1;
        if (phy) *phy = ids::withByte(ids::withByte(port, 0, ids::kPhy), 2, static_cast<uint8_t>(number));
        return 0;
    }
    return last_error::refuse(ApiError::NotSupported);
}

int api_get_phy_port(uint64_t phy, uint64_t* port) {
    // Byte 0 must mark a phy id before any family lookup.
    if (ids::byteOf(phy, 0) != ids::kPhy) {
        return last_error::refuse(ApiError::BadPhyId);
    }
    Family family;
    if (controllerFamilyOf(phy, family) != 0) return -1;
    if (!family.known()) return -1;
    int above = 0;
    if (family.isTenorC() && api_fw_level_above_35(phy, &above) == 0 && above) {
        if (port) *port = ids::withByte(phy, 0, ids::kPort);
        return 0;
    }
    if (family.isSoprano()) {
        // The port whose phy is this one.
        uint64_t count = 0;
        if (getNumber(phy, kNewest, kSettingsTable, kSettingsPortCount, 1, count) != 0) return -1;
        // Scans ports in order and returns the first whose table reports this phy number; ports
        // whose read fails are skipped. For example, if phy byte 2 is 3 and port 5 reports 3, the
        // port id gets byte 2 = 5.
        for (uint64_t p = 0; p < count; ++p) {
            uint64_t number = 0;
            if (getNumber(phy, kNewest, portTable(static_cast<unsigned>(p)), kPortPhy, 1, number) != 0) continue;
            if (number != ids::byteOf(phy, 2)) continue;
            if (port) *port = ids::withByte(ids::withByte(phy, 0, ids::kPort), 2, static_cast<uint8_t>(p));
            return 0;
        }
        // No port reporting this phy number means the phy id is refused as bad.
        return last_error::refuse(ApiError::BadPhyId);
    }
    return last_error::refuse(ApiError::NotSupported);
}
