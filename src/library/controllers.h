// The controller table: the controllers enumeration found, their devices
// and families, and the per-request device handle.
#pragma once

#include <cstdint>
#include <string>

#include "library/families.h"
#include "platform/platform.h"

struct ControllerEntry {
    int deviceIndex;   // position in the platform's device list
    int kind;          // platform device kind 1..6
    std::string path;
    std::string serial;
    int family;        // 3, 4, 6, 7, 8, or -1 when unknown
};

// Rebuilds the table from the platform's devices. 0, or -1 with the
// platform's error recorded.
int enumerateControllers();
int controllerCount();

// The family of controller `index`, enumerating first when needed; -1 with
// API error 1 (no controller) or 8 (index beyond the table) recorded.
int controllerFamily(uint8_t index);

// The table entry of controller `index`; null (with the error recorded as
// for controllerFamily) when there is none.
const ControllerEntry* controllerEntry(uint8_t index);

// A controller device opened for one operation and closed when it ends.
class Device {
public:
    // Opens `path`; ok() tells whether it worked (the OS error is not
    // recorded: callers report their own error).
    explicit Device(const std::string& path);
    // Closes the handle; a failure records an OS error.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool ok() const { return open_; }
    DeviceHandle handle() const { return handle_; }
    const std::string& path() const { return path_; }
    uint32_t openError() const { return openError_; }

private:
    std::string path_;
    DeviceHandle handle_ = 0;
    bool open_ = false;
    uint32_t openError_ = 0;
};

// The family of the controller named in `id`, as api_get_controller_family
// gives it: 0, or -1 with its error.
int controllerFamilyOf(uint64_t id, Family& family);

// Resolves the controller named in byte 1 of `id` for an operation offered
// to `families`: its family, or -1 with API error 1, 8 or 2 ("Feature not
// supported") recorded. Starts a fresh request for the record.
int dispatchFamily(uint64_t id, unsigned families);
