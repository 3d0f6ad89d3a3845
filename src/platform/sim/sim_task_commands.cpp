// Firmware commands of background tasks and ports: verify, rebuild, task
// control (let run; the oldest series' pause and resume), the oldest
// series' media scan, scanning ports, importing units and the driver's
// rescan.
#include <algorithm>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_os.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/lab_units.h"
#include "platform/sim/sim_firmware.h"

namespace {

uint8_t statusOf(const LabJson& c, int number) {
    auto statuses = lab::unitStatuses(c);
    auto it = statuses.find(number);
    return it == statuses.end() ? 0 : it->second;
}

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

// The member a rebuild replaces: the first whose drive is missing or not
// OK, else the last.
size_t lostMember(const LabJson& c, const LabJson& unit) {
    const LabJson& drives = unit["drives"];
    for (size_t i = 0; i < drives.size(); ++i) {
        const LabJson* drive = lab::driveAt(c, drives[i].get<int>());
        if (!drive || lab::driveStatusByte(lab::text(*drive, "status", "ok")) != 255) return i;
    }
    return drives.size() - 1;
}

}  // namespace

bool SimFirmware::verify(ByteView) {
    int number = arg(3);
    uint8_t action = arg(7);
    const LabJson* unit = lab::unitNumbered(controller(), number);
    if (!unit) return failUnit(kUnitNotPresent, number);
    if (isType(*unit, {"spare", "disk"})) return failUnit(kInvalidConfiguration, number);
    if (action != 1 && action != 0x80) return failUnit(kInvalidField, number);
    uint8_t needed = action == 1 ? kStatusOk : kStatusVerifying;
    if (statusOf(controller(), number) != needed) return failUnit(kNotNormal, number);
    int64_t now = now_;
    return change([&](LabJson& c) {
        if (action == 1) lab::startTask(c, unitIn(c, number), "verifying", now, false);
        else lab::dropTask(unitIn(c, number));
        return true;
    });
}

// The replacement (a disk or spare unit) takes the lost member's place and
// is rebuilt. On the newer series the rebuild waits for the let-run
// command; the oldest series runs it at once.
bool SimFirmware::rebuild(ByteView) {
    int number = arg(3), spare = arg(6);
    const LabJson& c = controller();
    const LabJson* unit = lab::unitNumbered(c, number);
    if (!unit) return failUnit(kUnitNotPresent, number);
    if (statusOf(c, number) != kStatusDegraded) return failUnit(kNotDegraded, number);
    const LabJson* replacement = lab::unitNumbered(c, spare);
    if (!replacement || spare == number || !isType(*replacement, {"disk", "spare"}))
        return failUnit(kReplaceRefused, spare);
    int port = (*replacement)["drives"][0].get<int>();
    const LabJson* drive = lab::driveAt(c, port);
    if (!drive || lab::driveStatusByte(lab::text(*drive, "status", "ok")) != 255) return failPort(kReplaceRefused, port);
    if (lab::number(*drive, "capacity", 1953525168) < lab::memberBlocks(c, *unit))
        return failPort(kCapacityTooSmall, port);
    size_t member = lostMember(c, *unit);
    int64_t now = now_;
    bool held = !oldest_;
    return change([&](LabJson& fresh) {
        eraseUnit(fresh, spare);
        LabJson& u = unitIn(fresh, number);
        u["drives"][member] = port;
        u.erase("subunits");
        u["replacement"] = port;
        lab::startTask(fresh, u, "rebuilding", now, held);
        return true;
    });
}

// Newer series: 0x80 lets the unit's waiting task run. Oldest series: 2
// pauses a rebuild, 4 resumes it.
bool SimFirmware::taskControl(ByteView) {
    int number = arg(3);
    uint8_t action = arg(6);
    const LabJson* unit = lab::unitNumbered(controller(), number);
    if (!unit) return failUnit(kUnitNotPresent, number);
    bool run = oldest_ ? action == 4 : action == 0x80;
    if (!run && !(oldest_ && action == 2)) return failUnit(kInvalidField, number);
    bool hasTask = unit->contains("since") && lab::text(*unit, "status", "") != "";
    if (oldest_ && lab::text(*unit, "status", "") != "rebuilding") return failUnit(kNotNormal, number);
    if (!hasTask || (run == (lab::number(*unit, "paused", 0) == 0))) return true;  // nothing to change
    int64_t now = now_;
    return change([&](LabJson& c) {
        LabJson& u = unitIn(c, number);
        return run ? lab::runTask(u, now) : lab::holdTask(u);
    });
}

// The oldest series' media scan of the whole controller: byte 7 = 1 starts
// it, 0x80 stops it. The lab records that it runs.
bool SimFirmware::mediaScan(ByteView) {
    uint8_t action = arg(7);
    if (action != 1 && action != 0x80) return fail(kInvalidField, "(media scan)");
    bool on = action == 1;
    if ((lab::number(controller(), "media_scan", 0) != 0) == on) return true;
    return change([on](LabJson& c) {
        if (on) c["media_scan"] = true;
        else c.erase("media_scan");
        return true;
    });
}

// Switches the ports' drive detection (command byte 6: 0 on, 1 off); with
// detection on, a port whose drive was taken out gets it back.
bool SimFirmware::scanPorts(ByteView) {
    std::vector<int> ports = portMap();
    uint8_t detection = arg(6);
    if (detection > 1) return fail(kInvalidField, "(auto-detect)");
    for (int port : ports)
        if (port >= lab::portCount(controller())) return failPort(kInvalidForPort, port);
    int64_t now = now_;
    return change([&](LabJson& c) {
        LabJson before = c;
        LabJson off = c.value("auto_detect_off", LabJson::array());
        for (int port : ports) {
            auto at = std::find(off.begin(), off.end(), port);
            if (detection == 1) {
                if (at == off.end()) off.push_back(port);
                continue;
            }
            if (at != off.end()) off.erase(at);
            LabJson* drive = lab::driveEntryAt(c, port);
            if (drive && !lab::present(*drive)) {
                drive->erase("removed");
                lab::queueEvent(c, now, lab::kEventDriveInserted, lab::portParam(port));
            }
        }
        std::sort(off.begin(), off.end());
        if (off.empty()) c.erase("auto_detect_off");
        else c["auto_detect_off"] = off;
        return c != before;
    });
}

// Brings back the exported units whose drives are all on the ports of the
// map: under their old number when it is free, else the lowest free one.
bool SimFirmware::importUnits(ByteView) {
    std::vector<int> ports = portMap();
    for (int port : ports)
        if (port >= lab::portCount(controller())) return failPort(kInvalidForPort, port);
    for (int port : ports)
        if (lab::unitOfPort(controller(), port)) return failPort(kDriveInUse, port);
    return change([&](LabJson& c) {
        if (!c["units"].is_array()) c["units"] = LabJson::array();
        auto exported = c.find("exported");
        if (exported == c.end() || !exported->is_array()) return false;
        bool found = false;
        for (size_t i = 0; i < exported->size();) {
            LabJson unit = (*exported)[i];
            bool onMap = !unit["drives"].empty();
            for (const LabJson& p : unit["drives"]) {
                int port = p.get<int>();
                onMap = onMap && std::count(ports.begin(), ports.end(), port) && lab::driveAt(c, port) &&
                        !lab::unitOfPort(c, port);
            }
            int number = static_cast<int>(lab::number(unit, "number", 0));
            if (lab::unitNumbered(c, number)) number = lab::freeUnitNumber(c);
            if (!onMap || number < 0) {
                ++i;
                continue;
            }
            unit["number"] = number;
            c["units"].push_back(unit);
            exported->erase(exported->begin() + static_cast<long>(i));
            found = true;
        }
        if (exported->empty()) c.erase("exported");
        return found;
    });
}

// The driver's rescan (opcode 0): the firmware has nothing to do, and the
// operating system finds the disks of its units again.
bool SimFirmware::rescanDriver(ByteView) {
    if (!lab::osNodesRemoved(controller())) return true;
    return change([](LabJson& c) { return lab::restoreOsNodes(c); });
}
