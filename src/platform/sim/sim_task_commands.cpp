// Firmware commands of background tasks: verify, rebuild, task control
// (let run; the oldest series' pause and resume) and the oldest series'
// media scan.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_schedule.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/lab_units.h"
#include "platform/sim/sim_firmware.h"
#include "platform/sim/sim_unit_rules.h"

namespace {

bool isType(const LabJson& unit, std::initializer_list<const char*> types) {
    std::string type = lab::text(unit, "type", "");
    return std::any_of(types.begin(), types.end(), [&](const char* t) { return type == t; });
}

LabJson& unitIn(LabJson& c, int number) {
    return *lab::unitNumbered(c, number);
}

void eraseUnit(LabJson& c, int number) {
    LabJson& units = c["units"];
    for (size_t i = 0; i < units.size(); ++i)
        if (lab::number(units[i], "number", 0xFF) == static_cast<uint64_t>(number)) {
            units.erase(units.begin() + static_cast<long>(i));
            return;
        }
}

// The member a rebuild replaces: the first whose drive is missing or has
// failed, else the last.
size_t lostMember(const LabJson& c, const LabJson& unit) {
    const LabJson& drives = unit["drives"];
    for (size_t i = 0; i < drives.size(); ++i) {
        const LabJson* drive = lab::driveAt(c, drives[i].get<int>());
        if (!drive || !lab::driveWorks(*drive)) return i;
    }
    return drives.size() - 1;
}

// Whether a rebuild has a lost member to replace: a degraded unit, or a
// RAID-6 one of whose parity entries is degraded while another member
// already rebuilds.
bool degraded(const LabJson& c, const LabJson& unit, int number) {
    if (lab::unitStatus(c, number) == kStatusDegraded) return true;
    if (!isType(unit, {"raid6"})) return false;
    std::vector<UnitElement> elements = lab::unitElements(c, unit);
    return std::any_of(elements.begin(), elements.end(), [](const UnitElement& e) {
        return e.type == kTypeCompanion && e.status == kStatusDegraded;
    });
}

// A unit keeps to one interface: the first working member's, or "" when it
// has none left.
std::string unitInterface(const LabJson& c, const LabJson& unit) {
    for (const LabJson& p : unit["drives"]) {
        const LabJson* drive = lab::driveAt(c, p.get<int>());
        if (drive && lab::driveWorks(*drive)) return lab::text(*drive, "interface", "sata");
    }
    return "";
}

// The ports being rebuilt onto once `port` joins: a unit of several groups
// (or a RAID-6, with two parities) rebuilds a second lost member alongside
// the first, so the rebuild already under way keeps its replacement.
LabJson replacementsWith(const LabJson& unit, int port) {
    auto it = unit.find("replacement");
    bool several = isType(unit, {"raid10", "raid50", "raid6"});
    if (it == unit.end() || !several || lab::text(unit, "status", "") != "rebuilding") return port;
    LabJson ports = it->is_array() ? *it : LabJson::array({*it});
    ports.push_back(port);
    return ports;
}

}  // namespace

bool SimFirmware::verify(ByteView) {
    CommandBlock block = command();
    int number = block.unit;
    uint8_t action = block.argument2;
    const LabJson* unit = lab::unitNumbered(controller(), number);
    if (!unit) return failUnit(kUnitNotPresent, number);
    if (isType(*unit, {"spare", "disk"})) return failUnit(kInvalidConfiguration, number);
    if (action != kStartTask && action != kStopTask) return failUnit(kInvalidField, number);
    uint8_t needed = action == kStartTask ? kStatusOk : kStatusVerifying;
    uint8_t status = lab::unitStatus(controller(), number);
    // A RAID-6 that lost a member still has parity to check.
    bool degradedRaid6 = action == kStartTask && isType(*unit, {"raid6"}) && status == kStatusDegraded;
    if (status != needed && !degradedRaid6) return failUnit(kNotNormal, number);
    int64_t now = now_;
    return change([&](LabJson& c) {
        if (action != kStartTask) {
            lab::dropTask(unitIn(c, number));
            return true;
        }
        lab::startTask(c, unitIn(c, number), "verifying", now, false);
        // Under basic verify the verify begins at the weekly preferred start.
        unitIn(c, number)["since"] = lab::verifyBegins(c, now);
        return true;
    });
}

// The replacement (a disk or spare unit) takes the lost member's place and
// is rebuilt. On the newer series the rebuild waits for the let-run
// command; the oldest series runs it at once.
bool SimFirmware::rebuild(ByteView) {
    CommandBlock block = command();
    int number = block.unit, spare = block.argument;
    const LabJson& c = controller();
    const LabJson* unit = lab::unitNumbered(c, number);
    if (!unit) return failUnit(kUnitNotPresent, number);
    if (!degraded(c, *unit, number)) return failUnit(kNotDegraded, number);
    const LabJson* replacement = lab::unitNumbered(c, spare);
    if (!replacement || spare == number || !isType(*replacement, {"disk", "spare"}))
        return failUnit(kReplaceRefused, spare);
    int port = (*replacement)["drives"][0].get<int>();
    const LabJson* drive = lab::driveAt(c, port);
    if (!drive || lab::driveStatusByte(lab::text(*drive, "status", "ok")) != 255) return failPort(kReplaceRefused, port);
    if (lab::number(*drive, "capacity", 1953525168) < lab::memberBlocks(c, *unit))
        return failPort(kCapacityTooSmall, port);
    std::string interface = unitInterface(c, *unit);
    if (!interface.empty() && lab::text(*drive, "interface", "sata") != interface)
        return failPort(kMixedInterfaces, port);
    size_t member = lostMember(c, *unit);
    int64_t now = now_;
    bool held = !oldest_;
    return change([&](LabJson& fresh) {
        eraseUnit(fresh, spare);
        LabJson& u = unitIn(fresh, number);
        u["drives"][member] = port;
        u.erase("subunits");
        u["replacement"] = replacementsWith(u, port);
        lab::startTask(fresh, u, "rebuilding", now, held);
        return true;
    });
}

// Newer series: lets the unit's waiting task run. Oldest series: pauses or
// resumes a rebuild.
bool SimFirmware::taskControl(ByteView) {
    CommandBlock block = command();
    int number = block.unit;
    uint8_t action = block.argument;
    const LabJson* unit = lab::unitNumbered(controller(), number);
    if (!unit) return failUnit(kUnitNotPresent, number);
    bool run = oldest_ ? action == kResumeRebuild : action == kRunRebuild;
    if (!run && !(oldest_ && action == kPauseRebuild)) return failUnit(kInvalidField, number);
    // A task with a fixed percent (no "since") pauses and resumes too.
    bool hasTask = lab::text(*unit, "status", "") != "";
    if (oldest_ && lab::text(*unit, "status", "") != "rebuilding") return failUnit(kNotNormal, number);
    if (!hasTask || (run == (lab::number(*unit, "paused", 0) == 0))) return true;  // nothing to change
    int64_t now = now_;
    return change([&](LabJson& c) {
        LabJson& u = unitIn(c, number);
        return run ? lab::runTask(u, now) : lab::holdTask(u);
    });
}

// The oldest series' media scan of the whole controller, started and
// stopped as a verify is. The lab records that it runs.
bool SimFirmware::mediaScan(ByteView) {
    uint8_t action = command().argument2;
    if (action != kStartTask && action != kStopTask) return fail(kInvalidField, "(media scan)");
    bool on = action == kStartTask;
    if ((lab::number(controller(), "media_scan", 0) != 0) == on) return true;
    return change([on](LabJson& c) {
        if (on) c["media_scan"] = true;
        else c.erase("media_scan");
        return true;
    });
}
