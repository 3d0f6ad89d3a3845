// Finding the controllers and their disks with the Setup API, and the
// operating system's side of a unit's disk.
#include "platform/windows/windows_devices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "platform/bytes.h"
#include "platform/driver_interface.h"

namespace win {

namespace {

// A hardware id prefix and the controller kind that deviceKind reports for it.
struct HardwareId {
    const char* prefix;
    int kind;
};

// The maker's PCI hardware ids: the first 21 characters of an instance id.
constexpr HardwareId kHardwareIds[] = {
    {"PCI\\VEN_1D7E&DEV_1001", 1}, {"PCI\\VEN_1D7E&DEV_1002", 2}, {"PCI\\VEN_1D7E&DEV_1003", 3},
    {"PCI\\VEN_1D7E&DEV_1004", 4}, {"PCI\\VEN_1D7E&DEV_1005", 5}, {"PCI\\VEN_1D7E&DEV_1010", 6},
};
// The length of each prefix above, so only the prefix is compared and any suffix of the instance
// id is ignored.
constexpr size_t kHardwareIdLength = 21;

constexpr uint32_t kDriverInfoTimeout = 60;
// The driver's ordinalValid field must be at least this value before askOrdinal trusts the
// ordinal.
constexpr uint16_t kOrdinalValidFrom = 2;
// The device type returned by the device number request that marks a disk.
constexpr uint32_t kFileDeviceDisk = 7;
// The SCSI address answer is 8 bytes, and the target id is its byte at offset 6.
constexpr size_t kScsiAddressSize = 8;
constexpr size_t kScsiAddressTarget = 6;
// The device number answer: the device type at offset 0, the device number at offset 4, then the
// partition number.
constexpr size_t kDeviceNumberSize = 12;
// An 8-byte header and then 24-byte extents, each starting with its disk number: 8 + 11 × 24 =
// 272, so up to 11 extents fit.
constexpr size_t kDiskExtentsSize = 272;
constexpr size_t kDiskExtentsFirst = 8;
constexpr size_t kDiskExtentSize = 24;
// lockVolumes gives up with kDeviceTooManyVolumes rather than keep more than this many volume
// handles locked at once.
constexpr size_t kMaxLockedVolumes = 50;
// The upper bound on LUN ordinals that removeDiskNodes walks at one target.
constexpr int kMaxLunOrdinals = 253;
constexpr uint32_t kInstallNeedRestart = 0x80;
constexpr uint32_t kInstallNeedReboot = 0x100;
// writeCacheKey joins these as Enum\<instance id>\Device Parameters\Disk below HKEY_LOCAL_MACHINE.
constexpr const char* kEnumKey = "SYSTEM\\CurrentControlSet\\Enum";
constexpr const char* kDiskParameters = "Device Parameters\\Disk";
constexpr const char* kWriteCacheValue = "UserWriteCacheSetting";

// Text shorter than length never matches. Each character goes through unsigned char before
// toupper, which takes only unsigned char values or EOF.
bool sameIgnoringCase(const std::string& text, const char* prefix, size_t length) {
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Closes a Setup API set when the scope ends.
class DeviceSet {
public:
    // The set is created here; when creation fails it holds kInvalidHandle, so callers must check
    // valid.
    DeviceSet(Win32Api& api, const Guid& interfaceClass) : api_(api), set_(api.getClassDevs(interfaceClass)) {}
    // Only a real set is destroyed; a failed one is left alone.
    ~DeviceSet() {
        if (valid()) api_.destroyDeviceInfoList(set_);
    }
    // Copying is deleted so each set is destroyed exactly once.
    DeviceSet(const DeviceSet&) = delete;
    DeviceSet& operator=(const DeviceSet&) = delete;
    bool valid() const { return set_ != kInvalidHandle; }
    Handle get() const { return set_; }

private:
    Win32Api& api_;
    Handle set_;
};

// One control request with a fixed answer size; false when the call fails
// or the answer is shorter than `need`.
bool askDevice(Win32Api& api, const std::string& path, uint32_t access, uint32_t share, uint32_t code,
               uint8_t* answer, uint32_t size, uint32_t need) {
    // Each request opens its own handle, and the handle is closed whether or not the request
    // succeeds.
    Handle h = api.createFile(path, access, share);
    if (h == kInvalidHandle) return false;
    uint32_t returned = 0;
    // Requiring returned >= need rejects short answers, so callers may read every byte up to need.
    bool ok = api.deviceIoControl(h, code, nullptr, 0, answer, size, returned) && returned >= need;
    api.closeHandle(h);
    return ok;
}

}  // namespace

// The first prefix that matches the start of the id decides the kind; 0 means the device is not
// one of these controllers, and appendControllers skips it.
int deviceKind(const std::string& instanceId) {
    for (const auto& id : kHardwareIds)
        if (sameIgnoringCase(instanceId, id.prefix, kHardwareIdLength)) return id.kind;
    return 0;
}

// Indices at or beyond kAddressableControllers are unreachable even when more controllers were
// found.
const Controller* DeviceList::controller(int index) const {
    if (index < 0 || index >= kAddressableControllers || index >= count()) return nullptr;
    return &controllers_[static_cast<size_t>(index)];
}

int DeviceList::kind(int index) const {
    const Controller* c = controller(index);
    return c ? c->kind : 0;
}

std::string DeviceList::path(int index) const {
    const Controller* c = controller(index);
    return c ? c->path : std::string();
}

// A linear search; ordinal 0 is the first disk found at that target.
const Disk* DeviceList::disk(const Controller& c, int target, int lunOrdinal) const {
    for (const Disk& d : c.disks)
        if (d.target == target && d.lunOrdinal == lunOrdinal) return &d;
    return nullptr;
}

// The adapter set is scoped so it is destroyed before the disk set is opened. A missing adapter
// set fails the whole call; a missing disk set leaves controllers without disks and still
// succeeds. Allocation failures anywhere below become kDeviceOutOfMemory.
int DeviceList::enumerate() {
    controllers_.clear();
    try {
        {
            DeviceSet adapters(api_, kStorageAdapterInterface);
            if (!adapters.valid()) return kDeviceSetupFailed;
            appendControllers(adapters.get());
        }
        DeviceSet disks(api_, kDiskInterface);
        if (disks.valid()) appendDisks(disks.get());
    } catch (const std::bad_alloc&) {
        return kDeviceOutOfMemory;
    }
    return kDeviceOk;
}

// A detail failure ends the enumeration, while a missing instance id or an unknown kind skips only
// that device.
void DeviceList::appendControllers(Handle set) {
    // Ordinals are collected while every device so far has answered; the
    // first silent one leaves the whole list in Setup API order.
    bool allAnswered = true;
    InterfaceData data;
    for (uint32_t index = 0; api_.enumDeviceInterfaces(set, kStorageAdapterInterface, index, data); ++index) {
        Controller c;
        DeviceInfo device;
        if (!api_.getDeviceInterfaceDetail(set, data, c.path, device)) break;
        if (!api_.getDeviceInstanceId(set, device, c.instanceId)) continue;
        c.kind = deviceKind(c.instanceId);
        if (c.kind == 0) continue;
        c.node = device.devInst;
        if (!api_.getUiNumber(set, device, c.uiNumber)) c.uiNumber = 0xFFFFFFFF;
        // After the first controller that gives no ordinal, later ones are no longer asked.
        if (allAnswered) allAnswered = askOrdinal(c);
        controllers_.push_back(std::move(c));
    }
    // The stable sort keeps Setup API order among equal ordinals. For example, ordinals 2, 0, 1
    // become 0, 1, 2; if any controller failed to answer, enumeration order stands.
    if (allAnswered)
        std::stable_sort(controllers_.begin(), controllers_.end(),
                         [](const Controller& a, const Controller& b) { return a.ordinal < b.ordinal; });
}

// The driver information request: the driver's ordinal of this controller.
bool DeviceList::askOrdinal(Controller& c) {
    // One buffer holds the header and the driver info block; the request sends it and the answer
    // is written back into it.
    uint8_t buffer[kHeaderSize + sizeof(DriverInfoBlock)] = {};
    MiniportHeader header{};
    header.headerLength = kHeaderSize;
    std::memcpy(header.signature, kNewerSignature, sizeof header.signature);
    header.timeout = kDriverInfoTimeout;
    header.controlCode = kControlDriverInfo;
    header.length = sizeof(DriverInfoBlock);
    std::memcpy(buffer, &header, sizeof header);

    // Opened read-write with read and write sharing; any failure to open or ask counts as an
    // unanswered controller.
    Handle h = api_.createFile(c.path, kGenericRead | kGenericWrite, kShareRead | kShareWrite);
    if (h == kInvalidHandle) return false;
    uint32_t returned = 0;
    bool ok = api_.deviceIoControl(h, kIoctlScsiMiniport, buffer, sizeof buffer, buffer, sizeof buffer, returned);
    api_.closeHandle(h);
    if (!ok) return false;
    DriverInfoBlock info;
    std::memcpy(&info, buffer + kHeaderSize, sizeof info);
    if (info.ordinalValid < kOrdinalValidFrom) return false;
    c.ordinal = info.ordinal;
    return true;
}

// A disk is kept only if it has a SCSI address, a parent that is one of the found controllers, and
// a device number of disk type. A failure at any step skips just that disk.
void DeviceList::appendDisks(Handle set) {
    InterfaceData data;
    for (uint32_t index = 0; api_.enumDeviceInterfaces(set, kDiskInterface, index, data); ++index) {
        Disk d;
        DeviceInfo device;
        if (!api_.getDeviceInterfaceDetail(set, data, d.path, device)) continue;
        uint8_t address[kScsiAddressSize] = {};
        if (!askDevice(api_, d.path, kGenericRead, kShareRead, kIoctlScsiGetAddress, address, sizeof address,
                       kScsiAddressSize))
            continue;
        d.target = address[kScsiAddressTarget];
        DevInst parent = 0;
        if (!api_.getParent(device.devInst, parent)) continue;
        auto owner = std::find_if(controllers_.begin(), controllers_.end(),
                                  [&](const Controller& c) { return c.node == parent; });
        if (owner == controllers_.end()) continue;
        uint8_t number[kDeviceNumberSize] = {};
        if (!askDevice(api_, d.path, kGenericRead, kShareRead, kIoctlStorageGetDeviceNumber, number, sizeof number,
                       kDeviceNumberSize) ||
            ByteView(number, sizeof number).u32(0) != kFileDeviceDisk)
            continue;
        d.deviceNumber = ByteView(number, sizeof number).u32(4);
        api_.getDeviceInstanceId(set, device, d.instanceId);
        d.node = device.devInst;
        // The ordinal counts disks already seen at the same target on the same controller; the
        // third disk found at target 4 gets 2.
        d.lunOrdinal = static_cast<int>(std::count_if(owner->disks.begin(), owner->disks.end(),
                                                      [&](const Disk& other) { return other.target == d.target; }));
        // targetCount grows once per distinct target, when its first disk (ordinal 0) appears.
        if (d.lunOrdinal == 0) ++owner->targetCount;
        owner->disks.push_back(std::move(d));
    }
}

// Uses the target's first disk. A key that cannot be opened gives kDeviceNotFound; any non-success
// Win32 code from change gives kDeviceSetupFailed. The key is closed in both cases.
int DeviceList::writeCacheKey(int index, int target, const std::function<long(Handle key)>& change) {
    const Controller* c = controller(index);
    if (!c) return kDeviceNoController;
    const Disk* d = disk(*c, target, 0);
    if (!d) return kDeviceNoDisk;
    std::string name = std::string(kEnumKey) + "\\" + d->instanceId + "\\" + kDiskParameters;
    Handle key = 0;
    if (api_.regOpenKey(name, kKeyRead | kKeyCreateSubKey | kKeySetValue, key) != kErrorSuccess)
        return kDeviceNotFound;
    long result = change(key);
    api_.regCloseKey(key);
    return result == kErrorSuccess ? kDeviceOk : kDeviceSetupFailed;
}

int DeviceList::setWriteCache(int index, int target, uint32_t value) {
    // The key from regCreateKey is closed before returning; the first failing code, create or set,
    // is returned.
    return writeCacheKey(index, target, [&](Handle key) {
        Handle created = 0;
        long result = api_.regCreateKey(key, created);
        if (result != kErrorSuccess) return result;
        result = api_.regSetDword(created, kWriteCacheValue, value);
        api_.regCloseKey(created);
        return result;
    });
}

int DeviceList::deleteWriteCache(int index, int target) {
    return writeCacheKey(index, target, [&](Handle key) {
        long result = api_.regDeleteValue(key, kWriteCacheValue);
        // A missing value counts as deleted, so repeating the delete still succeeds.
        return result == kErrorFileNotFound ? kErrorSuccess : result;  // nothing to delete
    });
}

// Removes ordinals 0, 1, 2 and onward until the first gap. No disk at ordinal 0 is kDeviceNoDisk.
// A restart request is remembered while the walk goes on; any other error stops it, leaving
// earlier disks already removed.
int DeviceList::removeDiskNodes(int index, int target) {
    const Controller* c = controller(index);
    if (!c) return kDeviceNoController;
    bool restart = false;
    for (int lun = 0; lun < kMaxLunOrdinals; ++lun) {
        const Disk* d = disk(*c, target, lun);
        if (!d) {
            if (lun == 0) return kDeviceNoDisk;
            break;
        }
        int result = removeDisk(*d);
        if (result == kDeviceRestartNeeded) restart = true;
        else if (result != kDeviceOk) return result;
    }
    return restart ? kDeviceRestartNeeded : kDeviceOk;
}

// Unlock failures are ignored; every handle is closed and the list emptied, so a handle is never
// released twice.
void DeviceList::unlockVolumes(std::vector<Handle>& locked) {
    for (Handle h : locked) {
        uint32_t returned = 0;
        api_.deviceIoControl(h, kFsctlUnlockVolume, nullptr, 0, nullptr, 0, returned);
        api_.closeHandle(h);
    }
    locked.clear();
}

// Locks and dismounts every volume with an extent on the disk; their
// handles stay open in `locked`. On failure nothing stays locked.
int DeviceList::lockVolumes(const Disk& d, std::vector<Handle>& locked) {
    // A volume counts as on the disk when any of its extents names the disk's device number.
    // Volumes that cannot be opened or queried are skipped.
    DeviceSet volumes(api_, kVolumeInterface);
    if (!volumes.valid()) return kDeviceSetupFailed;
    InterfaceData data;
    for (uint32_t index = 0; api_.enumDeviceInterfaces(volumes.get(), kVolumeInterface, index, data); ++index) {
        std::string path;
        DeviceInfo device;
        if (!api_.getDeviceInterfaceDetail(volumes.get(), data, path, device)) continue;
        Handle h = api_.createFile(path, kGenericRead | kGenericWrite, kShareRead | kShareWrite);
        if (h == kInvalidHandle) continue;
        uint8_t extents[kDiskExtentsSize] = {};
        uint32_t returned = 0;
        bool onDisk = false;
        if (api_.deviceIoControl(h, kIoctlVolumeGetDiskExtents, nullptr, 0, extents, sizeof extents, returned)) {
            ByteView answer(extents, sizeof extents);
            uint32_t n = answer.u32(0);
            // The loop trusts the reported count only as far as the answer buffer holds whole
            // extents.
            for (uint32_t i = 0; i < n && answer.fits(kDiskExtentsFirst + i * kDiskExtentSize, kDiskExtentSize); ++i)
                if (answer.u32(kDiskExtentsFirst + i * kDiskExtentSize) == d.deviceNumber) onDisk = true;
        }
        if (!onDisk) {
            api_.closeHandle(h);
            continue;
        }
        // Checked before locking, so at most kMaxLockedVolumes volumes are locked, and everything
        // already locked is released first.
        if (locked.size() == kMaxLockedVolumes) {
            api_.closeHandle(h);
            unlockVolumes(locked);
            return kDeviceTooManyVolumes;
        }
        if (!api_.deviceIoControl(h, kFsctlLockVolume, nullptr, 0, nullptr, 0, returned)) {
            api_.closeHandle(h);
            unlockVolumes(locked);
            return kDeviceVolumeLocked;
        }
        // The dismount result is not checked; the volume stays locked and its handle stays open.
        api_.deviceIoControl(h, kFsctlDismountVolume, nullptr, 0, nullptr, 0, returned);
        locked.push_back(h);
    }
    return kDeviceOk;
}

// Volumes are locked first, and the device is then matched by node in a fresh disk set. The
// volumes are released before the remove parameters and installer run on that set.
int DeviceList::removeDisk(const Disk& d) {
    std::vector<Handle> locked;
    int result = lockVolumes(d, locked);
    if (result != kDeviceOk) return result;
    DeviceSet disks(api_, kDiskInterface);
    if (!disks.valid()) {
        unlockVolumes(locked);
        return kDeviceSetupFailed;
    }
    DeviceInfo device;
    bool found = false;
    for (uint32_t index = 0; !found && api_.enumDeviceInfo(disks.get(), index, device); ++index)
        found = device.devInst == d.node;
    unlockVolumes(locked);
    if (!found) return kDeviceNotFound;
    if (!api_.setRemoveInstallParams(disks.get(), device) || !api_.callRemoveInstaller(disks.get(), device))
        return kDeviceSetupFailed;
    uint32_t flags = 0;
    // Either flag turns a successful removal into kDeviceRestartNeeded; if the flags cannot be
    // read, the result is kDeviceOk.
    if (api_.getInstallFlags(disks.get(), device, flags) && (flags & (kInstallNeedRestart | kInstallNeedReboot)))
        return kDeviceRestartNeeded;
    return kDeviceOk;
}

}  // namespace win
