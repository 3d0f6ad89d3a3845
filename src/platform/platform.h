// The one seam between the tool and the operating system.
//
// Everything the tool asks of the host goes through `Platform`: the host
// services the shell needs (administrator test, host name, common data
// folder, operating-system description) and, with the controller device
// side, enumeration and device-control calls. One implementation per
// operating system lives beside this file (posix/, windows/); the build
// picks one. Tests install a fake with `setPlatform`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A controller device as enumeration finds it.
struct ControllerDevice {
    int kind;          // 1..6, from the device's PCI id
    std::string path;  // what openDevice takes
};

using DeviceHandle = intptr_t;

class Platform {
public:
    virtual ~Platform() = default;

    // True when the current user may administer controllers.
    virtual bool isAdministrator() = 0;

    // The computer's DNS name: fully qualified when `fullyQualified` is set,
    // else the plain host name. False when the system cannot tell.
    virtual bool hostName(bool fullyQualified, std::string& name) = 0;

    // The machine-wide data folder with `subfolder` appended and created
    // (with its parents) when missing; the root path when that fails.
    virtual std::string commonDataFolder(const std::string& subfolder) = 0;

    // A description of the operating system: level 0 short, 1 with the
    // product name, 2 the full text ending in a line end.
    virtual std::string osDescription(int level) = 0;

    // The separator between the components of a file path.
    virtual char pathSeparator() const = 0;

    // True when `path` names a file whose lines can be read to their end: a
    // regular file, or a pipe the user gave on purpose. A folder is none, nor
    // is a device, which may never end.
    virtual bool isFile(const std::string& path) = 0;

    // `when` in the host's local time zone.
    virtual std::tm localTime(std::time_t when) = 0;

    // The system's own text for an operating-system error code; "" when the
    // system has none.
    virtual std::string systemErrorText(uint32_t code) = 0;

    // Reads the start of the file `path`: its size in bytes as the file
    // system tells it, and its first `most` bytes (fewer when the file is
    // shorter) into `bytes`. 0, or an operating-system error code (a folder
    // is refused as such). The default reads through the C++ library.
    virtual uint32_t readFile(const std::string& path, uint64_t most, std::vector<uint8_t>& bytes,
                              uint64_t& size);

    // --- The controller devices. Results are 0 or an operating-system error
    // code, whose text systemErrorText gives.

    // Lists the controller devices in a stable order, at most 8.
    virtual uint32_t enumerateControllers(std::vector<ControllerDevice>& devices) = 0;
    virtual uint32_t openDevice(const std::string& path, DeviceHandle& handle) = 0;
    // One device-control call: `buffer` is both the input and the output.
    virtual uint32_t deviceControl(DeviceHandle handle, uint32_t controlCode, uint8_t* buffer,
                                   size_t size) = 0;
    virtual uint32_t closeDevice(DeviceHandle handle) = 0;

    // The operating system's side of a unit's disk, by controller list index
    // and target (unit) number. Results are the platform result codes: 0
    // success, 2 key or device node not found, 3 no such controller, 5 no
    // such disk, 7 a volume cannot be locked, 9 removed but a restart is due.
    virtual int setWriteCacheValue(int controller, int target, uint32_t value) = 0;
    virtual int deleteWriteCacheValue(int controller, int target) = 0;
    virtual int removeDiskNodes(int controller, int target) = 0;
};

// The process-wide platform: the one installed with `setPlatform`, else the
// host implementation of this build.
Platform& platform();

// Installs `p` (not owned) as the process-wide platform; null restores the
// host implementation.
void setPlatform(Platform* p);

// The host implementation of this build (defined in posix/ or windows/).
Platform& hostPlatform();
