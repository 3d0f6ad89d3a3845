// What a controller can hold and what it holds: ports, drives, phys and
// their limits, the host bus, the drive connections, the I/O counters and
// the controller's error logs.
#include <cstring>
#include <string>
#include <vector>

#include "library/api.h"
#include "library/device_text.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "platform/bytes.h"
#include "platform/driver_interface.h"

namespace {

// The newest generation keeps its limits in the settings table; the
// others have as many of everything as they have ports.
int limit(uint64_t id, uint16_t param, uint32_t* count) {
    Family family;
    if (controllerFamilyOf(id, family) != 0) return -1;
    if (family.isSoprano()) return getNumberAs(id, kAllFamilies, kSettingsTable, param, 2, count);
    return api_get_port_count(id, count);
}

constexpr size_t kLogSize = 32768;
constexpr uint64_t kDefaultLogSize = 8192;

int errorLog(uint64_t id, uint16_t param, uint8_t (&log)[kLogSize]) {
    std::memset(log, 0, sizeof log);
    std::vector<uint8_t> raw(sizeof log, 0);
    int result = withController(id, kAllFamilies, [&](Device& device, Family family) {
        if (family.isAlto()) {
            CommandBlock block = commandBlock(kErrorLogOldCommand);
            block.setCount(kErrorLogOldCount);
            return sendCommand(device, true, block, raw.data(), raw.size());
        }
        uint8_t bytes[2] = {};
        uint64_t size = kDefaultLogSize;
        if (readParameter(device, false, kSettingsTable, kSettingsErrorLogSize, 2, bytes, sizeof bytes) == 0)
            size = ByteView(bytes, sizeof bytes).u16(0);
        if (size > raw.size()) size = raw.size();
        return readParameter(device, false, kSettingsTable, param, size, raw.data(), raw.size());
    });
    if (result != 0) return result;
    // The log is the controller's own text of many lines: its lines stay
    // lines, and it fills the whole buffer with no terminator when it must.
    std::string shown =
        deviceText(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), sizeof log, LineEnds::Kept);
    std::memcpy(log, shown.data(), shown.size());
    return 0;
}

}  // namespace

int api_get_port_count(uint64_t id, uint32_t* count) { return getNumberAs(id, kAllFamilies, kSettingsTable, kSettingsPortCount, 1, count); }
int api_get_max_ports(uint64_t id, uint32_t* count) { return api_get_port_count(id, count); }
int api_get_drive_count(uint64_t id, uint32_t* count) { return getNumberAs(id, kAllFamilies, kDrivesTable, kDrivesCount, 2, count); }
int api_get_phy_limit(uint64_t id, uint32_t* count) { return limit(id, kSettingsPhyCount, count); }
int api_get_max_phys(uint64_t id, uint32_t* count) { return limit(id, kSettingsPhyCount, count); }
int api_get_vport_limit(uint64_t id, uint32_t* count) { return limit(id, kSettingsVportCount, count); }
int api_get_max_unit_drives(uint64_t id, uint32_t* count) { return limit(id, kSettingsMaxUnitDrives, count); }

// Phys are counted by the newest generation, and by the generation before
// it once its firmware passed feature level 35.
int api_get_phy_count(uint64_t id, uint32_t* count) {
    return withController(id, kFamily7 | kFamily8, [&](Device& device, Family family) {
        if (family.isTenorC()) {
            uint8_t level[4] = {};
            if (readParameter(device, false, kInfoTable, kInfoFeatureLevel, 4, level, sizeof level) != 0) return -1;
            if (ByteView(level, sizeof level).u32(0) <= 35) {
                return last_error::refuse(ApiError::NotSupported);
            }
        }
        uint8_t phys = 0;
        if (readParameter(device, false, kPhysTable, kPhysCount, 1, &phys, 1) != 0) return -1;
        if (count) *count = phys;
        return 0;
    });
}

int api_get_controller_bus_info(uint64_t id, uint32_t* flags) {
    return getNumberAs(id, kTenorB, kSettingsTable, kSettingsHostBus, 4, flags);
}

// The connected drive ports of every drive the presence map shows.
int api_get_total_drive_connections(uint64_t id, uint32_t* total) {
    if (total) *total = 0;
    return withController(id, kAllFamilies, [&](Device& device, Family family) {
        uint8_t map[128] = {};
        if (readParameter(device, family.isAlto(), kDrivesTable, kDrivesStatusMap, sizeof map, map, sizeof map) != 0) return -1;
        uint32_t sum = 0;
        for (size_t port = 0; port < sizeof map; ++port) {
            if (!map[port]) continue;
            uint8_t connections = 0;
            if (readParameter(device, family.isAlto(), portTable(static_cast<unsigned>(port)), kPortConnections, 1,
                              &connections, 1) != 0)
                return -1;
            sum += connections;
        }
        if (total) *total = sum;
        return 0;
    });
}

int api_get_error_log(uint64_t id, uint8_t (&log)[32768]) { return errorLog(id, kSettingsErrorLog, log); }
int api_get_error_log_ext(uint64_t id, uint8_t (&log)[32768]) { return errorLog(id, kSettingsErrorLogExt, log); }

int api_get_io_stats(uint64_t id, uint16_t (&counters)[256]) {
    std::memset(counters, 0, sizeof counters);
    uint8_t bytes[512] = {};
    if (getParameter(id, kTenorB, kPortDataTable, kPortDataEntries, sizeof bytes, bytes, sizeof bytes) != 0) return -1;
    ByteView view(bytes, sizeof bytes);
    for (size_t i = 0; i < 256; ++i) counters[i] = view.u16(2 * i);
    return 0;
}
