// Background tasks over the lab's clock, the event queue and its driver
// requests, port scans, the host's side of unit disks and the oldest
// series' commands, all through real requests to the lab driver.
#include "firmware_fixture.h"
#include "platform/platform.h"
#include "platform/sim/lab_os.h"
#include "platform/sim/lab_units.h"

namespace {

using TaskCommands = FirmwareTest;

unsigned percentOf(const UnitElement& e) {
    return (e.progress & kProgressMask) * 100 / 1024;
}

// A RAID-5 of three 1 TB drives (members of 1953124992 blocks) initializes
// in 1000 s at rate 5 and in 5000 s at rate 1.
TEST_F(TaskCommands, InitializeMovesWithTheClockAtTheRebuildRate) {
    struct Case {
        int encodedRate;
        int64_t after;
        uint8_t status;
        unsigned percent;
    } cases[] = {
        {20, 500, kStatusInitializing, 50}, {20, 999, kStatusInitializing, 99}, {20, 1000, kStatusOk, 0},
        {220, 500, kStatusInitializing, 10}, {220, 4999, kStatusInitializing, 99}, {220, 5000, kStatusOk, 0},
    };
    for (const Case& c : cases) {
        LabJson controller = controllerWith(8, 3);
        controller["settings"] = {{"rebuild_rate", c.encodedRate}, {"verify_rate", 220 + 20 - c.encodedRate}};
        useLab(controller);
        Descriptor d = Descriptor().element(3, kTypeRaid5, 7).drives({0, 1, 2});
        ASSERT_EQ(0, command(createBlock(d.bytes.size()), d.bytes).status);
        setClock(kClock + c.after);
        UnitElement e = unitElement(0);
        EXPECT_EQ(c.status, e.status) << c.encodedRate << " after " << c.after;
        EXPECT_EQ(c.percent, percentOf(e)) << c.encodedRate << " after " << c.after;
    }
}

TEST_F(TaskCommands, APausedTaskStaysWhereItIs) {
    LabJson unit = {{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}, {"status", "verifying"},
                    {"percent", 40}, {"since", kClock}, {"paused", true}};
    useLab(controllerWith(8, 3, LabJson::array({unit})));
    setClock(kClock + 100000);
    EXPECT_EQ(40u, percentOf(unitElement(0)));
    // A unit with a fixed percent and no start time keeps it too.
    unit.erase("since");
    unit.erase("paused");
    useLab(controllerWith(8, 3, LabJson::array({unit})));
    setClock(kClock + 100000);
    EXPECT_EQ(40u, percentOf(unitElement(0)));
}

TEST_F(TaskCommands, RebuildOntoADiskUnitWaitsToBeLetRun) {
    LabJson c = controllerWith(8, 4, {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}},
                                      {{"number", 1}, {"type", "disk"}, {"drives", {3}}}});
    c["drives"][1]["removed"] = true;
    c["settings"] = {{"rebuild_rate", 20}};
    useLab(c);
    EXPECT_EQ(kStatusDegraded, unitElement(0).status);
    ASSERT_EQ(0, command(unitBlock(0x09, 0, 1, 0)).status);
    LabJson units = controller()["units"];
    ASSERT_EQ(1u, units.size());
    EXPECT_EQ(LabJson({0, 3, 2}), units[0]["drives"]);
    EXPECT_EQ(true, units[0]["paused"]);
    setClock(kClock + 300);
    EXPECT_EQ(0u, percentOf(unitElement(0)));  // held until let run
    ASSERT_EQ(0, command(unitBlock(0x17, 0, 0x80, 0)).status);
    UnitElement e = unitElement(0);
    EXPECT_EQ(kStatusRebuilding, e.status);
    EXPECT_EQ(1, e.port);  // the replacement's place
    setClock(kClock + 300 + 1000);
    EXPECT_EQ(kStatusOk, unitElement(0).status);
    // The first write after the finish stores it, stamped when it happened.
    ASSERT_EQ(0, command(unitBlock(0x05, 0, 0, 1)).status);
    LabJson events = controller()["events"];
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(LabJson({{"id", 1}, {"time", kClock}, {"code", 0x0B}, {"severity", 3}, {"param", "unit=0"}}), events[0]);
    EXPECT_EQ(LabJson({{"id", 2}, {"time", kClock + 1300}, {"code", 0x05}, {"severity", 3}, {"param", "unit=0"}}), events[1]);
    EXPECT_EQ(0x29, events[2]["code"]);
    EXPECT_FALSE(controller()["units"][0].contains("replacement"));
}

TEST_F(TaskCommands, ARaid10RebuildsTheMirrorThatLostItsDrive) {
    LabJson c = controllerWith(8, 5, {{{"number", 0}, {"type", "raid10"}, {"drives", {0, 1, 2, 3}}},
                                      {{"number", 1}, {"type", "spare"}, {"drives", {4}}}});
    c["drives"][0]["status"] = "device-error";
    useLab(c);
    ASSERT_EQ(0, command(unitBlock(0x09, 0, 1, 0)).status);
    ASSERT_EQ(0, command(unitBlock(0x17, 0, 0x80, 0)).status);
    UnitElement top = unitElement(0);
    EXPECT_EQ(kStatusRebuilding, top.status);
    EXPECT_EQ(0, top.port);  // the first mirror
    EXPECT_EQ(LabJson({4, 1, 2, 3}), controller()["units"][0]["drives"]);
}

// Two rebuilds of a RAID-10 that lost a drive in each mirror: the second
// joins the first, and neither mirror reads OK before the rebuild is done.
TEST_F(TaskCommands, ARaid10RebuildsBothMirrorsThatLostADrive) {
    LabJson c = controllerWith(8, 6, {{{"number", 0}, {"type", "raid10"}, {"drives", {0, 1, 2, 3}}},
                                      {{"number", 1}, {"type", "disk"}, {"drives", {4}}},
                                      {{"number", 2}, {"type", "disk"}, {"drives", {5}}}});
    c["drives"][1]["status"] = "device-error";
    c["drives"][2]["removed"] = true;
    c["settings"] = {{"rebuild_rate", 20}};
    useLab(c);
    ASSERT_EQ(0, command(unitBlock(0x09, 0, 1, 0)).status);
    ASSERT_EQ(0, command(unitBlock(0x17, 0, 0x80, 0)).status);
    EXPECT_EQ(kStatusDegraded, unitElement(0).status);  // the second mirror still misses its drive
    ASSERT_EQ(0, command(unitBlock(0x09, 0, 2, 0)).status);
    ASSERT_EQ(0, command(unitBlock(0x17, 0, 0x80, 0)).status);
    LabJson unit = controller()["units"][0];
    EXPECT_EQ(LabJson({0, 4, 5, 3}), unit["drives"]);
    EXPECT_EQ(LabJson({4, 5}), unit["replacement"]);
    std::vector<UnitElement> e = lab::unitElements(controller(), unit);
    ASSERT_EQ(7u, e.size());
    EXPECT_EQ(kStatusRebuilding, e[0].status);
    EXPECT_EQ(kStatusRebuilding, e[1].status);
    EXPECT_EQ(1, e[1].port);
    EXPECT_EQ(kStatusRebuilding, e[4].status);
    EXPECT_EQ(0, e[4].port);
    setClock(kClock + 1000);
    EXPECT_EQ(kStatusOk, unitElement(0).status);
}

// A rebuild onto a drive of the other interface is refused by the firmware.
TEST_F(TaskCommands, ARebuildKeepsToTheUnitsInterface) {
    LabJson c = controllerWith(7, 4, {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}},
                                      {{"number", 1}, {"type", "disk"}, {"drives", {3}}}});
    c["drives"][0]["status"] = "device-error";
    c["drives"][3]["interface"] = "sas";
    useLab(c);
    Answer a = command(unitBlock(0x09, 0, 1, 0));
    EXPECT_NE(0, a.status);
    EXPECT_EQ(0x012Fu, a.error);
    EXPECT_EQ(2u, controller()["units"].size());
}

// A migration keeps the layout it leaves until it is done: meanwhile the
// unit is a migrating unit over both.
TEST_F(TaskCommands, AMigratingUnitShowsBothLayoutsUntilDone) {
    LabJson c = controllerWith(8, 5, {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2, 3}}, {"stripe_kb", 64}}});
    c["settings"] = {{"rebuild_rate", 20}};
    useLab(c);
    Descriptor d = Descriptor().element(5, kTypeRaid6, 7, 0, 1).element(0, kTypeCompanion).drives({0, 1, 2, 3, 4});
    Answer a = command(reconfigureBlock(0, 0, d.bytes.size()), d.bytes);
    ASSERT_EQ(0, a.status) << std::hex << a.error;
    LabJson unit = controller()["units"][0];
    EXPECT_EQ(LabJson({{"type", "raid5"}, {"drives", {0, 1, 2, 3}}, {"stripe_kb", 64}}), unit["from"]);
    UnitElement top = unitElement(0);
    EXPECT_EQ(kTypeMigrating, top.type);
    EXPECT_EQ(kStatusMigrating, top.status);
    setClock(kClock + 1000);
    top = unitElement(0);
    EXPECT_EQ(kTypeRaid6, top.type);
    EXPECT_EQ(kStatusOk, top.status);
    ASSERT_EQ(0, command(unitBlock(0x05, 0, 0, 1)).status);  // a change stores the finish
    EXPECT_FALSE(controller()["units"][0].contains("from"));
}

TEST_F(TaskCommands, VerifyRunsAtTheVerifyRateAndStops) {
    LabJson c = controllerWith(8, 3, {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}}});
    c["settings"] = {{"verify_rate", 20}, {"rebuild_rate", 220}};
    useLab(c);
    ASSERT_EQ(0, command(unitBlock(0x05, 0, 0, 1)).status);
    setClock(kClock + 250);
    EXPECT_EQ(25u, percentOf(unitElement(0)));
    ASSERT_EQ(0, command(unitBlock(0x05, 0, 0, 0x80)).status);
    EXPECT_EQ(kStatusOk, unitElement(0).status);
    EXPECT_EQ(LabJson({{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}}), controller()["units"][0]);
}

// A RAID-6 that lost one member still verifies; a verify, running or
// paused, gives way to a migration.
TEST_F(TaskCommands, VerifyOnADegradedRaid6AndMigrationOfAVerifyingUnit) {
    LabJson c = controllerWith(8, 8, {{{"number", 0}, {"type", "raid6"}, {"drives", {0, 1, 2, 3, 4}}},
                                      {{"number", 1}, {"type", "raid5"}, {"drives", {5, 6, 7}}}});
    c["units"][1]["status"] = "verifying";
    c["units"][1]["paused"] = true;
    c["drives"][2]["removed"] = true;
    useLab(c);
    ASSERT_EQ(kStatusDegraded, unitElement(0).status);
    EXPECT_EQ(0, command(unitBlock(0x05, 0, 0, 1)).status);
    Descriptor d = Descriptor().element(3, kTypeRaid0, 7).drives({5, 6, 7});
    Answer a = command(reconfigureBlock(1, 0, d.bytes.size()), d.bytes);
    EXPECT_EQ(0, a.status) << std::hex << a.error;
    EXPECT_EQ(kStatusMigrating, unitElement(1).status);
    // The verifying RAID-6 still misses a member: it does not migrate.
    Descriptor wider = Descriptor().element(5, kTypeRaid6, 7, 0, 1).element(0, kTypeCompanion).drives({0, 1, 2, 3, 4});
    a = command(reconfigureBlock(0, 0, wider.bytes.size()), wider.bytes);
    EXPECT_EQ(0x0270u, a.error);
}

TEST_F(TaskCommands, EventRequestsWalkTheQueue) {
    LabJson c = controllerWith(8, 3);
    c["events"] = {{{"id", 7}, {"time", 100}, {"code", 0x19}, {"severity", 2}, {"param", "port=1"}},
                   {{"id", 8}, {"time", 200}, {"code", 0x02}, {"severity", 1}, {"param", "unit=0"}},
                   {{"id", 9}, {"time", 300}, {"code", 0x1A}, {"severity", 3}, {"param", "port=1"}}};
    useLab(c);
    auto id = [](const std::vector<uint8_t>& r) { return r[0] | r[1] << 8; };
    std::vector<uint8_t> r = eventRequest(0xE0000002);  // first
    EXPECT_EQ(7, id(r));
    EXPECT_EQ(100, r[4]);
    EXPECT_EQ(0x19, r[8]);
    EXPECT_EQ(2, r[10]);
    EXPECT_EQ("port=1", std::string(reinterpret_cast<char*>(&r[14])));
    EXPECT_EQ(0, r[14 + 7]);  // an empty message text follows
    EXPECT_EQ(8, id(eventRequest(0xE0000004, 7)));  // next
    EXPECT_EQ(9, id(eventRequest(0xE0000001)));     // last
    EXPECT_EQ(8, id(eventRequest(0xE0000003, 9)));  // previous
    std::vector<uint8_t> end = eventRequest(0xE0000004, 9);
    EXPECT_EQ(std::vector<uint8_t>(112, 0), end);  // no further event: code 0
    EXPECT_EQ(std::vector<uint8_t>(112, 0), eventRequest(0xE0000003, 7));
}

TEST_F(TaskCommands, ScanBringsBackATakenOutDriveAndSwitchesDetection) {
    useLab(controllerWith(8, 3, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}}}));
    ASSERT_EQ(0, command({0x0A, 2, 0, 0, 0, 0, 0, 1}).status);  // remove drive 1
    EXPECT_EQ(kStatusDegraded, unitElement(0).status);
    ASSERT_EQ(0, command(portsBlock(0x06, {1, 2}, 1)).status);
    EXPECT_EQ(LabJson({1, 2}), controller()["auto_detect_off"]);
    EXPECT_EQ(kStatusDegraded, unitElement(0).status);
    ASSERT_EQ(0, command(portsBlock(0x06, {1})).status);
    LabJson c = controller();
    EXPECT_EQ(LabJson({2}), c["auto_detect_off"]);
    EXPECT_EQ(kStatusOk, unitElement(0).status);
    std::vector<int> codes;
    for (const LabJson& e : c["events"]) codes.push_back(e["code"]);
    EXPECT_EQ(std::vector<int>({0x19, 0x02, 0x1A}), codes);  // removed, degraded, inserted
}

TEST_F(TaskCommands, TheHostsSideOfUnitDisks) {
    useLab(controllerWith(8, 4, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}},
                                 {{"number", 1}, {"type", "spare"}, {"drives", {2}}}}));
    Platform& host = hostPlatform();
    EXPECT_EQ(0, host.setWriteCacheValue(0, 0, 1));
    EXPECT_EQ(LabJson({{"write_cache_setting", 1}}), controller()["units"][0]["os"]);
    EXPECT_EQ(0, host.deleteWriteCacheValue(0, 0));
    EXPECT_EQ(0, host.deleteWriteCacheValue(0, 0));  // a value that is not there counts as deleted
    EXPECT_FALSE(controller()["units"][0].contains("os"));
    EXPECT_EQ(5, host.setWriteCacheValue(0, 1, 1));  // a spare is no disk of the host
    EXPECT_EQ(5, host.removeDiskNodes(0, 7));
    EXPECT_EQ(3, host.removeDiskNodes(4, 0));
    // A volume in use keeps the disk.
    ASSERT_EQ(lab::kOsDone, lab::osMarkVolumeInUse(simDriver().store(), 0, 0, true));
    std::string before = fileText();
    EXPECT_EQ(7, host.removeDiskNodes(0, 0));
    EXPECT_EQ(before, fileText());
    ASSERT_EQ(lab::kOsDone, lab::osMarkVolumeInUse(simDriver().store(), 0, 0, false));
    EXPECT_EQ(0, host.removeDiskNodes(0, 0));
    EXPECT_EQ(5, host.setWriteCacheValue(0, 0, 1));  // gone until the driver rescans
    ASSERT_EQ(0, command({0x00, 2}, {}, kControlPassThrough | kControlOpcodeZero).status);
    EXPECT_EQ(0, host.setWriteCacheValue(0, 0, 0));
    // Deleting the unit takes its disk with it.
    ASSERT_EQ(0, command(unitBlock(0x15, 0, 0, 0x80)).status);
    EXPECT_EQ(5, host.setWriteCacheValue(0, 0, 0));
}

TEST_F(TaskCommands, TheOldestSeries) {
    LabJson c = controllerWith(3, 4);
    c["ports"] = 4;
    useLab(c);
    Descriptor d = Descriptor().element(2, kTypeRaid1).drives({0, 1});
    Answer a = oldCommand({0x54, 2, 0, 0, 0, 0, static_cast<uint8_t>(d.bytes.size())}, d.bytes);
    ASSERT_EQ(0, a.status);
    EXPECT_EQ(0, a.unit);
    EXPECT_EQ("initializing", controller()["units"][0]["status"]);
    // Pause and resume concern rebuilds only.
    EXPECT_NE(0, oldCommand({0x17, 2, 0, 0, 0, 0, 2}).status);
    ASSERT_EQ(0, oldCommand({0x18, 2, 0, 0, 0, 0, 0, 1}).status);  // media scan on
    EXPECT_EQ(true, controller()["media_scan"]);
    // Events are read one at a time and leave the queue.
    Answer e = oldCommand({0x5C, 4}, {0, 0});
    EXPECT_EQ(0x0C, e.data[0]);
    EXPECT_EQ(0, e.data[1]);
    EXPECT_FALSE(controller().contains("events") && !controller()["events"].empty());
    e = oldCommand({0x5C, 4}, {0, 0});
    EXPECT_EQ(0, e.data[0]);
}

TEST_F(TaskCommands, TheOldestSeriesPausesAndResumesARebuild) {
    LabJson c = controllerWith(3, 4, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}},
                                      {{"number", 1}, {"type", "spare"}, {"drives", {2}}}});
    c["ports"] = 4;
    c["drives"][1]["status"] = "device-error";
    useLab(c);
    ASSERT_EQ(0, oldCommand({0x09, 2, 0, 0, 0, 0, 1}).status);
    EXPECT_FALSE(controller()["units"][0].contains("paused"));  // runs at once
    ASSERT_EQ(0, oldCommand({0x17, 2, 0, 0, 0, 0, 2}).status);
    EXPECT_EQ(true, controller()["units"][0]["paused"]);
    setClock(kClock + 100000);
    EXPECT_EQ("rebuilding", controller()["units"][0]["status"]);
    ASSERT_EQ(0, oldCommand({0x17, 2, 0, 0, 0, 0, 4}).status);
    EXPECT_EQ(kClock + 100000, controller()["units"][0]["since"]);
}

// A rebuild with a fixed percent (no start time) pauses and resumes too,
// and stays at its percent.
TEST_F(TaskCommands, AFixedPercentTaskPausesAndResumes) {
    LabJson c = controllerWith(3, 2, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}},
                                       {"status", "rebuilding"}, {"percent", 40}}});
    c["ports"] = 4;
    useLab(c);
    ASSERT_EQ(0, oldCommand({0x17, 2, 0, 0, 0, 0, 2}).status);
    LabJson unit = controller()["units"][0];
    EXPECT_EQ(true, unit["paused"]);
    UnitElement paused = lab::unitElements(controller(), unit).front();
    EXPECT_EQ(40u, percentOf(paused));
    EXPECT_EQ(0, paused.progress & kProgressRunning);
    ASSERT_EQ(0, oldCommand({0x17, 2, 0, 0, 0, 0, 4}).status);
    unit = controller()["units"][0];
    EXPECT_FALSE(unit.contains("paused"));
    EXPECT_FALSE(unit.contains("since"));
    UnitElement resumed = lab::unitElements(controller(), unit).front();
    EXPECT_EQ(40u, percentOf(resumed));
    EXPECT_NE(0, resumed.progress & kProgressRunning);
}

}  // namespace
