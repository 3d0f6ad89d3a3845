// Firmware commands that make, reshape and remove units: create from a
// descriptor, migrate to a new descriptor, add a mirror drive, split a
// mirror, and delete or export.
#include <set>

#include "platform/sim/lab_descriptor.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/lab_units.h"
#include "platform/sim/sim_firmware.h"

namespace {

bool redundant(const std::string& type) {
    return type == "raid1" || type == "raid5" || type == "raid6" || type == "raid10" || type == "raid50";
}

// What a unit's members must be: drives on the controller's ports, OK, on
// one kind of interface, in no other unit (`own` may keep its own drives).
struct MemberFault {
    uint16_t code = 0;
    int port = 0;
};

MemberFault checkMembers(const LabJson& c, const LabJson& unit, int own) {
    std::set<int> seen;
    std::string interface;
    for (const LabJson& p : unit["drives"]) {
        int port = p.get<int>();
        const LabJson* drive = port < lab::portCount(c) ? lab::driveAt(c, port) : nullptr;
        if (!drive) return {SimFirmware::kInvalidForPort, port};
        if (!seen.insert(port).second) return {SimFirmware::kInvalidConfiguration, port};
        const LabJson* owner = lab::unitOfPort(c, port);
        if (owner && static_cast<int>(lab::number(*owner, "number", 0)) != own) return {SimFirmware::kDriveInUse, port};
        if (lab::driveStatusByte(lab::text(*drive, "status", "ok")) != 255) return {SimFirmware::kInvalidMembers, port};
        std::string kind = lab::text(*drive, "interface", "sata");
        if (!interface.empty() && kind != interface) return {SimFirmware::kMixedInterfaces, port};
        interface = kind;
    }
    if (lab::text(unit, "type", "") == "jbod" && lab::family(c) == 8 && interface == "sas")
        return {SimFirmware::kJbodRefused, seen.empty() ? 0 : *seen.begin()};
    return {};
}

uint8_t statusOf(const LabJson& c, const LabJson& unit) {
    auto statuses = lab::unitStatuses(c);
    auto it = statuses.find(static_cast<int>(lab::number(unit, "number", 0)));
    return it == statuses.end() ? 0 : it->second;
}

// Exported units whose drives a new configuration takes are gone for good.
void forgetExported(LabJson& c, const LabJson& drives) {
    auto exported = c.find("exported");
    if (exported == c.end() || !exported->is_array()) return;
    std::set<int> taken;
    for (const LabJson& p : drives) taken.insert(p.get<int>());
    for (size_t i = exported->size(); i-- > 0;)
        for (const LabJson& p : (*exported)[i].value("drives", LabJson::array()))
            if (p.is_number_integer() && taken.count(p.get<int>())) {
                exported->erase(exported->begin() + static_cast<long>(i));
                break;
            }
    if (exported->empty()) c.erase("exported");
}

}  // namespace

bool SimFirmware::createUnit(ByteView data) {
    LabJson unit = LabJson::object();
    lab::DescriptorFault f = lab::parseDescriptor(data, arg16(6), !oldest_, unit);
    if (f.code) return fail(f.code, f.description);
    const LabJson& c = controller();
    MemberFault m = checkMembers(c, unit, -1);
    if (m.code) return failPort(m.code, m.port);
    std::string type = unit["type"];
    if (type == "raid6" && !(lab::number(c, "info_word", lab::family(c) >= 7 ? 2 : 0) & 2))
        return fail(kInvalidConfiguration, "(element 0)");
    int number = lab::freeUnitNumber(c);
    if (number < 0) return fail(kTooManyUnits, "(create)");
    uint64_t volumes = 0;
    for (const LabJson& v : unit.value("volume_sizes", LabJson::array())) volumes += v.get<uint64_t>();
    uint64_t capacity = lab::unitCapacity(c, unit);
    if (volumes > capacity) return fail(kInadequateSpace, "(volumes)");
    // What the volumes leave of the unit is one more volume.
    if (volumes && volumes < capacity) unit["volume_sizes"].push_back(capacity - volumes);
    LabJson numbered = {{"number", number}};
    numbered.update(unit);
    unit = numbered;
    setArg(3, static_cast<uint8_t>(number));
    int64_t now = now_;
    return change([&](LabJson& fresh) {
        forgetExported(fresh, unit["drives"]);
        LabJson& units = fresh["units"];
        if (!units.is_array()) units = LabJson::array();
        units.push_back(unit);
        if (redundant(type)) {
            units.back()["initialized"] = false;
            lab::startTask(fresh, units.back(), "initializing", now, false);
        }
        return true;
    });
}

bool SimFirmware::reconfigureUnit(ByteView data) {
    int unit = arg(3);
    if (!lab::unitNumbered(controller(), unit)) return failUnit(kUnitNotPresent, unit);
    switch (arg(10)) {
    case 0: return migrateUnit(data);
    case 8: return addMirror();
    case 2: return splitMirror();
    default: return failUnit(kInvalidField, unit);
    }
}

// The unit takes the new layout at once and migrates to it.
bool SimFirmware::migrateUnit(ByteView data) {
    int number = arg(3);
    const LabJson& c = controller();
    const LabJson& old = *lab::unitNumbered(c, number);
    LabJson layout = LabJson::object();
    lab::DescriptorFault f = lab::parseDescriptor(data, arg16(6), false, layout);
    if (f.code) return fail(f.code, f.description);
    std::string type = layout["type"];
    if (!redundant(type) && type != "raid0") return failUnit(kInvalidConfiguration, number);
    if (statusOf(c, old) != kStatusOk) return failUnit(kNotNormal, number);
    std::set<int> members(layout["drives"].begin(), layout["drives"].end());
    for (const LabJson& p : old["drives"])
        if (!members.count(p.get<int>())) return failPort(kInvalidMembers, p.get<int>());
    MemberFault m = checkMembers(c, layout, number);
    if (m.code) return failPort(m.code, m.port);
    if (lab::unitCapacity(c, layout) < lab::unitCapacity(c, old)) return failUnit(kInadequateSpace, number);
    int64_t clock = now_;
    return change([&](LabJson& fresh) {
        LabJson& u = *lab::unitNumbered(fresh, number);
        for (const char* field : {"stripe_kb", "group", "subunits", "replacement"}) u.erase(field);
        u.update(layout);
        lab::startTask(fresh, u, "migrating", clock, false);
        return true;
    });
}

// A single drive unit becomes a mirror with the disk unit's drive, which
// is copied to.
bool SimFirmware::addMirror() {
    int number = arg(3), diskNumber = arg(11);
    const LabJson& c = controller();
    const LabJson& single = *lab::unitNumbered(c, number);
    const LabJson* disk = lab::unitNumbered(c, diskNumber);
    if (lab::text(single, "type", "") != "single" || !disk || lab::text(*disk, "type", "") != "disk")
        return failUnit(kNoJoin, diskNumber);
    if (statusOf(c, single) != kStatusOk) return failUnit(kNotNormal, number);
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
        u["type"] = "raid1";
        u["drives"].push_back(port);
        lab::startTask(fresh, u, "migrating", now, false);
        return true;
    });
}

// A mirror becomes two single drive units: the first drive keeps the
// unit, the second is a new unit with the lowest free number.
bool SimFirmware::splitMirror() {
    int number = arg(3);
    const LabJson& c = controller();
    const LabJson& mirror = *lab::unitNumbered(c, number);
    if (lab::text(mirror, "type", "") != "raid1") return failUnit(kNoSplit, number);
    if (statusOf(c, mirror) != kStatusOk) return failUnit(kNotNormal, number);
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

// Deletes or exports the unit; its drives stay where they are, free. An
// exported unit's configuration stays on its drives ("exported" in the
// state), so that an import brings it back.
bool SimFirmware::deleteUnit(ByteView) {
    int number = arg(3);
    uint8_t flag = arg(7);
    uint8_t exportFlag = oldest_ ? 0x00 : 0x40;
    bool exporting = flag == exportFlag;
    if (flag != 0x80 && flag != 0x00 && flag != 0x40) return failUnit(kInvalidField, number);
    if (oldest_ && flag == 0x40) return failUnit(kInvalidField, number);
    if (!lab::unitNumbered(controller(), number)) return failUnit(kUnitNotPresent, number);
    int64_t now = now_;
    return change([&](LabJson& fresh) {
        // Keys are added only once the unit is out: adding a key to an
        // object moves its other values.
        LabJson entry;
        LabJson& units = fresh["units"];
        for (size_t i = 0; i < units.size() && entry.is_null(); ++i)
            if (lab::number(units[i], "number", 0xFF) == static_cast<uint64_t>(number)) {
                entry = units[i];
                units.erase(units.begin() + static_cast<long>(i));
            }
        if (entry.is_null()) return false;
        if (!exporting) {
            lab::queueEvent(fresh, now, lab::kEventUnitDeleted, lab::unitParam(number));
            return true;
        }
        entry.erase("os");
        LabJson& exported = fresh["exported"];
        if (!exported.is_array()) exported = LabJson::array();
        exported.push_back(entry);
        return true;
    });
}
