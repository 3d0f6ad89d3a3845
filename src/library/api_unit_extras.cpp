// Unit task state, volumes and serial numbers, the port's slot and I/O
// figures, and the battery test.
#include <cstring>
#include <vector>

#include "library/api.h"
#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "library/unit_commands.h"
#include "platform/driver_interface.h"

namespace {

// A bit of the unit's flag byte: 0x04 its tasks may run, 0x08 initialized.
int flagBit(uint64_t unit, uint8_t bit, uint32_t* out) {
    uint8_t flags = 0;
    if (api_get_unit_flags(unit, &flags) != 0) return -1;
    if (out) *out = (flags & bit) ? 1 : 0;
    return 0;
}

// Volumes are named by their unit's id with the volume index in byte 5 and
// a depth byte no unit uses.
constexpr uint8_t kVolumeDepth = 0x80;

}  // namespace

// A top-level unit runs its tasks unless they are paused; a subunit or a
// member entry tells by the task flag of its own progress field.
int api_get_unit_task_running(uint64_t unit, uint32_t* running) {
    if (ids::byteOf(unit, 0) == ids::kUnit && ids::byteOf(unit, 3) == 1) return flagBit(unit, 0x04, running);
    return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
        if (m.index == ElementMatch::kNone) return last_error::refuse(ApiError::NoUnitId);
        if (running) *running = (d.at(m.index).progress & 0x8000) ? 1 : 0;
        return 0;
    });
}

int api_get_unit_initialized(uint64_t unit, uint32_t* initialized) {
    return flagBit(unit, 0x08, initialized);
}

int api_get_unit_serial_number(uint64_t unit, char (&serial)[32]) {
    std::memset(serial, 0, sizeof serial);
    uint16_t table = 0;
    if (!unitTable(unit, table)) return -1;
    return getParameterText(unit, kNewer, table, kUnitSerial, 20, serial, sizeof serial, false);
}

int api_get_unit_volume_count(uint64_t unit, uint32_t* count) {
    uint16_t table = 0;
    if (!unitTable(unit, table)) return -1;
    uint64_t value = 0;
    if (getNumber(unit, kNewer, table, kUnitVolumeCount, 1, value) != 0) return -1;
    if (count) *count = static_cast<uint32_t>(value);
    return 0;
}

int api_get_unit_volume_list(uint64_t unit, api_id_list* list) {
    if (list) std::memset(list, 0xFF, sizeof *list), list->count = 0;
    uint32_t count = 0;
    if (api_get_unit_volume_count(unit, &count) != 0) return -1;
    for (uint32_t i = 0; i < count && i < 128 && list; ++i)
        list->ids[list->count++] = ids::withByte(ids::withByte(unit, 3, kVolumeDepth), 5, static_cast<uint8_t>(i));
    return 0;
}

// The volume table holds 20 bytes per volume, the size in blocks first.
int api_get_unit_volume_sizes(uint64_t volume, uint64_t* blocks) {
    if (ids::byteOf(volume, 3) != kVolumeDepth) return last_error::refuse(ApiError::BadUnitId);
    uint16_t table = 0;
    if (!unitTable(volume, table)) return -1;
    uint32_t count = 0;
    if (api_get_unit_volume_count(volume, &count) != 0) return -1;
    uint8_t index = ids::byteOf(volume, 5);
    if (index >= count) return last_error::refuse(ApiError::BadUnitId);
    std::vector<uint8_t> entries(count * 20);
    if (getParameter(volume, kNewer, table, kUnitVolumes, entries.size(), entries.data(), entries.size()) != 0) return -1;
    uint64_t size = 0;
    std::memcpy(&size, &entries[index * 20], sizeof size);
    if (blocks) *blocks = size;
    return 0;
}


// The enclosure and slot of a port (two parameters of its table); a port in
// no slot gives a slot id without an enclosure.
int api_get_port_slot(uint64_t port, uint64_t* slot) {
    uint64_t enclosure = 0xFF, index = 0xFF;
    uint16_t table = portTable(ids::byteOf(port, 2));
    if (getNumber(port, kTenorB, table, kPortEnclosure, 1, enclosure) != 0) return -1;
    if (getNumber(port, kTenorB, table, kPortSlot, 1, index) != 0) return -1;
    uint64_t id = ids::withByte(ids::withByte(ids::kBlank, 0, ids::kSlot), 1, ids::controllerOf(port));
    if (enclosure != 0xFF && index != 0xFF) {
        id = ids::withByte(id, 4, static_cast<uint8_t>(0x40 + enclosure));
        id = ids::withByte(id, 2, static_cast<uint8_t>(index));
    }
    if (slot) *slot = id;
    return 0;
}

// The port's entry of the controller's port data: its pending I/O count.
int api_get_port_slot_number(uint64_t port, uint16_t (&values)[8]) {
    std::memset(values, 0, sizeof values);
    uint64_t controller = ids::withByte(ids::withByte(ids::kBlank, 0, ids::kController), 1, ids::controllerOf(port));
    uint16_t counters[256] = {};
    if (api_get_io_stats(controller, counters) != 0) return -1;
    values[0] = counters[(ids::byteOf(port, 2) + 1) & 0xFF];
    return 0;
}

namespace {

// Whether a member drive may leave its unit: the unit must be redundant and
// not need the drive to keep its data.
int memberMayLeave(const UnitDescriptor& d, const ElementMatch& m) {
    if (m.index == ElementMatch::kNone || m.parent == ElementMatch::kNone)
        return last_error::refuse(ApiError::DriveNotRemoved);
    UnitElement drive = d.at(m.index), parent = d.at(m.parent);
    if (drive.type != 12 && drive.type != 14) return last_error::refuse(ApiError::PortBusy);
    auto settled = [](uint8_t s) { return s == 255 || s == 247 || s == 251; };
    if (parent.type == 7) {
        UnitElement companion = d.at(m.parent + 1);
        bool companionSettled = companion.type == 48 && settled(companion.status);
        if (!settled(parent.status) && !companionSettled && drive.status == 255)
            return last_error::refuse(ApiError::RemoveInvalidForUnit);
        return 0;
    }
    if (parent.type != 1 && parent.type != 2 && parent.type != 5)
        return last_error::refuse(ApiError::RemoveInvalidForUnit);
    if (parent.status == 191) return last_error::refuse(ApiError::RemoveDuringRecovery);
    if (settled(parent.status)) return 0;
    if (drive.status == 251) return last_error::refuse(ApiError::RemoveDuringVerify);
    if (drive.status == 255) return last_error::refuse(ApiError::RemoveInvalidForUnit);
    return 0;
}

}  // namespace

// Takes a drive out of the configuration: a drive of its own single-drive
// unit loses that unit first; a member drive only when its unit can spare it.
int api_remove_drive(uint64_t drive) {
    uint8_t status = 0;
    if (api_get_drive_status(drive, &status) != 0) return -1;
    if (!(status & kDrivePresent)) return last_error::refuse(ApiError::RemovePortEmpty);
    uint64_t unit = 0;
    if (api_get_drive_unit_id(drive, &unit) != 0) return -1;
    uint8_t number = ids::byteOf(unit, 4);
    if (number != 0xFF) {
        int type = -1;
        if (api_get_unit_type(unit, &type) != 0) return -1;
        if (type == kTypeDisk || type == kTypeSpare || type == kTypeSubunit) {
            CommandBlock remove = commandBlock(kDeleteUnitCommand, number);
            remove.argument2 = kDeleteForRemoval;
            if (simpleCommand(unit, remove) != 0) return -1;
        } else if (withElement(drive, kAllFamilies,
                               [](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
                                   return memberMayLeave(d, m);
                               }) != 0) {
            return -1;
        }
    }
    CommandBlock remove = commandBlock(kRemoveDriveCommand);
    remove.argument2 = ids::byteOf(drive, 2);
    return simpleCommand(drive, remove);
}

int api_flush_unit_cache(uint64_t unit) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    return simpleCommand(unit, commandBlock(kFlushUnitCommand, ids::byteOf(unit, 4)));
}

// The commit request on the newer series; the oldest series commits with a
// firmware command.
int api_commit_controller(uint64_t controller) {
    return withController(controller, kAllFamilies, [](Device& device, Family family) {
        if (family.isAlto()) {
            CommandBlock commit = commandBlock(kCommitOrBatteryTestCommand);
            return sendCommand(device, true, commit, nullptr, 0);
        }
        return sendNewer(device, kRequestCommit, nullptr, nullptr, 0);
    });
}

// The battery test (the oldest series' commit command, on the newer
// series) needs a battery.
int api_start_bbu_test(uint64_t controller) {
    uint32_t present = 0;
    if (api_get_bbu_battery_present(controller, &present) != 0) return -1;
    if (!present) return last_error::refuse(ApiError::NoBattery);
    return withController(controller, kNewer, [](Device& device, Family) {
        CommandBlock test = commandBlock(kCommitOrBatteryTestCommand);
        return sendCommand(device, false, test, nullptr, 0);
    });
}
