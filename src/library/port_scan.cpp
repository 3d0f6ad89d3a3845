// Adding a drive by a port scan, auto-detection and importing units from drives.
#include "library/port_scan.h"

#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/drive_checks.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/os_notify.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "library/unit_survey.h"

// Reads the 128-byte per-port status map; `port` must be below 128 to index it, which
// api_add_drive checks.
int addDriveOn(Device& device, Family family, uint8_t port) {
    uint8_t status[128] = {};
    if (readParameter(device, family.isAlto(), kDrivesTable, kDrivesStatusMap, sizeof status, status, sizeof status) != 0) return -1;
    // A port already showing a drive is refused before any scan is sent.
    if (status[port] & kDrivePresent) return last_error::refuse(ApiError::PortInUse);
    PortMap map;
    map.add(port);
    // The scan covers just this one port and turns auto-detection on for it.
    return portCommand(device, family, kOpScanPorts, map, kAutoDetectOn);
}

int api_add_drive(uint64_t port, uint64_t* drive) {
    uint8_t number = ids::byteOf(port, 2);
    // The id must be of port kind with a port number below 128; anything else is "bad port id"
    // before the controller is opened.
    if (ids::byteOf(port, 0) != ids::kPort || number >= 128) return last_error::refuse(ApiError::BadPortId);
    return withController(port, kAllFamilies, [&](Device& device, Family family) {
        if (addDriveOn(device, family, number) != 0) return -1;
        // The drive id is built from the controller and port and written only after the scan
        // succeeds.
        if (drive) *drive = unit_ids::drive(ids::controllerOf(port), number);
        return 0;
    });
}

// New units are found by comparison: the unit map is read before and after the import command, and
// only units that appear in the second map are listed.
int importOn(Device& device, Family family, uint8_t controller, const api_id_list& drives, bool osAware,
             api_id_list& units) {
    clearList(units);
    DriveRules rules{ApiError::ImportOtherController, ApiError::ImportDuplicateDrive, ApiError::ImportPortEmpty,
                     ApiError::None, ApiError::DriveInUse};
    CheckedDrives checked;
    // Drives are checked against the import-specific errors in `rules`; any failure ends the
    // import before a command is sent.
    if (checkDrives(device, family, controller, drives, rules, checked) != 0) return -1;
    PortMap map;
    for (uint8_t port : checked.ports) map.add(port);
    UnitMap before = readUnitMap(device, family);
    if (portCommand(device, family, kOpImportUnits, map) != 0) return -1;
    UnitMap after = readUnitMap(device, family);
    listNewUnits(device, family, controller, before, after, units);
    // When asked, the operating system is told of new disks by a rescan, and that result becomes
    // the import's result even though the units were already made.
    return osAware ? notifyOs(device, controller, 0xFF, kNotifyNewDisk) : 0;
}

// The caller's list is emptied first, so every failure path, including an empty or null drive
// list, leaves it empty.
int api_import_units(const api_id_list* drives, int make_os_aware, api_id_list* units) {
    api_id_list found{};
    clearList(found);
    if (units) *units = found;
    if (!drives || drives->count == 0) return last_error::refuse(ApiError::NoDrives);
    uint64_t first = drives->ids[0];
    return withController(first, kAllFamilies, [&](Device& device, Family family) {
        // The controller is taken from the first drive; checkDrives decides what happens to drives
        // of other controllers.
        int result = importOn(device, family, ids::controllerOf(first), *drives, make_os_aware != 0, found);
        if (units) *units = found;
        return result;
    });
}

namespace {

// The ports of `list` on the controller's side: every id a drive or port
// of controller `controller` below port 128.
int autoDetect(uint64_t controller, const api_id_list* list, AutoDetect mode) {
    // Only newer-series controllers are accepted. The device is opened before the list is looked
    // at, and an empty list then succeeds without sending a command.
    return withController(controller, kNewer, [&](Device& device, Family family) {
        if (!list || list->count == 0) return 0;
        PortMap map;
        for (uint32_t i = 0; i < list->count && i < 128; ++i) {
            uint64_t id = list->ids[i];
            // Each id must be a port of this same controller below port 128. The first bad id
            // refuses the whole call, and no scan is sent.
            bool ok = ids::byteOf(id, 0) == ids::kPort && ids::controllerOf(id) == ids::controllerOf(controller) &&
                      ids::byteOf(id, 2) < 128;
            if (!ok) return last_error::refuse(ApiError::ScanBadPort);
            map.add(ids::byteOf(id, 2));
        }
        return portCommand(device, family, kOpScanPorts, map, mode);
    });
}

}  // namespace

int api_enable_auto_detect(uint64_t controller, const api_id_list* ports) {
    return autoDetect(controller, ports, kAutoDetectOn);
}

int api_disable_auto_detect(uint64_t controller, const api_id_list* ports) {
    return autoDetect(controller, ports, kAutoDetectOff);
}

// The list is emptied up front so failures leave the caller with no ports.
int api_get_auto_detect_ports(uint64_t controller, api_id_list* ports) {
    api_id_list list{};
    clearList(list);
    if (ports) *ports = list;
    return withController(controller, kNewer, [&](Device& device, Family) {
        uint8_t count = 0;
        if (readParameter(device, false, kSettingsTable, kSettingsPortCount, 1, &count, 1) != 0) return -1;
        // Ports 0 to count - 1, capped at 128, are listed as drive ids, using the count read from
        // the settings table in the newer-series format.
        for (uint8_t p = 0; p < count && p < 128; ++p) addToList(list, unit_ids::drive(ids::controllerOf(controller), p));
        if (ports) *ports = list;
        return 0;
    });
}
