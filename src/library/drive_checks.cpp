// The checks each drive of a list passes before a create or import uses it.
#include "library/drive_checks.h"

#include <algorithm>

#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"

// The owner starts as 0xFF, the no-owner value, and one byte is read from the port's own table;
// the result is readParameter's.
int driveOwner(Device& device, Family family, uint8_t port, uint8_t& unit) {
    unit = 0xFF;
    return readParameter(device, family.isAlto(), portTable(port), kPortOwner, 1, &unit, 1);
}

// On a failed descriptor read the result is -1 and `type` keeps whatever the caller set; otherwise
// it is the descriptor's reported type at index 0.
int unitTopType(Device& device, Family family, uint8_t unit, int& type) {
    UnitDescriptor d;
    if (d.read(device, family.isAlto(), unit) != 0) return -1;
    type = d.reportedType(0);
    return 0;
}

namespace {

// What an owned drive means under `rules`: 0 it may be used (with `absorb`
// set when its disk unit has to go first), or the API error.
int ownerVerdict(Device& device, Family family, uint8_t owner, const DriveRules& rules, bool& absorb) {
    absorb = false;
    if (owner == 0xFF) return 0;
    // `migrating` is an int, so its default of -1 never equals an owner byte and lets no owner
    // through here.
    if (static_cast<int>(owner) == rules.migrating) return 0;
    // Only owners below 32 are read as units, and a failed read is passed on as -1 rather than as
    // the rule's error.
    if (rules.absorbDisks && owner < 32) {
        int type = -1;
        if (unitTopType(device, family, owner, type) != 0) return -1;
        if (type == 12) {
            absorb = true;
            return 0;
        }
    }
    return last_error::refuse(rules.owned);
}

bool sameDrive(uint64_t a, uint64_t b) {
    return ids::controllerOf(a) == ids::controllerOf(b) && ids::byteOf(a, 2) == ids::byteOf(b, 2);
}

}  // namespace

int checkDrives(Device& device, Family family, uint8_t controller, const api_id_list& drives, const DriveRules& rules,
                CheckedDrives& out) {
    // The result is cleared first; on a refusal it keeps the ports already accepted, in list
    // order.
    out = CheckedDrives{};
    uint8_t status[128] = {};
    if (readParameter(device, family.isAlto(), kDrivesTable, kDrivesStatusMap, sizeof status, status, sizeof status) != 0) return -1;
    // One read of the status map serves every drive; entries past the 128th are not checked, and a
    // port of 128 or more reads as status 0, so it fails the empty check.
    uint32_t count = std::min<uint32_t>(drives.count, 128);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t id = drives.ids[i];
        uint8_t port = ids::byteOf(id, 2);
        if (ids::byteOf(id, 0) != ids::kPort) return last_error::refuse(ApiError::BadDriveId);
        if (ids::controllerOf(id) != controller) return last_error::refuse(rules.otherController);
        // Each drive is compared with all the others, so for ports 3, 5, 3 on one controller the
        // refusal comes at index 0, before that drive's status or owner is read.
        for (uint32_t j = 0; j < count; ++j)
            if (j != i && sameDrive(drives.ids[j], id)) return last_error::refuse(rules.duplicate);
        uint8_t s = port < 128 ? status[port] : 0;
        if (!(s & 0x80)) return last_error::refuse(rules.empty);
        if (rules.failed != ApiError::None && !(s & 0x01)) return last_error::refuse(rules.failed);
        uint8_t owner = 0xFF;
        if (driveOwner(device, family, port, owner) != 0) return -1;
        bool absorb = false;
        if (ownerVerdict(device, family, owner, rules, absorb) != 0) return -1;
        if (absorb) out.absorb.push_back(owner);
        out.ports.push_back(port);
    }
    return 0;
}
