// A recording fake of the Win32 seam: a machine made of adapters, disks and
// volumes, and the list of the calls that change something.
#pragma once

#include <map>
#include <new>
#include <string>
#include <vector>

#include "platform/driver_interface.h"
#include "platform/windows/win32_api.h"

// With answers false, the miniport request on this adapter fails before any field is written.
struct FakeAdapter {
    std::string instanceId;
    win::DevInst node;
    bool answers = true;        // to the driver information request
    uint16_t ordinalValid = 2;
    uint16_t ordinal = 0;
};

// target is reported through the SCSI address request. parent is what getParent returns for this
// node.
struct FakeDisk {
    std::string instanceId;
    win::DevInst node;
    win::DevInst parent;
    int target;
    uint32_t deviceNumber;
};

struct FakeVolume {
    std::vector<uint32_t> diskNumbers;
    bool lockable = true;
};

// Device sets are the three constant handles 1 to 3. File handles are 1-based positions in open_,
// so the two kinds of handle may share a value. A handle is never reused, even after closeHandle.
class FakeWin32 : public win::Win32Api {
public:
    std::vector<FakeAdapter> adapters;
    std::vector<FakeDisk> disks;
    std::vector<FakeVolume> volumes;
    std::vector<std::string> calls;  // what changed the machine, in order
    std::map<std::string, long> registryOpen;  // key -> result (absent: success)
    long deleteResult = win::kErrorSuccess;
    // The removal is recorded first, then reported as failed.
    bool installerFails = false;
    uint32_t installFlags = 0;
    // Set before getDeviceInstanceId to make that call throw std::bad_alloc instead of answering.
    bool outOfMemory = false;
    // When false, enumDeviceInfo finds no disk at any index.
    bool removeFindsNode = true;

    // Shell and system.
    bool appDataOk = true;
    std::string appData = "C:\\ProgramData";
    int createResult = 0;
    win::OsVersion version;
    bool versionOk = true;
    int architecture = 0;
    bool hasProductInfo = true;
    uint32_t product = 0;
    int r2 = 0;

    win::Handle getClassDevs(const win::Guid& g) override { return classOf(g); }
    // An index past the set's size ends the enumeration. reserved carries the index into the
    // detail and instance-id calls.
    bool enumDeviceInterfaces(win::Handle set, const win::Guid&, uint32_t index, win::InterfaceData& data) override {
        if (index >= countOf(set)) return false;
        data.reserved = index;
        return true;
    }
    bool getDeviceInterfaceDetail(win::Handle set, const win::InterfaceData& data, std::string& path,
                                  win::DeviceInfo& device) override {
        path = pathOf(set, static_cast<size_t>(data.reserved));
        device.devInst = nodeOf(set, static_cast<size_t>(data.reserved));
        device.reserved = data.reserved;
        return true;
    }
    bool getDeviceInstanceId(win::Handle set, const win::DeviceInfo& device, std::string& id) override {
        if (outOfMemory) throw std::bad_alloc();
        size_t i = static_cast<size_t>(device.reserved);
        // Any set other than adapters reads the disks list.
        id = set == kAdapters ? adapters[i].instanceId : disks[i].instanceId;
        return true;
    }
    bool getUiNumber(win::Handle, const win::DeviceInfo&, uint32_t& n) override {
        n = 0;
        return true;
    }
    bool enumDeviceInfo(win::Handle set, uint32_t index, win::DeviceInfo& device) override {
        // Only the disk set can be enumerated this way. Adapters and volumes answer false at every
        // index.
        if (set != kDisks || index >= disks.size() || !removeFindsNode) return false;
        device.devInst = disks[index].node;
        return true;
    }
    bool setRemoveInstallParams(win::Handle, const win::DeviceInfo& d) override {
        calls.push_back("remove params " + std::to_string(d.devInst));
        return true;
    }
    bool callRemoveInstaller(win::Handle, const win::DeviceInfo& d) override {
        calls.push_back("remove " + std::to_string(d.devInst));
        return !installerFails;
    }
    bool getInstallFlags(win::Handle, const win::DeviceInfo&, uint32_t& flags) override {
        flags = installFlags;
        return true;
    }
    void destroyDeviceInfoList(win::Handle) override {}
    bool getParent(win::DevInst child, win::DevInst& parent) override {
        // The last disk whose node matches sets the parent. With no match, parent is left as it
        // was, yet the call still succeeds.
        for (const auto& d : disks)
            if (d.node == child) parent = d.parent;
        return true;
    }

    win::Handle createFile(const std::string& path, uint32_t, uint32_t) override {
        open_.push_back(path);
        // The handle is the new size of open_, so the first file opened is handle 1.
        return static_cast<win::Handle>(open_.size());
    }
    bool deviceIoControl(win::Handle h, uint32_t code, const void*, uint32_t, void* out, uint32_t outSize,
                         uint32_t& returned) override;
    bool closeHandle(win::Handle h) override {
        // Only volume handles are recorded on close, the step that follows lock, dismount and
        // unlock.
        if (pathOfHandle(h).rfind("vol", 0) == 0) calls.push_back("close " + pathOfHandle(h));
        return true;
    }
    // 5 is the one code formatMessage has a text for.
    uint32_t getLastError() override { return 5; }

    long regOpenKey(const std::string& key, uint32_t, win::Handle& h) override {
        calls.push_back("open " + key);
        h = 100;
        // Keys absent from registryOpen succeed. Each open is recorded before the result is looked
        // up.
        return registryOpen.count(key) ? registryOpen[key] : win::kErrorSuccess;
    }
    long regCreateKey(win::Handle, win::Handle& h) override {
        h = 101;
        return win::kErrorSuccess;
    }
    long regSetDword(win::Handle, const std::string& name, uint32_t value) override {
        calls.push_back("set " + name + "=" + std::to_string(value));
        return win::kErrorSuccess;
    }
    long regDeleteValue(win::Handle, const std::string& name) override {
        calls.push_back("delete " + name);
        return deleteResult;
    }
    void regCloseKey(win::Handle) override {}

    bool commonAppDataFolder(std::string& path) override {
        path = appData;
        return appDataOk;
    }
    std::string windowsDirectory() override { return "D:\\WINDOWS"; }
    // Keeps the first three characters, so "C:\ProgramData" becomes "C:\".
    std::string pathStripToRoot(const std::string& path) override { return path.substr(0, 3); }
    std::string pathAppend(const std::string& path, const std::string& more) override {
        // A separator is added only when the path does not already end in a backslash.
        return path + (path.back() == '\\' ? "" : "\\") + more;
    }
    int createDirectory(const std::string& path) override {
        calls.push_back("mkdir " + path);
        return createResult;
    }
    bool computerName(bool fullyQualified, std::string& name) override {
        name = fullyQualified ? "box.example.com" : "box";
        return true;
    }
    bool versionEx(win::OsVersion& v) override {
        v = version;
        return versionOk;
    }
    int processorArchitecture() override { return architecture; }
    bool productInfo(const win::OsVersion&, uint32_t& type) override {
        type = product;
        return hasProductInfo;
    }
    int serverR2() override { return r2; }
    bool isUserAnAdmin() override { return true; }
    std::string formatMessage(uint32_t code) override { return code == 5 ? "Access is denied.\r\n" : ""; }

    static std::string adapterPath(size_t i) { return "adapter" + std::to_string(i); }
    static std::string diskPath(size_t i) { return "disk" + std::to_string(i); }
    static std::string volumePath(size_t i) { return "vol" + std::to_string(i); }

private:
    static constexpr win::Handle kAdapters = 1, kDisks = 2, kVolumes = 3;
    static win::Handle classOf(const win::Guid& g) {
        if (g.data1 == win::kStorageAdapterInterface.data1) return kAdapters;
        // Disks are matched on data1 together with the first byte of data4. Any GUID that is
        // neither the adapter nor the disk interface is treated as the volume set.
        return g.data4[0] == 0x94 && g.data1 == win::kDiskInterface.data1 ? kDisks : kVolumes;
    }
    size_t countOf(win::Handle set) const {
        return set == kAdapters ? adapters.size() : set == kDisks ? disks.size() : volumes.size();
    }
    std::string pathOf(win::Handle set, size_t i) const {
        return set == kAdapters ? adapterPath(i) : set == kDisks ? diskPath(i) : volumePath(i);
    }
    win::DevInst nodeOf(win::Handle set, size_t i) const {
        return set == kAdapters ? adapters[i].node : set == kDisks ? disks[i].node : 0;
    }
    // Handles start at 1, so the handle minus one is its index in open_.
    std::string pathOfHandle(win::Handle h) const { return open_[static_cast<size_t>(h) - 1]; }
    size_t indexIn(const std::string& path, const char* prefix) const {
        // The number after the prefix is the index into the list, for example "disk3" → 3.
        return std::stoul(path.substr(std::string(prefix).size()));
    }

    std::vector<std::string> open_;
};
