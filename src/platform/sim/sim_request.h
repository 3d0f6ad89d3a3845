// One device-control call to the lab driver: checks the request header the
// way the driver does and hands firmware commands to the lab firmware.
#pragma once

#include <cstdint>

#include "platform/bytes.h"
#include "platform/driver_interface.h"
#include "platform/sim/lab_store.h"

class SimDriver;

class SimRequest {
public:
    // `state` is the controller's state as read for this request.
    // `now` is the lab's clock at this request.
    SimRequest(SimDriver& driver, int controller, const LabJson& state, int64_t now, ByteView buffer)
        : driver_(driver), controller_(controller), state_(state), now_(now), buffer_(buffer) {}

    // 0 when the request reached the driver (its result is the header's
    // return code), else the operating-system error of the call.
    uint32_t run();

    // Makes run() answer the request with `code` instead of carrying it
    // out (a fault rule of the lab took it): a firmware command fails with
    // that firmware error, a driver request returns it as its return code.
    void failWith(uint32_t code) { fault_ = code; }

private:
    void newerSeries();
    void oldestSeries();
    void driverInformation();
    void event(uint32_t control);
    void lock();
    void release();
    void passThrough(uint32_t controlCode);
    void setReturn(uint32_t code) { buffer_.setU32(offsetof(MiniportHeader, returnCode), code); }

    SimDriver& driver_;
    int controller_;
    const LabJson& state_;
    int64_t now_;
    ByteView buffer_;
    uint32_t fault_ = 0;
    uint32_t error_ = 0;  // the call's operating-system error
};
