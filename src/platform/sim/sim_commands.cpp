// Firmware commands that change the configuration: the battery test (the
// oldest series' commit), taking a drive out of the configuration, flushing
// a unit, and the oldest series' event read; with what every changing
// command shares: the change under the lab's lock and the refusals.
#include <cstdio>
#include <map>
#include <stdexcept>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/sim_firmware.h"

namespace {

enum : uint16_t {
    kBatteryRequired = 0x0303,
    kBbuNotPresent = 0x0382,
};

}  // namespace

bool SimFirmware::runLocked(Handler run, ByteView data) {
    bool ok = true;
    const LabJson* asRead = state_;
    try {
        store_.modify([&](LabJson& state) {
            LabJson& controllers = state["controllers"];
            if (controller_ >= static_cast<int>(controllers.size())) {
                // The controller left the lab since the request began.
                ok = fail(kConfigurationNotWritten, "(lab state file)");
                return false;
            }
            LabJson& c = controllers[controller_];
            now_ = lab::now(state);
            lab::settleTasks(c, now_);
            std::map<int, uint8_t> before = lab::unitStatuses(c);
            state_ = locked_ = &c;
            changed_ = false;
            ok = (this->*run)(data);
            state_ = asRead;  // the locked copy lives only as long as this change
            locked_ = nullptr;
            if (!ok || !changed_) return false;
            lab::queueUnitTransitions(c, before, now_);
            return true;
        });
    } catch (const LabError&) {
        // The lab file could not take the change (a full disk, say): as a
        // controller that cannot write its configuration, the command fails
        // and nothing changed.
        state_ = asRead;
        locked_ = nullptr;
        return fail(kConfigurationNotWritten, "(lab state file)");
    }
    return ok;
}

bool SimFirmware::change(const std::function<bool(LabJson&)>& work) {
    if (!locked_) throw std::logic_error("a firmware change outside the lab's lock");
    if (work(*locked_)) changed_ = true;
    return true;
}

bool SimFirmware::failUnit(uint16_t code, int unit) {
    char text[32];
    std::snprintf(text, sizeof text, "(unit %d)", unit);
    return fail(code, text);
}

bool SimFirmware::failPort(uint16_t code, int port) {
    char text[32];
    std::snprintf(text, sizeof text, "(port %d)", port);
    return fail(code, text);
}

std::vector<int> SimFirmware::portMap() {
    CommandBlock block = command();
    std::vector<int> ports;
    for (int p = 0; p < 128; ++p)
        if (block.specific[p / 8] >> (p % 8) & 1) ports.push_back(p);
    return ports;
}

// The oldest series commits its configuration with this opcode (the lab
// keeps nothing pending); the newer series starts the battery test, and the
// battery reports "testing" (state 3) while it runs.
bool SimFirmware::commitOrBatteryTest(ByteView) {
    if (oldest_) return true;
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
// scan finds it again, and a redundant unit it belonged to degrades.
bool SimFirmware::removeDrive(ByteView) {
    int port = command().argument2;
    if (!lab::driveAt(controller(), port)) return failPort(kInvalidForPort, port);
    int64_t now = now_;
    return change([port, now](LabJson& c) {
        LabJson* drive = lab::driveAt(c, port);
        if (!drive) return false;
        (*drive)["removed"] = true;
        lab::queueEvent(c, now, lab::kEventDriveRemoved, lab::portParam(port));
        return true;
    });
}

// The lab keeps no cached data: a flush of a unit that exists is done.
bool SimFirmware::flushUnit(ByteView) {
    int unit = command().unit;
    if (!lab::unitNumbered(controller(), unit)) return failUnit(kUnitNotPresent, unit);
    return true;
}

// The oldest series reads its events one at a time, oldest first, each
// read taking the event off the queue: the code in the low byte of the
// returned word and the event's unit or port number in the high byte;
// 0 when the queue is empty.
bool SimFirmware::nextEvent(ByteView data) {
    const LabJson* event = lab::findEvent(controller(), lab::EventWalk::First, 0);
    if (!event) return data.setU16(0, 0), true;
    std::string param = lab::text(*event, "param", "");
    unsigned number = 0;
    std::sscanf(param.c_str(), "%*[a-z]=%u", &number);
    data.setU16(0, static_cast<uint16_t>((lab::number(*event, "code", 0) & 0xFF) | (number & 0xFF) << 8));
    uint64_t id = lab::number(*event, "id", 0);
    return change([id](LabJson& c) {
        LabJson& queue = c["events"];
        if (queue.empty() || lab::number(queue.front(), "id", 0) != id) return false;
        queue.erase(queue.begin());
        return true;
    });
}
