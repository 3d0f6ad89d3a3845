// The host's side of lab units: disks, write-cache values and volumes in use.
#include "platform/sim/lab_os.h"

#include <functional>

#include "platform/sim/lab_model.h"
#include "platform/sim/lab_units.h"
#include "platform/unit_descriptor.h"

namespace lab {

namespace {

bool osFlag(const LabJson& unit, const char* field) {
    auto os = unit.find("os");
    return os != unit.end() && os->is_object() && number(*os, field, 0) != 0;
}

// Runs `work` on the disk's unit under the lab's lock; its result is the
// platform result, and the state is written only when it is kOsDone and
// `work` changed the unit.
int onDisk(LabStore& store, int controller, int target, const std::function<int(LabJson& unit)>& work) {
    int result = kOsDone;
    try {
        store.modify([&](LabJson& state) {
            LabJson& controllers = state["controllers"];
            if (controller < 0 || controller >= static_cast<int>(controllers.size())) {
                result = kOsNoController;
                return false;
            }
            LabJson* unit = unitNumbered(controllers[controller], target);
            if (!unit || !osDisk(*unit)) {
                result = kOsNoDisk;
                return false;
            }
            LabJson before = *unit;
            result = work(*unit);
            if (unit->contains("os") && (*unit)["os"].empty()) unit->erase("os");
            return result == kOsDone && *unit != before;
        });
    } catch (const LabError&) {
        return kOsFailed;
    }
    return result;
}

}  // namespace

bool osDisk(const LabJson& unit) {
    return (unitFlagByte(unit) & kUnitExported) && !osFlag(unit, "node_removed");
}

bool osNodesRemoved(const LabJson& controller) {
    auto units = controller.find("units");
    if (units == controller.end() || !units->is_array()) return false;
    for (const LabJson& unit : *units)
        if (osFlag(unit, "node_removed")) return true;
    return false;
}

bool restoreOsNodes(LabJson& controller) {
    bool changed = false;
    for (LabJson& unit : controller["units"]) {
        if (!osFlag(unit, "node_removed")) continue;
        unit["os"].erase("node_removed");
        if (unit["os"].empty()) unit.erase("os");
        changed = true;
    }
    return changed;
}

int osSetWriteCache(LabStore& store, int controller, int target, uint32_t value) {
    return onDisk(store, controller, target, [value](LabJson& unit) {
        unit["os"]["write_cache_setting"] = value;
        return kOsDone;
    });
}

// A value that does not exist counts as deleted.
int osDeleteWriteCache(LabStore& store, int controller, int target) {
    return onDisk(store, controller, target, [](LabJson& unit) {
        if (unit.contains("os")) unit["os"].erase("write_cache_setting");
        return kOsDone;
    });
}

// The disk's volumes are dismounted first: one in use cannot be, and the
// disk stays.
int osRemoveDiskNodes(LabStore& store, int controller, int target) {
    return onDisk(store, controller, target, [](LabJson& unit) {
        if (osFlag(unit, "volume_in_use")) return static_cast<int>(kOsVolumeLocked);
        unit["os"]["node_removed"] = true;
        return static_cast<int>(kOsDone);
    });
}

int osMarkVolumeInUse(LabStore& store, int controller, int target, bool inUse) {
    return onDisk(store, controller, target, [inUse](LabJson& unit) {
        if (inUse) unit["os"]["volume_in_use"] = true;
        else if (unit.contains("os")) unit["os"].erase("volume_in_use");
        return kOsDone;
    });
}

}  // namespace lab
