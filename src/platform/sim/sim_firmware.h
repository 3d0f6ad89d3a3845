// The lab's controller firmware: runs one firmware command packet against
// the lab's state and answers it the way the firmware does, including its
// error codes and texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/bytes.h"
#include "platform/sim/lab_store.h"

class SimFirmware {
public:
    // `state` is the controller's state as read for this command; changes
    // go to `store` under its lock.
    SimFirmware(LabStore& store, const LabJson& state, int controller, bool oldestSeries, int64_t now)
        : store_(store), state_(state), controller_(controller), oldest_(oldestSeries), now_(now) {}

    // Runs the command in `packet` with its data area. False when the
    // firmware failed; the packet then carries the failure.
    bool execute(ByteView packet, ByteView data);

private:
    bool getParameter(ByteView data);
    bool setParameter(ByteView data);
    bool driverVersion();
    bool ataPassThrough(ByteView data);
    bool errorLog(ByteView data);
    // Configuration commands (sim_commands.cpp).
    bool batteryTest();
    bool removeDrive();
    bool deleteUnit();
    bool flushUnit();
    // Applies `change` to this controller's state under the lab's lock.
    bool change(const std::function<bool(LabJson&)>& change);
    bool fail(uint16_t code, const std::string& description);
    const LabJson& controller() const { return state_; }

    LabStore& store_;
    const LabJson& state_;
    int controller_;
    bool oldest_;
    int64_t now_;  // the lab's clock at this command
    ByteView packet_{nullptr, 0};
};
