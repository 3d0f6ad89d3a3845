// Firmware commands that make and remove units: create from a descriptor,
// delete or export.
#include <set>

#include "platform/sim/lab_descriptor.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/lab_units.h"
#include "platform/sim/sim_firmware.h"
#include "platform/sim/sim_unit_rules.h"

namespace {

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
    lab::DescriptorFault f = lab::parseDescriptor(data, command().count(), !oldest_, unit);
    if (f.code) return fail(f.code, f.description);
    const LabJson& c = controller();
    lab::MemberFault m = lab::checkMembers(c, unit, -1);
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
    CommandBlock answer = command();
    answer.unit = static_cast<uint8_t>(number);
    putBlock(answer);
    int64_t now = now_;
    return change([&](LabJson& fresh) {
        forgetExported(fresh, unit["drives"]);
        LabJson& units = fresh["units"];
        if (!units.is_array()) units = LabJson::array();
        units.push_back(unit);
        if (lab::redundantType(type)) {
            units.back()["initialized"] = false;
            lab::startTask(fresh, units.back(), "initializing", now, false);
        }
        return true;
    });
}

// Deletes or exports the unit; its drives stay where they are, free. An
// exported unit's configuration stays on its drives ("exported" in the
// state), so that an import brings it back.
bool SimFirmware::deleteUnit(ByteView) {
    CommandBlock block = command();
    int number = block.unit;
    uint8_t flag = block.argument2;
    uint8_t exportFlag = oldest_ ? kOldExportUnit : kExportUnit;
    bool exporting = flag == exportFlag;
    if (flag != kDeleteUnit && flag != kDeleteForRemoval && flag != kExportUnit)
        return failUnit(kInvalidField, number);
    if (oldest_ && flag == kExportUnit) return failUnit(kInvalidField, number);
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
