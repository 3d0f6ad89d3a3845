// Firmware commands that reshape a unit (opcode 0x0F, the sub-function in
// command byte 10): migrate to a new descriptor, add a mirror drive to a
// single drive unit, split a mirror.
#include <set>
#include <vector>

#include "platform/sim/lab_descriptor.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/lab_units.h"
#include "platform/sim/sim_firmware.h"
#include "platform/sim/sim_unit_rules.h"

namespace {

// What a migration starts from: the unit's type and members as they were.
LabJson layoutOf(const LabJson& unit) {
    LabJson from = LabJson::object();
    for (const char* field : {"type", "drives", "stripe_kb", "group"})
        if (unit.contains(field)) from[field] = unit[field];
    return from;
}

}  // namespace

bool SimFirmware::reconfigureUnit(ByteView data) {
    CommandBlock block = command();
    int unit = block.unit;
    if (!lab::unitNumbered(controller(), unit)) return failUnit(kUnitNotPresent, unit);
    switch (block.specific[kReconfigureFunctionAt]) {
    case kReconfigureMigrate: return migrateUnit(data);
    case kReconfigureAddMirror: return addMirror();
    case kReconfigureSplit: return splitMirror();
    default: return failUnit(kInvalidField, unit);
    }
}

// The unit takes the new layout at once and migrates to it.
bool SimFirmware::migrateUnit(ByteView data) {
    CommandBlock block = command();
    int number = block.unit;
    const LabJson& c = controller();
    const LabJson& old = *lab::unitNumbered(c, number);
    LabJson layout = LabJson::object();
    lab::DescriptorFault f = lab::parseDescriptor(data, block.count(), false, layout);
    if (f.code) return fail(f.code, f.description);
    std::string type = layout["type"];
    if (!lab::redundantType(type) && type != "raid0") return failUnit(kInvalidConfiguration, number);
    // A running or paused verify gives way to the migration; any other state
    // refuses it, also one a RAID-6 shows only in a parity entry (a lost
    // member while it verifies).
    std::vector<UnitElement> elements = lab::unitElements(c, old);
    for (size_t i = 0; i < elements.size(); ++i) {
        const UnitElement& e = elements[i];
        bool state = i == 0 || e.type == kTypeCompanion;
        if (state && e.status != kStatusOk && e.status != kStatusVerifying) return failUnit(kNotNormal, number);
    }
    std::set<int> members(layout["drives"].begin(), layout["drives"].end());
    for (const LabJson& p : old["drives"])
        if (!members.count(p.get<int>())) return failPort(kInvalidMembers, p.get<int>());
    lab::MemberFault m = lab::checkMembers(c, layout, number);
    if (m.code) return failPort(m.code, m.port);
    if (lab::unitCapacity(c, layout) < lab::unitCapacity(c, old)) return failUnit(kInadequateSpace, number);
    int64_t clock = now_;
    return change([&](LabJson& fresh) {
        LabJson& u = *lab::unitNumbered(fresh, number);
        LabJson from = layoutOf(u);
        for (const char* field : {"stripe_kb", "group", "subunits", "replacement"}) u.erase(field);
        u.update(layout);
        u["from"] = from;
        lab::startTask(fresh, u, "migrating", clock, false);
        return true;
    });
}

// A single drive unit becomes a mirror with the disk unit's drive, which
// is copied to.
bool SimFirmware::addMirror() {
    CommandBlock block = command();
    int number = block.unit, diskNumber = block.specific[kReconfigureDiskAt];
    const LabJson& c = controller();
    const LabJson& single = *lab::unitNumbered(c, number);
    const LabJson* disk = lab::unitNumbered(c, diskNumber);
    if (lab::text(single, "type", "") != "single" || !disk || lab::text(*disk, "type", "") != "disk")
        return failUnit(kNoJoin, diskNumber);
    if (lab::unitStatus(c, number) != kStatusOk) return failUnit(kNotNormal, number);
    int port = (*disk)["drives"][0].get<int>();
    const LabJson* drive = lab::driveAt(c, port);
    if (!drive || lab::number(*drive, "capacity", 1953525168) < lab::memberBlocks(c, single))
        return failPort(kCapacityTooSmall, port);
    int64_t now = now_;
    return change([&](LabJson& fresh) {
        LabJson& units = fresh["units"];
        for (size_t i = 0; i < units.size(); ++i)
            if (lab::number(units[i], "number", 0) == static_cast<uint64_t>(diskNumber)) {
                units.erase(units.begin() + static_cast<long>(i));
                break;
            }
        LabJson& u = *lab::unitNumbered(fresh, number);
        u["from"] = layoutOf(u);
        u["type"] = "raid1";
        u["drives"].push_back(port);
        lab::startTask(fresh, u, "migrating", now, false);
        return true;
    });
}

// A mirror becomes two single drive units: the first drive keeps the
// unit, the second is a new unit with the lowest free number.
bool SimFirmware::splitMirror() {
    int number = command().unit;
    const LabJson& c = controller();
    const LabJson& mirror = *lab::unitNumbered(c, number);
    if (lab::text(mirror, "type", "") != "raid1") return failUnit(kNoSplit, number);
    if (lab::unitStatus(c, number) != kStatusOk) return failUnit(kNotNormal, number);
    int second = lab::freeUnitNumber(c);
    if (second < 0) return fail(kTooManyUnits, "(split)");
    return change([&](LabJson& fresh) {
        LabJson& u = *lab::unitNumbered(fresh, number);
        int port = u["drives"][1].get<int>();
        u["type"] = "single";
        u["drives"].erase(1);
        fresh["units"].push_back({{"number", second}, {"type", "single"}, {"drives", {port}}});
        return true;
    });
}
