// The lab firmware's checks of a unit's members and status before it changes the unit.
#include "platform/sim/sim_unit_rules.h"

#include <set>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/sim_firmware.h"

namespace lab {

// Types match exactly, so "jbod", "disk", "spare", an empty type or any other text is not
// redundant.
bool redundantType(const std::string& type) {
    return type == "raid1" || type == "raid5" || type == "raid6" || type == "raid10" || type == "raid50";
}

// The members are checked in order and the first failing check is reported: the port must exist on
// the controller, appear once, belong to no unit but `own`, hold a drive whose status byte is 255,
// and share the interface of the members before it.
MemberFault checkMembers(const LabJson& c, const LabJson& unit, int own) {
    std::set<int> seen;
    std::string interface;
    for (const LabJson& p : unit["drives"]) {
        int port = p.get<int>();
        const LabJson* drive = port < portCount(c) ? driveAt(c, port) : nullptr;
        if (!drive) return {SimFirmware::kInvalidForPort, port};
        if (!seen.insert(port).second) return {SimFirmware::kInvalidConfiguration, port};
        const LabJson* owner = unitOfPort(c, port);
        // An owner without a "number" counts as unit 0, and with `own` at -1 a drive in any
        // numbered unit is refused.
        if (owner && static_cast<int>(number(*owner, "number", 0)) != own) return {SimFirmware::kDriveInUse, port};
        if (driveStatusByte(text(*drive, "status", "ok")) != 255) return {SimFirmware::kInvalidMembers, port};
        std::string kind = text(*drive, "interface", "sata");
        if (!interface.empty() && kind != interface) return {SimFirmware::kMixedInterfaces, port};
        interface = kind;
    }
    // std::set keeps ports ordered, so the reported port is the lowest member, or 0 when the unit
    // has none.
    if (text(unit, "type", "") == "jbod" && family(c) == 8 && interface == "sas")
        return {SimFirmware::kJbodRefused, seen.empty() ? 0 : *seen.begin()};
    return {};
}

// A unit missing from the status map reads as 0.
uint8_t unitStatus(const LabJson& c, int n) {
    auto statuses = unitStatuses(c);
    auto it = statuses.find(n);
    return it == statuses.end() ? 0 : it->second;
}

}  // namespace lab
