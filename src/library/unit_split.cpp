// Splitting a mirror into two units.
#include <vector>

#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/os_notify.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "library/unit_survey.h"
#include "platform/unit_descriptor.h"

namespace {

bool isMirror(int type) {
    return type == kTypeMirror || type == kTypeRaid1;
}

// This is the reconfigure command with the split function and a zeroed buffer of the full
// descriptor size.
int splitCommand(Device& device, Family family, uint8_t unit) {
    CommandBlock block = commandBlock(kReconfigureUnitCommand, unit);
    block.specific[kUnitCommandMarkAt] = kUnitCommandMark;
    block.specific[kReconfigureFunctionAt] = kReconfigureSplit;
    std::vector<uint8_t> data(kMaxDescriptorBytes, 0);
    return sendCommand(device, family.isAlto(), block, data.data(), data.size());
}

}  // namespace

// A mirror's disk leaves the system before the split, and the halves come
// back as new disks.
int api_split_mirror(uint64_t unit, int make_os_aware, api_id_list* units) {
    // The list is cleared first, so a caller sees an empty list after any failure.
    if (units) clearList(*units);
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    uint8_t number = ids::byteOf(unit, 4);
    uint8_t controller = ids::controllerOf(unit);
    return withController(unit, kNewer, [&](Device& device, Family family) {
        UnitDescriptor d;
        if (d.read(device, false, number) != 0) return -1;
        if (!isMirror(d.reportedType(0))) return last_error::refuse(ApiError::NotMirror);
        uint8_t flags = 0;
        if (readParameter(device, false, unitTableOf(number), kUnitFlags, 1, &flags, 1) != 0)
            return -1;
        // The disk leaves the system only when asked and only if exported. If that fails, a rescan
        // restores it and the split is refused.
        if (make_os_aware && (flags & kUnitExported) &&
            notifyOs(device, controller, number, kNotifyRemoveDisk) != 0) {
            notifyOs(device, controller, number, kNotifyRescan);
            return last_error::refuse(ApiError::SplitIoPending);
        }
        // The unit map taken before the split is compared with the one after to find the halves.
        UnitMap before = readUnitMap(device, family);
        if (splitCommand(device, family, number) != 0) {
            // A refused split rescans, so the system finds the disk it has just given up.
            last_error::Keep failure;
            notifyOs(device, controller, number, kNotifyRescan);
            return -1;
        }
        UnitMap after = readUnitMap(device, family);
        api_id_list found{};
        // New disk units are left out.
        listNewUnits(device, family, controller, before, after, found);
        if (units) *units = found;
        // The new-disk notice goes out under the original unit number.
        return make_os_aware ? notifyOs(device, controller, number, kNotifyNewDisk) : 0;
    });
}
