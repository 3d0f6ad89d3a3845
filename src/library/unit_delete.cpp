// Deleting, exporting and removing units. A unit the operating system uses
// as a disk leaves the system first; when the controller then refuses, the
// system is made to find the disk again.
#include "library/api_config.h"
#include "library/drive_checks.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/os_notify.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "platform/unit_descriptor.h"

namespace {

int takeDown(uint64_t unit, int osAware, uint8_t flag) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    uint8_t number = ids::byteOf(unit, 4);
    uint8_t controller = ids::controllerOf(unit);
    return withController(unit, kAllFamilies, [&](Device& device, Family family) {
        bool oldest = family.isAlto();
        uint8_t present[32] = {};
        if (readParameter(device, oldest, kUnitsTable, kUnitsPresenceMap, oldest ? 16 : 32, present, sizeof present) != 0) return -1;
        if (number >= (oldest ? 16 : 32) || !present[number]) return last_error::refuse(ApiError::NoUnitToDelete);
        int type = -1;
        uint8_t flags = 0;
        if (unitTopType(device, family, number, type) != 0) return -1;
        if (readParameter(device, oldest, unitTableOf(number), kUnitFlags, 1, &flags, 1) != 0)
            return -1;
        bool disk = osAware && type != kTypeDisk && type != kTypeSpare && (flags & kUnitExported);
        if (disk && notifyOs(device, controller, number, kNotifyRemoveDisk) != 0) {
            notifyOs(device, controller, number, kNotifyRescan);
            return last_error::refuse(ApiError::DeviceNodeNotRemoved);
        }
        if (deleteUnitCommand(device, family, number, flag) != 0) {
            last_error::Keep failure;
            if (disk) notifyOs(device, controller, number, kNotifyRescan);
            return -1;
        }
        return 0;
    });
}

}  // namespace

int api_delete_unit(uint64_t unit, int make_os_aware) {
    return takeDown(unit, make_os_aware, kDeleteUnit);
}

int api_export_unit(uint64_t unit, int make_os_aware) {
    return takeDown(unit, make_os_aware, kExportUnit);
}

// The unit's drives leave the controller after it; a drive that cannot is
// reported, and the others still go.
int api_remove_unit(uint64_t unit, int make_os_aware) {
    constexpr unsigned kRemovable = kFamily3 | kFamily4 | kFamily6 | kFamily7 | kFamily8;
    if (dispatchFamily(unit, kRemovable) < 0) return -1;
    api_id_list drives{};
    if (api_get_unit_drive_list(unit, &drives) != 0) return -1;
    if (api_export_unit(unit, make_os_aware) != 0) return -1;
    int result = 0;
    for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
        if (ids::byteOf(drives.ids[i], 2) == 0xFF) continue;
        if (api_remove_drive(drives.ids[i]) != 0) result = -1;
    }
    return result;
}
