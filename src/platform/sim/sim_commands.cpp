// Firmware commands that change the configuration: the battery test, taking
// a drive out of the configuration and deleting a unit.
#include <cstdio>

#include "platform/sim/lab_model.h"
#include "platform/sim/sim_firmware.h"

namespace {

enum : uint16_t {
    kLogicalUnitNotPresent = 0x010A,
    kInvalidForPort = 0x010E,
    kBatteryRequired = 0x0303,
    kBbuNotPresent = 0x0382,
};

std::string portText(int port) {
    char text[32];
    std::snprintf(text, sizeof text, "(port %d)", port);
    return text;
}

std::string unitText(int unit) {
    char text[32];
    std::snprintf(text, sizeof text, "(unit %d)", unit);
    return text;
}

}  // namespace

bool SimFirmware::change(const std::function<bool(LabJson&)>& work) {
    int index = controller_;
    store_.modify([&](LabJson& state) {
        LabJson& controllers = state["controllers"];
        if (index >= static_cast<int>(controllers.size())) return false;
        return work(controllers[index]);
    });
    return true;
}

// The battery reports "testing" (state 3) while the test runs.
bool SimFirmware::batteryTest() {
    auto bbu = controller().find("bbu");
    if (bbu == controller().end() || !bbu->is_object()) return fail(kBbuNotPresent, "(battery test)");
    if (!lab::number(*bbu, "battery", 1) || !lab::number(*bbu, "enabled", 1))
        return fail(kBatteryRequired, "(battery test)");
    int64_t started = now_;
    return change([started](LabJson& c) {
        c["bbu"]["test_started"] = started;
        return true;
    });
}

// The drive leaves the configuration: its port reads as empty until a
// rescan finds it again, and a redundant unit it belonged to degrades.
bool SimFirmware::removeDrive() {
    int port = packet_.u8(135);
    if (!lab::driveAt(controller(), port)) return fail(kInvalidForPort, portText(port));
    return change([port](LabJson& c) {
        LabJson* drive = lab::driveAt(c, port);
        if (!drive) return false;
        (*drive)["removed"] = true;
        return true;
    });
}

// Deletes (or exports) the unit the packet names; its drives stay where
// they are, free.
bool SimFirmware::deleteUnit() {
    int unit = packet_.u8(131);
    if (!lab::unitNumbered(controller(), unit)) return fail(kLogicalUnitNotPresent, unitText(unit));
    return change([unit](LabJson& c) {
        LabJson& units = c["units"];
        for (size_t i = 0; i < units.size(); ++i)
            if (lab::number(units[i], "number", 0xFF) == static_cast<uint64_t>(unit)) {
                units.erase(units.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    });
}

// The lab keeps no cached data: a flush of a unit that exists is done.
bool SimFirmware::flushUnit() {
    int unit = packet_.u8(oldest_ ? 3 : 131);
    if (!lab::unitNumbered(controller(), unit)) return fail(kLogicalUnitNotPresent, unitText(unit));
    return true;
}
