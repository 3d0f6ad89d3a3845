// Rebuilding a degraded unit onto replacement drives, one drive after the
// other while the unit still needs one.
#include <algorithm>
#include <vector>

#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "library/unit_create.h"
#include "platform/unit_descriptor.h"

namespace {

// Units that keep an ignore-ECC policy, the ones a rebuild can run on.
bool rebuildable(int type) {
    switch (type) {
    case kTypeMirror: case kTypeRaid1: case kTypeRaid5: case kTypeRaid10: case kTypeRaid6: case kTypeRaid50:
    case kTypeMigrating: return true;
    default: return false;
    }
}

// The unit's state for a rebuild: 0 when it waits for a drive, else the
// API error. A RAID-6 is judged by its element and its companion entry.
int needsDrive(uint64_t unit) {
    uint8_t states[2] = {0, 0};
    bool compound = false;
    int result = withElement(unit, kAllFamilies, [&](Device& device, Family family, const UnitDescriptor& d,
                                                     const ElementMatch& m) {
        compound = d.at(m.index).type == kTypeRaid6;
        if (compound && checkRaid6(device, family) != 0) return -1;
        states[0] = d.at(m.index).status;
        UnitElement companion = d.at(m.index + 1);
        states[1] = companion.type == kTypeCompanion ? companion.status : states[0];
        return 0;
    });
    if (result != 0) return -1;
    if (!compound && api_get_unit_status(unit, &states[0]) != 0) return -1;
    if (!compound) states[1] = states[0];
    if (states[0] == kStatusOk && states[1] == kStatusOk) return last_error::refuse(ApiError::UnitOk);
    if (states[0] == kStatusRebuilding && states[1] == kStatusRebuilding)
        return last_error::refuse(ApiError::UnitRebuilding);
    if (states[0] != kStatusDegraded && states[1] != kStatusDegraded) return last_error::refuse(ApiError::UnitBusy);
    return 0;
}

// The disk unit that takes the replacement drive's place: a free drive
// becomes one, a disk unit or spare of its own is taken as it is.
int replacementUnit(uint64_t drive, uint8_t& number, bool& created) {
    created = false;
    uint64_t owner = 0;
    if (api_get_drive_unit_id(drive, &owner) != 0) return -1;
    number = ids::byteOf(owner, 4);
    if (number == 0xFF) {
        api_id_list one{};
        one.ids[0] = drive;
        one.count = 1;
        uint64_t disk = 0;
        if (api_create_unit(&one, kTypeDisk, 0, 0, &disk) != 0) return -1;
        number = ids::byteOf(disk, 4);
        created = true;
        return 0;
    }
    int type = -1;
    if (api_get_unit_type(owner, &type) != 0) return -1;
    return type == kTypeDisk || type == kTypeSpare ? 0 : last_error::refuse(ApiError::ReplacementInvalid);
}

// One replacement drive; `used` tells whether the drive was changed.
int rebuildOnto(uint64_t unit, uint64_t drive, int ignoreEcc, bool& used) {
    used = false;
    uint8_t number = ids::byteOf(unit, 4);
    int type = -1;
    if (api_get_unit_type(unit, &type) != 0) return -1;
    if (!rebuildable(type)) return last_error::refuse(ApiError::BadUnitForEccPolicy);
    uint16_t table = unitTableOf(number);
    if (setNumber(unit, kAllFamilies, table, kUnitIgnoreEcc, 1, ignoreEcc ? 1 : 0) != 0) return -1;
    if (needsDrive(unit) != 0) return -1;
    uint8_t disk = 0xFF;
    if (replacementUnit(drive, disk, used) != 0) return -1;
    return withController(unit, kAllFamilies, [&](Device& device, Family family) {
        CommandBlock rebuild = commandBlock(kRebuildCommand, number);
        rebuild.argument = disk;
        if (sendCommand(device, family.isAlto(), rebuild, nullptr, 0) != 0) return -1;
        used = true;
        // The oldest series runs a started rebuild at once.
        if (family.isAlto()) return 0;
        CommandBlock run = commandBlock(kTaskControlCommand, number);
        run.argument = kRunRebuild;
        return sendCommand(device, false, run, nullptr, 0);
    });
}

// Drives a failed rebuild changed go back to being free drives.
void release(const std::vector<uint64_t>& drives) {
    last_error::Keep failure;
    for (uint64_t drive : drives) {
        api_remove_drive(drive);
        api_add_drive(drive, nullptr);
    }
}

}  // namespace

int api_rebuild_unit(uint64_t unit, const api_id_list* drives, int ignore_ecc) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    std::vector<uint64_t> used;
    uint32_t count = drives ? std::min<uint32_t>(drives->count, 128) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool changed = false;
        if (rebuildOnto(unit, drives->ids[i], ignore_ecc, changed) == 0) {
            used.push_back(drives->ids[i]);
            continue;
        }
        if (changed) used.push_back(drives->ids[i]);
        // A unit that is already rebuilding onto an earlier drive of the
        // list has what it needs.
        const api_last_error& r = last_error::record();
        if (!used.empty() && (r.layers & API_ERROR_LAYER_API) && r.api_code == 50) return 0;
        release(used);
        return -1;
    }
    return 0;
}
