// Background tasks of units and controllers: verify, the oldest series'
// pause and resume of a rebuild and its media scan, and the unit's locate
// indicators.
#include "library/api_config.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/unit_commands.h"
#include "library/unit_create.h"
#include "platform/unit_descriptor.h"

namespace {

// Whether the unit is in `state`; a RAID-6 when its element or its
// companion entry is.
int unitIn(uint64_t unit, uint8_t state, bool& in) {
    in = false;
    bool compound = false;
    int result = withElement(unit, kAllFamilies, [&](Device& device, Family family, const UnitDescriptor& d,
                                                     const ElementMatch& m) {
        compound = d.at(m.index).type == kTypeRaid6;
        if (!compound) return 0;
        if (checkRaid6(device, family) != 0) return -1;
        UnitElement companion = d.at(m.index + 1);
        in = d.at(m.index).status == state || (companion.type == kTypeCompanion && companion.status == state);
        return 0;
    });
    if (result != 0 || compound) return result;
    uint8_t status = 0;
    if (api_get_unit_status(unit, &status) != 0) return -1;
    in = status == state;
    return 0;
}

int verify(uint64_t unit, bool start) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    bool ready = false;
    if (unitIn(unit, start ? kStatusOk : kStatusVerifying, ready) != 0) return -1;
    if (!ready) return last_error::refuse(ApiError::BadVerifyForMode);
    CommandBlock block = commandBlock(kVerifyCommand, ids::byteOf(unit, 4));
    block.argument2 = start ? kStartTask : kStopTask;
    return simpleCommand(unit, block);
}

// The oldest series pauses and resumes a rebuild with its task control
// command.
int rebuildControl(uint64_t unit, TaskControl function) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    if (dispatchFamily(unit, kFamily3) < 0) return -1;
    uint8_t status = 0;
    if (api_get_unit_status(unit, &status) != 0) return -1;
    if (status != kStatusRebuilding) return last_error::refuse(ApiError::UnitNotRebuilding);
    CommandBlock block = commandBlock(kTaskControlCommand, ids::byteOf(unit, 4));
    block.argument = function;
    return simpleCommand(unit, block);
}

// The media scan command starts and stops its task as the verify command
// does.
int mediaScan(uint64_t controller, bool start) {
    return withController(controller, kFamily3, [&](Device& device, Family family) {
        CommandBlock block = commandBlock(kMediaScanCommand);
        block.argument2 = start ? kStartTask : kStopTask;
        return sendCommand(device, family.isAlto(), block, nullptr, 0);
    });
}

}  // namespace

int api_start_verify(uint64_t unit) { return verify(unit, true); }
int api_stop_verify(uint64_t unit) { return verify(unit, false); }
int api_pause_rebuild(uint64_t unit) { return rebuildControl(unit, kPauseRebuild); }
int api_resume_rebuild(uint64_t unit) { return rebuildControl(unit, kResumeRebuild); }
int api_start_mediascan(uint64_t controller) { return mediaScan(controller, true); }
int api_stop_mediascan(uint64_t controller) { return mediaScan(controller, false); }

