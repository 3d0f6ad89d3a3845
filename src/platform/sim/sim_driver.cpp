// The lab driver: its controllers as devices, handles, locks and device-control calls.
#include "platform/sim/sim_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/driver_interface.h"
#include "platform/sim/lab_faults.h"
#include "platform/sim/lab_file.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/sim_request.h"
#include "platform/sim/sim_trace.h"

namespace {

const char kPathPrefix[] = "/dev/vx_lab/c";

// A damaged lab reads as a bad message from the device.
constexpr uint32_t kLabDamaged = EBADMSG;

}  // namespace

// With VX_SIM_COUNT naming a file, the number of device-control calls this
// process made is appended to it at exit: benchmarks use it to show how many
// requests a command needs.
void reportRequestCount() {
    const char* file = std::getenv("VX_SIM_COUNT");
    if (!file || !*file) return;
    labfile::appendLine(file, std::to_string(simDriver().requestCount()) + "\n");
}

SimDriver& simDriver() {
    static SimDriver driver;
    static bool counting = [] {
        std::atexit(reportRequestCount);
        return true;
    }();
    (void)counting;
    return driver;
}

std::string simDevicePath(int index) {
    return kPathPrefix + std::to_string(index);
}

LabStore& SimDriver::store() {
    if (!store_) store_ = std::make_unique<LabStore>(labStatePath());
    return *store_;
}

void SimDriver::reset() {
    lastState_ = nullptr;
    settledFrom_.reset();
    store_.reset();
    handles_.clear();
    configurationLocks_.clear();
    downloads_.clear();
    lastProblem_.clear();
}

const LabJson* SimDriver::currentState(uint32_t& error) {
    try {
        lastState_ = &store().state();
        error = 0;
        return lastState_;
    } catch (const LabError& e) {
        lastProblem_ = e.what();
        lastState_ = nullptr;
        error = kLabDamaged;
        return nullptr;
    }
}

// Each controller's lock sits on a file of its own next to the lab file
// ("vx_sim.json.c0.lock"), as the controllers' drivers lock independently.
uint32_t SimDriver::takeConfigurationLock(int index, uint32_t milliseconds, bool& taken) {
    std::string lockPath = labTargetPath(store().path()) + ".c" + std::to_string(index) + ".lock";
    try {
        taken = configurationLocks_[index].take(lockPath, milliseconds);
        return 0;
    } catch (const labfile::Failure& f) {
        lastProblem_ = "lab state file " + store().path() + ": " + f.what;
        return kLabDamaged;
    }
}

std::string SimDriver::errorText(uint32_t code) const {
    return code == kLabDamaged ? lastProblem_ : "";
}

uint32_t SimDriver::enumerateControllers(std::vector<ControllerDevice>& devices) {
    devices.clear();
    uint32_t error = 0;
    const LabJson* state = currentState(error);
    if (!state) return error;
    const LabJson& controllers = (*state)["controllers"];
    for (size_t i = 0; i < controllers.size() && i < 8; ++i)
        devices.push_back({lab::deviceKind(controllers[i]), simDevicePath(static_cast<int>(i))});
    return 0;
}

uint32_t SimDriver::openDevice(const std::string& path, DeviceHandle& handle) {
    // Opening only checks the path against the lab as last read; every
    // request checks the lab again.
    uint32_t error = 0;
    const LabJson* state = lastState_ ? lastState_ : currentState(error);
    if (!state) return error;
    if (path.rfind(kPathPrefix, 0) != 0) return ENOENT;
    std::string digits = path.substr(sizeof kPathPrefix - 1);
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
        return ENOENT;
    int index = std::stoi(digits);
    if (index >= static_cast<int>((*state)["controllers"].size())) return ENOENT;
    handle = nextHandle_++;
    handles_[handle] = index;
    return 0;
}

uint32_t SimDriver::closeDevice(DeviceHandle handle) {
    return handles_.erase(handle) ? 0 : EBADF;
}

uint32_t SimDriver::deviceControl(DeviceHandle handle, uint32_t controlCode, uint8_t* buffer, size_t size) {
    ++requests_;
    auto it = handles_.find(handle);
    if (buffer) traceRequest(it == handles_.end() ? -1 : it->second, controlCode, ByteView(buffer, size));
    if (it == handles_.end()) return EBADF;
    // A lab that cannot be read has no fault rules; the request finds out
    // why once the driver has looked at the request itself.
    uint32_t error = 0;
    const LabJson* state = currentState(error);
    lab::FaultAnswer fault;
    if (state && buffer && state->contains("faults")) {
        fault = takeFault(*state, it->second, controlCode, ByteView(buffer, size), error);
        if (error) return error;
        if (fault.taken) state = currentState(error);
    }
    if (fault.kind == lab::FaultAnswer::OsError) return fault.code;
    if (controlCode != kIoctlScsiMiniport) return EINVAL;
    if (buffer == nullptr || size < kHeaderSize) return EINVAL;
    if (!state) return error;
    // A controller that left the lab since it was opened is gone.
    const LabJson& controllers = (*state)["controllers"];
    if (it->second >= static_cast<int>(controllers.size())) return ENODEV;
    // Background tasks move with the clock: a controller with running tasks
    // is answered from a copy brought to the present, the state a write at
    // this moment would store. A task waiting outside its schedule's window
    // answers as a held one. The copy is made once for each state,
    // controller and moment, so that a command reading many records (a walk
    // of the event queue) does not copy the controller for each.
    int64_t now = lab::now(*state);
    const LabJson* controller = &controllers[it->second];
    if (lab::hasRunningTasks(*controller)) {
        SettledFrom from{store().version(), it->second, now};
        if (settledFrom_ != from) {
            settled_ = *controller;
            lab::settleTasks(settled_, now);
            lab::holdWaitingTasks(settled_, now);
            settledFrom_ = from;
        }
        controller = &settled_;
    }
    SimRequest request(*this, it->second, *controller, now, ByteView(buffer, size));
    if (fault.kind == lab::FaultAnswer::Error) request.failWith(fault.code);
    return request.run();
}

lab::FaultAnswer SimDriver::takeFault(const LabJson& state, int controller, uint32_t controlCode, ByteView request,
                                      uint32_t& error) {
    lab::FaultAnswer answer;
    std::string line = traceLine(controller, controlCode, request);
    if (!lab::faultPending(state, line)) return answer;
    // Counted under the lab's lock, on the state read under it, so that a
    // fault meant to fire once fires once among all the programs using the lab.
    try {
        store().modify([&](LabJson& locked) {
            answer = lab::takeFault(locked, line);
            return answer.taken;
        });
    } catch (const LabError& e) {
        lastProblem_ = e.what();
        error = kLabDamaged;
    }
    return answer;
}
