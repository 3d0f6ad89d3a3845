// The Windows layer's device list against a fake machine: hardware ids,
// the addressable entries, the driver's order, disks and their LUN
// ordinals, the write-cache value and the removal of disk device nodes.
#include <gtest/gtest.h>

#include "fake_win32.h"
#include "platform/windows/windows_devices.h"

namespace {

using win::DeviceList;

// An instance id for vendor 1D7E, device 1003, with a subsystem suffix; deviceKind maps it to kind
// 3, so every adapter built from it is a listed controller.
constexpr const char* kKind3 = "PCI\\VEN_1D7E&DEV_1003&SUBSYS_00000000\\4&1";

// Devices 1001 to 1005 give kinds 1 to 5 and 1010 gives 6, while 1006, another vendor and a
// truncated id give 0; the lower-case row shows case is ignored, and a trailing "&SUBSYS_",
// "&REV_01" or "\3&11" part does not change the kind.
TEST(WindowsDeviceKind, HardwareIdsInAnyCase) {
    struct Row {
        const char* instanceId;
        int kind;
    };
    const Row rows[] = {
        {"PCI\\VEN_1D7E&DEV_1001\\3&11", 1},
        {"PCI\\VEN_1D7E&DEV_1002", 2},
        {"pci\\ven_1d7e&dev_1003&subsys_1", 3},
        {"PCI\\VEN_1D7E&DEV_1004&REV_01", 4},
        {"PCI\\VEN_1D7E&DEV_1005", 5},
        {"PCI\\VEN_1D7E&DEV_1010", 6},
        {"PCI\\VEN_1D7E&DEV_1006", 0},
        {"PCI\\VEN_8086&DEV_1003", 0},
        {"PCI\\VEN_1D7E&DEV_100", 0},  // shorter than a hardware id
        {"", 0},
    };
    // Each mismatch is reported with the instance id that produced it.
    for (const Row& row : rows) EXPECT_EQ(row.kind, win::deviceKind(row.instanceId)) << row.instanceId;
}

TEST(WindowsDevices, OtherDevicesAreLeftOut) {
    FakeWin32 api;
    // The adapter of another vendor is dropped, so the kept adapter sits at list position 0 while
    // its path is the fake's path for its second adapter.
    api.adapters = {{"PCI\\VEN_8086&DEV_2922", 10}, {kKind3, 11}};
    DeviceList list(api);
    EXPECT_EQ(win::kDeviceOk, list.enumerate());
    ASSERT_EQ(1, list.count());
    EXPECT_EQ(3, list.kind(0));
    EXPECT_EQ(FakeWin32::adapterPath(1), list.path(0));
}

// All nine adapters are counted, but only positions 0 to 7 answer; position 8 gives kind 0 and an
// empty path, and both it and -1 give kDeviceNoController.
TEST(WindowsDevices, OnlyEightEntriesAreAddressable) {
    FakeWin32 api;
    // Ordinals 0 to 8 match the Setup API order, so the list keeps that order and position 7 is
    // adapter 7.
    for (uint32_t i = 0; i < 9; ++i) api.adapters.push_back({kKind3, 10 + i, true, 2, static_cast<uint16_t>(i)});
    DeviceList list(api);
    list.enumerate();
    EXPECT_EQ(9, list.count());
    EXPECT_EQ(3, list.kind(7));
    EXPECT_EQ(FakeWin32::adapterPath(7), list.path(7));
    EXPECT_EQ(0, list.kind(8));
    EXPECT_EQ("", list.path(8));
    EXPECT_EQ(win::kDeviceNoController, list.setWriteCache(8, 0, 1));
    EXPECT_EQ(win::kDeviceNoController, list.removeDiskNodes(-1, 0));
}

// Ordinals by adapter, in Setup API order, and the order the list takes.
TEST(WindowsDevices, DriverOrdinalsOrderTheList) {
    // The fields after the id and node are, as the row labels tell, whether the device answers, a
    // validity value (2 here, 1 counts as not valid) and its ordinal.
    struct Row {
        const char* what;
        std::vector<FakeAdapter> adapters;
        std::vector<win::DevInst> order;
    };
    // Example: ordinals 3, 1, 2 on nodes 1, 2, 3 sort to 2, 3, 1; ties keep their Setup API order,
    // so 5, 0, 5 gives 2, 1, 3; one silent or invalid device leaves the whole list in Setup API
    // order.
    const Row rows[] = {
        {"all answer: by ordinal", {{kKind3, 1, true, 2, 3}, {kKind3, 2, true, 2, 1}, {kKind3, 3, true, 2, 2}}, {2, 3, 1}},
        {"equal ordinals keep their order", {{kKind3, 1, true, 2, 5}, {kKind3, 2, true, 2, 0}, {kKind3, 3, true, 2, 5}}, {2, 1, 3}},
        {"a silent device: Setup API order", {{kKind3, 1, true, 2, 3}, {kKind3, 2, false, 2, 1}, {kKind3, 3, true, 2, 2}}, {1, 2, 3}},
        {"an ordinal not valid counts as silent", {{kKind3, 1, true, 2, 3}, {kKind3, 2, true, 1, 1}}, {1, 2}},
    };
    for (const Row& row : rows) {
        FakeWin32 api;
        api.adapters = row.adapters;
        DeviceList list(api);
        list.enumerate();
        std::vector<win::DevInst> order;
        // The order is read back from each controller's device node.
        for (const auto& c : list.controllers()) order.push_back(c.node);
        EXPECT_EQ(row.order, order) << row.what;
    }
}

// One controller (node 1) with its disks; another controller's disk (node
// 2) and a disk of no listed controller are left out.
class WindowsDisks : public ::testing::Test {
protected:
    void SetUp() override {
        // Node 1 is kind 3 and node 2 is kind 4, so the list holds two controllers, node 1 first.
        api.adapters = {{kKind3, 1}, {"PCI\\VEN_1D7E&DEV_1004", 2}};
        // Fields: instance id, device node, parent adapter node, target, device number; node 1
        // gets DISK0, DISK1 and DISK3, node 2 gets DISK2, and parent 99 matches no adapter.
        api.disks = {
            {"SCSI\\DISK0", 21, 1, 0, 4},
            {"SCSI\\DISK1", 22, 1, 2, 5},
            {"SCSI\\DISK2", 23, 2, 2, 6},
            {"SCSI\\DISK3", 24, 1, 2, 7},
            {"SCSI\\DISK4", 25, 99, 0, 8},
        };
        // A fatal failure here keeps gtest from running the test body.
        ASSERT_EQ(win::kDeviceOk, list.enumerate());
    }
    // The registry key the fake records an "open " call for, built from a disk's instance id.
    std::string key(const char* id) { return std::string("SYSTEM\\CurrentControlSet\\Enum\\") + id + "\\Device Parameters\\Disk"; }

    // api is declared before list, and members are built in declaration order, so it exists when
    // list{api} is constructed.
    FakeWin32 api;
    DeviceList list{api};
};

TEST_F(WindowsDisks, TwoDisksWithOneTargetGetLunOrdinals) {
    // DISK1 and DISK3 share target 2, so they take LUN ordinals 0 and 1 in list order; targets 0
    // and 2 make targetCount 2.
    const auto& disks = list.controllers()[0].disks;
    ASSERT_EQ(3u, disks.size());
    EXPECT_EQ(0, disks[1].lunOrdinal);
    EXPECT_EQ(2, disks[2].target);
    EXPECT_EQ(1, disks[2].lunOrdinal);
    EXPECT_EQ(7u, disks[2].deviceNumber);
    EXPECT_EQ(2, list.controllers()[0].targetCount);
    EXPECT_EQ(1u, list.controllers()[1].disks.size());
}

// Both calls open only DISK1's key, the first disk of target 2, and never DISK3's.
TEST_F(WindowsDisks, WriteCacheValueTouchesTheFirstDiskOfTheTarget) {
    EXPECT_EQ(win::kDeviceOk, list.deleteWriteCache(0, 2));
    EXPECT_EQ(win::kDeviceOk, list.setWriteCache(0, 2, 1));
    std::vector<std::string> expected = {"open " + key("SCSI\\DISK1"), "delete UserWriteCacheSetting",
                                         "open " + key("SCSI\\DISK1"), "set UserWriteCacheSetting=1"};
    EXPECT_EQ(expected, api.calls);
}

TEST_F(WindowsDisks, WriteCacheResults) {
    // Target 1 has no disk on controller 0.
    EXPECT_EQ(win::kDeviceNoDisk, list.setWriteCache(0, 1, 1));
    // A delete that finds no value counts as success; any other failure, as 5, gives
    // kDeviceSetupFailed.
    api.deleteResult = win::kErrorFileNotFound;  // no value: nothing to delete
    EXPECT_EQ(win::kDeviceOk, list.deleteWriteCache(0, 0));
    api.deleteResult = 5;
    EXPECT_EQ(win::kDeviceSetupFailed, list.deleteWriteCache(0, 0));
    // A key that cannot be opened because it is missing gives kDeviceNotFound.
    api.registryOpen[key("SCSI\\DISK0")] = win::kErrorFileNotFound;
    EXPECT_EQ(win::kDeviceNotFound, list.setWriteCache(0, 0, 0));
}

TEST_F(WindowsDisks, RemovalTakesEveryDiskOfTheTarget) {
    // Every disk of the target still has its parameters and then its node removed; the restart
    // request only changes the result.
    api.installFlags = 0x100;  // the second one asks for a reboot
    EXPECT_EQ(win::kDeviceRestartNeeded, list.removeDiskNodes(0, 2));
    std::vector<std::string> expected = {"remove params 22", "remove 22", "remove params 24", "remove 24"};
    EXPECT_EQ(expected, api.calls);
}

TEST_F(WindowsDisks, VolumeThatCannotBeLockedUnlocksTheOthers) {
    // Each volume lists the device numbers it spans and may refuse its lock; target 0 is DISK0,
    // number 4, so vol1 is only closed, vol3's refusal releases vol0 and vol2 in order, and
    // nothing is removed.
    api.volumes = {{{4}}, {{9}}, {{4, 5}}, {{4}, false}};
    EXPECT_EQ(win::kDeviceVolumeLocked, list.removeDiskNodes(0, 0));
    std::vector<std::string> expected = {"lock vol0",   "dismount vol0", "close vol1", "lock vol2", "dismount vol2",
                                         "lock vol3 refused", "close vol3", "unlock vol0", "close vol0",
                                         "unlock vol2", "close vol2"};
    EXPECT_EQ(expected, api.calls);
}

TEST_F(WindowsDisks, LockedVolumesAreReleasedBeforeTheRemoval) {
    // Volumes are unlocked and closed before node 21's parameters and node are removed.
    api.volumes = {{{4}}};
    EXPECT_EQ(win::kDeviceOk, list.removeDiskNodes(0, 0));
    std::vector<std::string> expected = {"lock vol0", "dismount vol0", "unlock vol0", "close vol0",
                                         "remove params 21", "remove 21"};
    EXPECT_EQ(expected, api.calls);
}

// Every result code of the removal, each from the machine state that gives it.
TEST_F(WindowsDisks, RemovalResultCodes) {
    struct Row {
        const char* what;
        void (*arrange)(FakeWin32&);
        int controller, target, result;
    };
    const Row rows[] = {
        {"removed", [](FakeWin32&) {}, 0, 0, win::kDeviceOk},
        {"class installer fails", [](FakeWin32& a) { a.installerFails = true; }, 0, 0, win::kDeviceSetupFailed},
        {"device node not found", [](FakeWin32& a) { a.removeFindsNode = false; }, 0, 0, win::kDeviceNotFound},
        {"no such controller", [](FakeWin32&) {}, 2, 0, win::kDeviceNoController},
        {"no disk with the target", [](FakeWin32&) {}, 0, 1, win::kDeviceNoDisk},
        {"a volume cannot be locked", [](FakeWin32& a) { a.volumes = {{{4}, false}}; }, 0, 0, win::kDeviceVolumeLocked},
        {"51 volumes", [](FakeWin32& a) { a.volumes.assign(51, FakeVolume{{4}}); }, 0, 0, win::kDeviceTooManyVolumes},
        {"50 volumes", [](FakeWin32& a) { a.volumes.assign(50, FakeVolume{{4}}); }, 0, 0, win::kDeviceOk},
        {"restart", [](FakeWin32& a) { a.installFlags = 0x80; }, 0, 0, win::kDeviceRestartNeeded},
    };
    for (const Row& row : rows) {
        // A copy of the fixture's fake, so each row's changes and calls stay its own.
        FakeWin32 fresh = api;
        row.arrange(fresh);
        DeviceList l(fresh);
        l.enumerate();
        EXPECT_EQ(row.result, l.removeDiskNodes(row.controller, row.target)) << row.what;
        // With 51 volumes the 50 locked before the limit are released; vol49, the last of them, is
        // unlocked exactly once.
        if (row.result == win::kDeviceTooManyVolumes) {
            EXPECT_EQ(std::count(fresh.calls.begin(), fresh.calls.end(), "unlock vol49"), 1) << row.what;
        }
    }
}

TEST(WindowsDevices, EnumerationFailures) {
    FakeWin32 api;
    api.adapters = {{kKind3, 1}};
    // Although an adapter matches, a memory failure leaves the list empty.
    api.outOfMemory = true;
    DeviceList list(api);
    EXPECT_EQ(win::kDeviceOutOfMemory, list.enumerate());
    EXPECT_EQ(0, list.count());
}

}  // namespace
