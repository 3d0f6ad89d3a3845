// The lab's driver: the device side of the platform on a machine without
// controllers. It lists the lab's controllers as devices, opens them and
// answers device-control calls the way the controller driver and firmware
// answer them, from the lab's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/platform.h"
#include "platform/sim/lab_faults.h"
#include "platform/sim/lab_firmware.h"
#include "platform/sim/lab_store.h"

class SimDriver {
public:
    SimDriver() = default;

    uint32_t enumerateControllers(std::vector<ControllerDevice>& devices);
    uint32_t openDevice(const std::string& path, DeviceHandle& handle);
    uint32_t deviceControl(DeviceHandle handle, uint32_t controlCode, uint8_t* buffer, size_t size);
    uint32_t closeDevice(DeviceHandle handle);

    // The text of an error this driver reported, such as the problem of a
    // damaged state file; "" for codes it did not report.
    std::string errorText(uint32_t code) const;

    // How many device-control calls this process made (shown by benchmarks
    // and tests, so that needless repeated requests are visible).
    uint64_t requestCount() const { return requests_; }

    // The store of the lab this driver serves.
    LabStore& store();

    // Forgets the lab, its open handles and locks, so that the next request
    // finds the lab named by the environment now (tests switch labs).
    void reset();

private:
    // Reads the state, turning a damaged lab into its error code.
    const LabJson* currentState(uint32_t& error);
    // How a fault rule of the lab, as read in `state`, answers `request` to
    // `controller`; `error` is set when the lab could not count it.
    lab::FaultAnswer takeFault(const LabJson& state, int controller, uint32_t controlCode, ByteView request,
                               uint32_t& error);
    // Takes controller `index`'s configuration lock, waiting up to
    // `milliseconds` for another program to give it back: 0 with `taken`
    // set or clear, or the error code of a lock file that cannot be used.
    uint32_t takeConfigurationLock(int index, uint32_t milliseconds, bool& taken);

    std::unique_ptr<LabStore> store_;
    const LabJson* lastState_ = nullptr;   // the lab as last read
    LabJson settled_;                      // a controller brought to the present
    // What settled_ was made from: the state's version, the controller and
    // the moment.
    struct SettledFrom {
        uint64_t version;
        int controller;
        int64_t now;
        bool operator==(const SettledFrom&) const = default;
    };
    std::optional<SettledFrom> settledFrom_;
    std::map<DeviceHandle, int> handles_;  // open handle -> controller index
    DeviceHandle nextHandle_ = 1;
    // The configuration lock of each controller this program holds: a lock
    // between processes, as the driver's lock holds for every program.
    std::map<int, labfile::HeldLock> configurationLocks_;
    std::map<int, lab::Download> downloads_;  // a firmware download per controller
    std::string lastProblem_;
    uint64_t requests_ = 0;

    friend class SimRequest;
};

// The lab driver of this process.
SimDriver& simDriver();

// The path under which the lab lists controller `index`.
std::string simDevicePath(int index);
