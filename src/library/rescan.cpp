// Rescanning a controller: its drives are scanned again, half-made units
// are cleared away, and what the new drives carry is imported.
#include <algorithm>
#include <vector>

#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "library/unit_survey.h"

namespace {

// A port whose drive the controller keeps aside for itself.
constexpr uint8_t kDriveReserved = 232;

// Step 1: the ports that have drives are scanned again.
int scanOccupiedPorts(uint64_t controller) {
    return withController(controller, kAllFamilies, [&](Device& device, Family family) {
        uint8_t status[128] = {};
        if (readParameter(device, family.isAlto(), kDrivesTable, kDrivesStatusMap, sizeof status, status, sizeof status) != 0) return -1;
        PortMap map;
        for (uint8_t p = 0; p < 128; ++p)
            if (status[p] & kDrivePresent) map.add(p);
        return map.empty() ? 0 : portCommand(device, family, kOpScanPorts, map, kAutoDetectOn);
    });
}

// Step 2: a unit that is neither configured on its drives nor exported
// (and not being made) goes, and its drives leave the controller.
int clearHalfMadeUnits(uint64_t controller) {
    api_id_list units{};
    if (api_get_unit_list(controller, &units) != 0) return -1;
    for (uint32_t i = 0; i < units.count; ++i) {
        uint8_t flags = 0;
        if (api_get_unit_flags(units.ids[i], &flags) != 0) return -1;
        if (flags == 0 || (flags & 0x83)) continue;
        api_id_list drives{};
        if (api_get_unit_drive_list(units.ids[i], &drives) != 0) return -1;
        CommandBlock remove = commandBlock(kDeleteUnitCommand, ids::byteOf(units.ids[i], 4));
        remove.argument2 = kDeleteForRemoval;
        if (simpleCommand(units.ids[i], remove) != 0) return -1;
        for (uint32_t d = 0; d < drives.count; ++d)
            if (ids::byteOf(drives.ids[d], 2) != 0xFF && api_remove_drive(drives.ids[d]) != 0) return -1;
    }
    return 0;
}

// Whether the drive on `port` carries a configuration no listed unit
// shows; an empty port is scanned for a new drive first.
int foundOn(uint64_t drive, const api_id_list& units, bool& found) {
    found = false;
    uint8_t status = 0;
    if (api_get_drive_status(drive, &status) != 0) return -1;
    if (!(status & kDrivePresent)) {
        if (api_add_drive(drive, nullptr) != 0) return 0;  // still nothing there
        if (api_get_drive_status(drive, &status) != 0) return -1;
        found = (status & kDrivePresent) != 0;
        return 0;
    }
    if (status == kDriveReserved) return 0;
    uint64_t inUse = 0, owner = 0;
    uint16_t table = portTable(ids::byteOf(drive, 2));
    if (getNumber(drive, kAllFamilies, table, kPortInUse, 1, inUse) != 0) return -1;
    if (!(inUse & 0x01)) return 0;
    if (api_get_drive_unit_id(drive, &owner) != 0) return -1;
    found = std::find(units.ids, units.ids + units.count, owner) == units.ids + units.count;
    return 0;
}

bool inAny(uint64_t drive, const api_id_list& units) {
    for (uint32_t u = 0; u < units.count; ++u) {
        api_id_list members{};
        if (api_get_unit_drive_list(units.ids[u], &members) != 0) continue;
        for (uint32_t m = 0; m < members.count; ++m)
            if (ids::byteOf(members.ids[m], 2) == ids::byteOf(drive, 2)) return true;
    }
    return false;
}

}  // namespace

int api_rescan_controller(uint64_t controller, int make_os_aware, api_id_list* units, api_id_list* drives) {
    api_id_list newUnits{}, newDrives{}, found{};
    clearList(newUnits);
    clearList(newDrives);
    clearList(found);
    if (units) *units = newUnits;
    if (drives) *drives = newDrives;
    if (scanOccupiedPorts(controller) != 0 || clearHalfMadeUnits(controller) != 0) return -1;
    api_id_list listed{};
    uint32_t ports = 0;
    if (api_get_unit_list(controller, &listed) != 0 || api_get_port_count(controller, &ports) != 0) return -1;
    for (uint32_t p = 0; p < ports && p < 128; ++p) {
        uint64_t drive = unit_ids::drive(ids::controllerOf(controller), static_cast<uint8_t>(p));
        bool here = false;
        if (foundOn(drive, listed, here) != 0) return -1;
        if (here) addToList(found, drive);
    }
    if (found.count == 0) return 0;
    if (api_import_units(&found, make_os_aware, &newUnits) != 0) return -1;
    for (uint32_t i = 0; i < found.count; ++i)
        if (!inAny(found.ids[i], newUnits)) addToList(newDrives, found.ids[i]);
    if (units) *units = newUnits;
    if (drives) *drives = newDrives;
    return 0;
}
