// Creating units: the checks in their order, the descriptor, the create
// command and making the new unit known to the operating system.
#include "library/unit_create.h"

#include "library/create_rules.h"
#include "library/drive_checks.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/os_notify.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "platform/unit_descriptor.h"

namespace {

// JBODs on the newest controllers are for SATA drives only.
int checkJbodDrive(Device& device, uint8_t port) {
    // The interface byte starts at zero and is read from the port's own table, always through the
    // newer path because only Soprano controllers reach here.
    uint8_t interface = 0;
    // A failed read returns -1 without refusing, so whatever error the read itself recorded is the
    // one reported.
    if (readParameter(device, false, portTable(port), kPortInterface, 1, &interface, 1) != 0) return -1;
    // Only two interface values are accepted; any other value refuses the JBOD with SasJbod.
    return interface == 1 || interface == 5 ? 0 : last_error::refuse(ApiError::SasJbod);
}

// Picks the command from the request. A migration sends the reconfigure command addressed to the
// migrating unit. A create on the oldest series sends the old configuration command, and any other
// create sends the create command. The count is the descriptor's byte size, and the mark byte is
// set in every case.
int sendLayout(Device& device, Family family, const CreateRequest& request, std::vector<uint8_t>& descriptor,
               uint8_t& unit) {
    bool migrate = request.migrating >= 0;
    bool oldest = family.isAlto();
    CommandBlock block = migrate ? commandBlock(kReconfigureUnitCommand, static_cast<uint8_t>(request.migrating))
                                 : commandBlock(oldest ? kOldUnitConfigurationCommand : kCreateUnitCommand);
    block.setCount(static_cast<uint16_t>(descriptor.size()));
    block.specific[kUnitCommandMarkAt] = kUnitCommandMark;
    if (sendCommand(device, oldest, block, descriptor.data(), descriptor.size()) != 0) return -1;
    // The unit number is read back from the block after the send. For a migration createOn
    // discards it.
    unit = block.unit;
    return 0;
}

// A new disk is made known to the system; a unit the system cannot be
// told about does not stay.
int announce(Device& device, Family family, uint8_t controller, int type, uint8_t unit) {
    // Disk and spare units are never announced, so they cannot fail here.
    if (type == kTypeDisk || type == kTypeSpare) return 0;
    uint8_t flags = 0;
    int result = readParameter(device, family.isAlto(), unitTableOf(unit), kUnitFlags, 1,
                               &flags, 1);
    // An unexported unit has nothing to announce and counts as success.
    if (result == 0 && !(flags & kUnitExported)) return 0;
    // The system is told only after the flag read has succeeded.
    if (result == 0) result = notifyOs(device, controller, unit, kNotifyNewDisk);
    if (result == 0) return 0;
    // Whether the flag read or the notify failed, the new unit is deleted and -1 returned, with a
    // last_error::Keep in scope during the delete.
    last_error::Keep failure;
    deleteUnitCommand(device, family, unit, kDeleteUnit);
    return -1;
}

}  // namespace

int checkRaid6(Device& device, Family family) {
    // Only the first byte of the eight is tested, and the buffer is zeroed first.
    uint8_t word[8] = {};
    if (readParameter(device, family.isAlto(), kInfoTable, kInfoWord, sizeof word, word, sizeof word) != 0) return -1;
    return (word[0] & 0x02) ? 0 : last_error::refuse(ApiError::NotSupported);
}

// Every refusal comes before the first command that changes the controller: capability, drive
// count, stripe, drives and descriptor. After the absorbed disk units are deleted, a later failure
// leaves them deleted.
int createOn(Device& device, Family family, uint8_t controller, const CreateRequest& request, uint8_t& unit) {
    // Never null here, because createUnit rejects a null or empty list, and addMirrorDrive and
    // api_migrate_unit always set one.
    const api_id_list& drives = *request.drives;
    int type = request.layout.type;
    if (type == kTypeRaid6 && checkRaid6(device, family) != 0) return -1;
    // Only Soprano JBODs are checked, and only on the port of the first drive (byte 2 of its id).
    if (type == kTypeJbod && family.isSoprano() && checkJbodDrive(device, ids::byteOf(drives.ids[0], 2)) != 0) return -1;
    // The drive count is checked before the stripe, so a request wrong in both reports the count.
    if (ApiError code = checkDriveCount(type, drives.count); code != ApiError::None) return last_error::refuse(code);
    if (ApiError code = checkStripe(type, request.layout.stripe); code != ApiError::None)
        return last_error::refuse(code);

    // These are the create-specific error codes checkDrives reports for each drive problem. The
    // migrating unit number (-1 for a create) goes with them.
    DriveRules rules{ApiError::CreateOtherController,
                     ApiError::CreateDuplicateDrive,
                     ApiError::CreatePortEmpty,
                     ApiError::CreateDriveError,
                     ApiError::CreateDriveOwned,
                     request.migrating,
                     true};
    CheckedDrives checked;
    if (checkDrives(device, family, controller, drives, rules, checked) != 0) return -1;
    // The request is const, so the ports checkDrives found are set on a copy of the layout.
    UnitLayout layout = request.layout;
    layout.ports = checked.ports;
    std::vector<uint8_t> descriptor;
    if (ApiError code = buildDescriptor(layout, descriptor); code != ApiError::None) return last_error::refuse(code);

    // Unconfigured disk units give their drives to the new unit.
    for (uint8_t disk : checked.absorb)
        if (deleteUnitCommand(device, family, disk, kDeleteUnit) != 0) return -1;
    // A single drive that gains a mirror never sends the built descriptor. addMirrorDrive calls
    // createOn again with a disk-type request whose addMirror is false, so this branch is not
    // re-entered.
    if (request.addMirror) return addMirrorDrive(device, family, controller, request);
    if (sendLayout(device, family, request, descriptor, unit) != 0) return -1;
    // A migration returns here with no unit id and no announcement.
    if (request.migrating >= 0) return 0;
    uint64_t id = 0;
    // The 0xFF fields leave everything but controller and unit unset. If this fails, the unit
    // already exists on the controller.
    if (api_make_unit_id(controller, 0xFF, unit, 0xFF, 0xFF, &id) != 0) return last_error::refuse(ApiError::NoUnitId);
    return request.osAware ? announce(device, family, controller, type, unit) : 0;
}

// The controller of the first drive is used; drives on another controller are caught by
// checkDrives as CreateOtherController.
int createUnit(const CreateRequest& request, unsigned families, uint64_t* unit) {
    const api_id_list* drives = request.drives;
    // A null or empty list is refused with the error checkDriveCount gives for zero drives of the
    // requested type.
    if (!drives || drives->count == 0) return last_error::refuse(checkDriveCount(request.layout.type, 0));
    uint64_t first = drives->ids[0];
    uint8_t controller = ids::controllerOf(first);
    return withController(first, families, [&](Device& device, Family family) {
        uint8_t number = 0xFF;
        if (createOn(device, family, controller, request, number) != 0) return -1;
        // Only a create writes the id. Its result is not checked because createOn already built
        // the same id successfully.
        if (unit && request.migrating < 0) api_make_unit_id(controller, 0xFF, number, 0xFF, 0xFF, unit);
        return 0;
    });
}
