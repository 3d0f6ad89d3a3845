// The controllers' devices and their disks as Windows lists them: finding
// them with the Setup API, putting them in the driver's order, and the
// operating system's side of a unit's disk (its write-cache value, taking
// its device node away).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/win32_api.h"

namespace win {

// The results of the device operations.
enum DeviceResult : int {
    kDeviceOk = 0,
    kDeviceSetupFailed = 1,      // a Setup API set or the class installer failed
    kDeviceNotFound = 2,         // registry key or device node not found
    kDeviceNoController = 3,     // list index outside 0..7 or beyond the list
    kDeviceNoDisk = 5,           // no disk with the target id (LUN ordinal 0)
    kDeviceOutOfMemory = 6,
    kDeviceVolumeLocked = 7,     // a volume on the disk cannot be locked
    kDeviceTooManyVolumes = 8,   // more than 50 volumes to lock
    kDeviceRestartNeeded = 9,    // removed, but Windows asks for a restart
};

// Only this many list entries are addressable.
inline constexpr int kAddressableControllers = 8;

struct Disk {
    std::string path;
    std::string instanceId;
    DevInst node = 0;
    uint32_t deviceNumber = 0;
    int target = 0;     // the SCSI target id: the unit number
    int lunOrdinal = 0; // earlier disks of the controller with the same target
};

struct Controller {
    int kind = 0;
    std::string path;
    std::string instanceId;
    DevInst node = 0;
    uint32_t uiNumber = 0xFFFFFFFF;
    uint16_t ordinal = 0;
    std::vector<Disk> disks;
    int targetCount = 0;
};

// The device kind of a device instance id (its PCI hardware id, in any
// case); 0 for a device of another maker or model.
int deviceKind(const std::string& instanceId);

class DeviceList {
public:
    explicit DeviceList(Win32Api& api) : api_(api) {}

    // Rebuilds the list and the disk lists; a result code.
    int enumerate();

    int count() const { return static_cast<int>(controllers_.size()); }
    // 0 and "" for an index that is not addressable.
    int kind(int index) const;
    std::string path(int index) const;
    const std::vector<Controller>& controllers() const { return controllers_; }

    int setWriteCache(int index, int target, uint32_t value);
    int deleteWriteCache(int index, int target);
    // Takes away every disk device node of `target` on controller `index`.
    int removeDiskNodes(int index, int target);

private:
    const Controller* controller(int index) const;
    const Disk* disk(const Controller& c, int target, int lunOrdinal) const;
    void appendControllers(Handle set);
    bool askOrdinal(Controller& c);
    void appendDisks(Handle set);
    int writeCacheKey(int index, int target, const std::function<long(Handle key)>& change);
    int removeDisk(const Disk& disk);
    int lockVolumes(const Disk& disk, std::vector<Handle>& locked);
    void unlockVolumes(std::vector<Handle>& locked);

    Win32Api& api_;
    std::vector<Controller> controllers_;
};

}  // namespace win
