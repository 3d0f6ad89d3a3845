// The platform of a Linux machine: the host's own services, and the lab's
// simulated driver on the device side, since no controller driver exists
// here.
#include "platform/platform.h"
#include "platform/posix/posix_host.h"
#include "platform/sim/lab_os.h"
#include "platform/sim/sim_driver.h"

namespace {

// Linux has no operating-system disk objects for lab units: the lab keeps
// their side (the write-cache value, volumes in use, removed device nodes).
class LinuxPlatform : public Platform {
public:
    bool isAdministrator() override { return host_.isAdministrator(); }
    bool hostName(bool fullyQualified, std::string& name) override {
        return host_.hostName(fullyQualified, name);
    }
    std::string commonDataFolder(const std::string& subfolder) override {
        return host_.commonDataFolder(subfolder);
    }
    std::string osDescription(int level) override { return host_.osDescription(level); }
    char pathSeparator() const override { return '/'; }
    bool isFile(const std::string& path) override { return host_.isFile(path); }
    std::tm localTime(std::time_t when) override { return host_.localTime(when); }
    std::string systemErrorText(uint32_t code) override {
        std::string lab = simDriver().errorText(code);
        return lab.empty() ? host_.systemErrorText(code) : lab;
    }

    uint32_t enumerateControllers(std::vector<ControllerDevice>& devices) override {
        return simDriver().enumerateControllers(devices);
    }
    uint32_t openDevice(const std::string& path, DeviceHandle& handle) override {
        return simDriver().openDevice(path, handle);
    }
    uint32_t deviceControl(DeviceHandle handle, uint32_t controlCode, uint8_t* buffer, size_t size) override {
        return simDriver().deviceControl(handle, controlCode, buffer, size);
    }
    uint32_t closeDevice(DeviceHandle handle) override { return simDriver().closeDevice(handle); }

    int setWriteCacheValue(int controller, int target, uint32_t value) override {
        return lab::osSetWriteCache(simDriver().store(), controller, target, value);
    }
    int deleteWriteCacheValue(int controller, int target) override {
        return lab::osDeleteWriteCache(simDriver().store(), controller, target);
    }
    int removeDiskNodes(int controller, int target) override {
        return lab::osRemoveDiskNodes(simDriver().store(), controller, target);
    }

private:
    PosixHost host_;
};

}  // namespace

Platform& hostPlatform() {
    static LinuxPlatform platform;
    return platform;
}
