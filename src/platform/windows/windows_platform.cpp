// The platform of a Windows machine: the host's own services and the
// controllers' driver, or, when VX_SIM_STATE names a lab file, the lab's
// simulated controllers in place of the driver.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sim/lab_os.h"
#include "platform/sim/sim_driver.h"
#include "platform/windows/win32_api.h"
#include "platform/windows/windows_devices.h"
#include "platform/windows/windows_host.h"

namespace {

// An unset variable and an empty one both give "", so either one leaves the lab mode and the data
// folder override off.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The device side of a Windows machine: the driver's controllers through
// the platform layer's device list.
class DriverDevices {
public:
    uint32_t enumerate(std::vector<ControllerDevice>& devices) {
        list_.enumerate();  // a failure leaves a shorter or empty list
        devices.clear();
        // The result of enumerate is ignored and 0 is always returned. At most
        // kAddressableControllers entries are copied, so the indexes the caller sees are always
        // ones the device list can address.
        for (int i = 0; i < list_.count() && i < win::kAddressableControllers; ++i)
            devices.push_back({list_.kind(i), list_.path(i)});
        return 0;
    }
    win::DeviceList& list() { return list_; }

private:
    // Bound to the real Win32 API for as long as this object lives.
    win::DeviceList list_{win::realWin32()};
};

class WindowsPlatform : public Platform {
public:
    // The lab choice is made once, here. Setting VX_SIM_STATE later does not switch this instance.
    WindowsPlatform() : lab_(!environment("VX_SIM_STATE").empty()) {}

    bool isAdministrator() override { return api().isUserAnAdmin(); }
    bool hostName(bool fullyQualified, std::string& name) override {
        return win::hostName(api(), fullyQualified, name);
    }
    std::string commonDataFolder(const std::string& subfolder) override {
        return win::commonDataFolder(api(), subfolder, environment("VX_DATA_DIR"));
    }
    std::string osDescription(int level) override { return win::osDescription(api(), level); }
    char pathSeparator() const override { return '\\'; }
    // What the name opens as tells a file from a device (NUL, CON, COM1 and
    // \\.\ names); a folder does not open without backup semantics.
    bool isFile(const std::string& path) override {
        // Opened for reading with shared read and write, so a file that is held open elsewhere can
        // still be tested. The handle is closed before the type is judged.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD type = GetFileType(file);
        CloseHandle(file);
        // Character devices such as CON or NUL give another type and are not files.
        return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
    }
    std::tm localTime(std::time_t when) override {
        std::tm local{};
        localtime_s(&local, &when);
        return local;
    }
    std::string systemErrorText(uint32_t code) override {
        // In the lab, the simulator's text for its own codes comes first; an empty text falls
        // through to the system's text.
        if (lab_) {
            std::string text = simDriver().errorText(code);
            if (!text.empty()) return text;
        }
        return win::systemErrorText(api(), code);
    }

    // Through Windows itself, so that a failure carries a Windows error
    // code, whose text systemErrorText gives.
    uint32_t readFile(const std::string& path, uint64_t most, std::vector<uint8_t>& bytes, uint64_t& size) override {
        bytes.clear();
        size = 0;
        // The attributes are read first, so a missing path returns its own error and a folder is
        // refused without being opened.
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;  // what opening a folder gives
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return GetLastError();
        LARGE_INTEGER length{};
        uint32_t result = 0;
        if (!GetFileSizeEx(file, &length)) {
            result = GetLastError();
        } else {
            uint64_t total = static_cast<uint64_t>(length.QuadPart);
            // At most `most` bytes are read, but `size` reports the whole length. A 5 MB file with
            // most = 1 MB leaves 1 MB in `bytes` and 5 MB in `size`.
            bytes.resize(static_cast<size_t>(most < total ? most : total));
            size_t done = 0;
            while (result == 0 && done < bytes.size()) {
                // Each read is at most 1 MiB, so the count always fits a DWORD.
                DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
                DWORD n = 0;
                if (!ReadFile(file, bytes.data() + done, chunk, &n, nullptr)) result = GetLastError();
                else if (n == 0) result = ERROR_HANDLE_EOF;  // it shrank while being read
                done += n;
            }
            // On any error `bytes` is emptied and `size` stays 0, so the caller gets either the
            // requested prefix or nothing.
            if (result == 0) size = total;
            else bytes.clear();
        }
        CloseHandle(file);
        return result;
    }

    uint32_t enumerateControllers(std::vector<ControllerDevice>& devices) override {
        // Each device operation below goes to the simulator in lab mode and to Windows otherwise.
        return lab_ ? simDriver().enumerateControllers(devices) : driver_.enumerate(devices);
    }
    uint32_t openDevice(const std::string& path, DeviceHandle& handle) override {
        if (lab_) return simDriver().openDevice(path, handle);
        // Opened for reading and writing with shared read and write; the Win32 handle itself
        // becomes the DeviceHandle.
        win::Handle h = api().createFile(path, win::kGenericRead | win::kGenericWrite,
                                         win::kShareRead | win::kShareWrite);
        if (h == win::kInvalidHandle) return api().getLastError();
        handle = h;
        return 0;
    }
    uint32_t deviceControl(DeviceHandle handle, uint32_t controlCode, uint8_t* buffer, size_t size) override {
        if (lab_) return simDriver().deviceControl(handle, controlCode, buffer, size);
        uint32_t returned = 0;
        // One buffer serves as both input and output, with the same length. The count of bytes
        // returned is not passed on.
        auto n = static_cast<uint32_t>(size);
        return api().deviceIoControl(handle, controlCode, buffer, n, buffer, n, returned) ? 0 : api().getLastError();
    }
    uint32_t closeDevice(DeviceHandle handle) override {
        if (lab_) return simDriver().closeDevice(handle);
        return api().closeHandle(handle) ? 0 : api().getLastError();
    }

    // The lab variants work on the simulator's store. The real ones go through the device list,
    // whose indexes are those of its last enumeration, so enumerateControllers must have run
    // first.
    int setWriteCacheValue(int controller, int target, uint32_t value) override {
        if (lab_) return lab::osSetWriteCache(simDriver().store(), controller, target, value);
        return driver_.list().setWriteCache(controller, target, value);
    }
    int deleteWriteCacheValue(int controller, int target) override {
        if (lab_) return lab::osDeleteWriteCache(simDriver().store(), controller, target);
        return driver_.list().deleteWriteCache(controller, target);
    }
    int removeDiskNodes(int controller, int target) override {
        if (lab_) return lab::osRemoveDiskNodes(simDriver().store(), controller, target);
        return driver_.list().removeDiskNodes(controller, target);
    }

private:
    // Every call reaches the same real API object.
    static win::Win32Api& api() { return win::realWin32(); }

    bool lab_;
    DriverDevices driver_;
};

}  // namespace

// A function-local static: it is built on the first call and exists once per process, so lab mode
// follows the environment at that moment.
Platform& hostPlatform() {
    static WindowsPlatform platform;
    return platform;
}
