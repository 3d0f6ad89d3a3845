// Firmware commands of ports: scanning them (and switching their drive
// detection), importing the units found on their drives, and the driver's
// rescan.
#include <algorithm>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_os.h"
#include "platform/sim/sim_firmware.h"

// Switches the ports' drive detection; with detection on, a port whose
// drive was taken out gets it back.
bool SimFirmware::scanPorts(ByteView) {
    std::vector<int> ports = portMap();
    uint8_t detection = command().argument;
    if (detection != kAutoDetectOn && detection != kAutoDetectOff) return fail(kInvalidField, "(auto-detect)");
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
