// Migrating a unit to another layout, and the single drive that gains a
// mirror.
#include <algorithm>
#include <vector>

#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/drive_checks.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "library/unit_create.h"
#include "library/unit_survey.h"
#include "platform/unit_descriptor.h"

namespace {

// A mirror and a RAID-1 count as the same type, so moving between them alone is not a change.
bool isMirror(int type) {
    return type == kTypeMirror || type == kTypeRaid1;
}

// These are the types whose stripe size is compared when deciding whether a migration changes
// anything.
bool isStriped(int type) {
    return type == kTypeRaid0 || type == kTypeRaid5 || type == kTypeRaid10 || type == kTypeRaid6 ||
           type == kTypeRaid50;
}

// A code from 1 to 32 gives 2 to the power code-1, e.g. code 7 gives 1<<6 = 64. Code 0 or any code
// above 32 gives 0.
unsigned stripeKb(unsigned code) {
    return code >= 1 && code <= 32 ? 1u << (code - 1) : 0;
}

// What the unit is now: its type, stripe size and drive ports.
struct Current {
    int type = -1;
    unsigned stripe = 0;
    std::vector<uint8_t> ports;
};

// The stripe comes from the top element, or for RAID-10 and RAID-50 from the first child element.
// Ports are collected from every disk element inside the top subtree after element 0.
Current currentOf(const UnitDescriptor& d) {
    Current c;
    c.type = d.reportedType(0);
    bool nested = c.type == kTypeRaid10 || c.type == kTypeRaid50;
    c.stripe = stripeKb(d.at(nested ? d.childAt(0, 0) : 0).stripeCode);
    // Index 0 is the unit itself and is skipped. Elements outside the tree are ignored.
    for (size_t i = 1; i < d.subtreeEnd(0); ++i)
        if (d.inTree(i) && d.at(i).type == kTypeDisk) c.ports.push_back(d.at(i).port);
    return c;
}

// Whether the request would change the unit at all.
bool changes(const Current& now, const api_id_list& drives, int type, int stripe) {
    // For example, a mirror asked to become a RAID-1 passes this test and goes on to the drive
    // checks.
    bool sameType = now.type == type || (isMirror(now.type) && isMirror(type));
    if (!sameType) return true;
    // The request's stripe goes through the same code mapping before the compare, e.g. code 7
    // against a current 64 is no change.
    if (isStriped(now.type) && stripeKb(static_cast<unsigned>(stripe)) != now.stripe) return true;
    // More drives than the unit has now is always a change. Together with api_migrate_unit's
    // earlier refusal of fewer drives, only equal counts reach the port check.
    if (drives.count > now.ports.size()) return true;
    // Any requested drive whose port (byte 2 of its id) the unit lacks makes it a change.
    // Otherwise the same ports and type mean nothing changes.
    for (uint32_t i = 0; i < drives.count && i < 128; ++i)
        if (std::find(now.ports.begin(), now.ports.end(), ids::byteOf(drives.ids[i], 2)) == now.ports.end())
            return true;
    return false;
}

// The disk unit `disk` joins unit `unit` as its mirror.
int addMirrorCommand(Device& device, Family family, uint8_t unit, uint8_t disk) {
    // This is the reconfigure command on the receiving unit with the add-mirror function and the
    // disk unit's number. It carries a zeroed buffer of the full descriptor size.
    CommandBlock block = commandBlock(kReconfigureUnitCommand, unit);
    block.specific[kUnitCommandMarkAt] = kUnitCommandMark;
    block.specific[kReconfigureFunctionAt] = kReconfigureAddMirror;
    block.specific[kReconfigureDiskAt] = disk;
    std::vector<uint8_t> data(kMaxDescriptorBytes, 0);
    return sendCommand(device, family.isAlto(), block, data.data(), data.size());
}

}  // namespace

// Drives that already belong to a unit (owner other than 0xFF) are skipped. A failed owner read
// aborts the whole operation.
int addMirrorDrive(Device& device, Family family, uint8_t controller, const CreateRequest& request) {
    const api_id_list& drives = *request.drives;
    for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
        uint8_t owner = 0;
        if (driveOwner(device, family, ids::byteOf(drives.ids[i], 2), owner) != 0) return -1;
        if (owner != 0xFF) continue;
        api_id_list one{};
        // The list is filled with 0xFF before the single id goes in.
        clearList(one);
        addToList(one, drives.ids[i]);
        CreateRequest disk;
        disk.drives = &one;
        disk.layout.type = kTypeDisk;
        uint8_t number = 0xFF;
        // The free drive first becomes a disk unit of its own, and its new number is what the
        // reconfigure adds as the mirror.
        if (createOn(device, family, controller, disk, number) != 0) return -1;
        return addMirrorCommand(device, family, static_cast<uint8_t>(request.migrating), number);
    }
    // Reached when no drive of the list is free.
    return last_error::refuse(ApiError::CreateDriveOwned);
}

int api_migrate_unit(uint64_t unit, const api_id_list* drives, int type, int stripe, int make_os_aware,
                     uint32_t per_subunit) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    api_id_list none{};
    clearList(none);
    // A null list is treated as empty, so any unit that has drives then fails the drive count
    // check.
    const api_id_list& list = drives ? *drives : none;
    uint8_t number = ids::byteOf(unit, 4);
    return withController(unit, kNewer, [&](Device& device, Family family) {
        if (type == kTypeRaid6 && checkRaid6(device, family) != 0) return -1;
        UnitDescriptor d;
        if (d.read(device, false, number) != 0) return -1;
        Current now = currentOf(d);
        // The new layout must list at least every drive the unit has now.
        if (list.count < now.ports.size()) return last_error::refuse(ApiError::SourceDrivesNotKept);
        if (!changes(now, list, type, stripe)) return last_error::refuse(ApiError::SameSourceAndDestination);
        CreateRequest request;
        request.drives = &list;
        request.layout.type = type;
        request.layout.stripe = stripe;
        request.layout.perSubunit = static_cast<int>(per_subunit);
        request.osAware = make_os_aware != 0;
        // A non-negative migrating value makes createOn send the reconfigure command for this unit
        // instead of a create.
        request.migrating = number;
        // Only a single unit asked to become a mirror with exactly two drives takes the add-mirror
        // path.
        request.addMirror = isMirror(type) && now.type == kTypeSingle && list.count == 2;
        uint8_t ignored = 0;
        return createOn(device, family, ids::controllerOf(unit), request, ignored);
    });
}
