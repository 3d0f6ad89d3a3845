// Rebuilds, drive removal, caches, ports and rescans over a scripted
// firmware.
#include <algorithm>
#include <string>
#include <vector>

#include "config_firmware.h"
#include "library/api_config.h"
#include "library/api_configuration_lock.h"
#include "library/command_reads.h"

namespace {

using Lines = std::vector<std::string>;
using Elements = std::vector<UnitElement>;

class ConfigTasks : public ConfigFirmware {
protected:
    void SetUp() override {
        ConfigFirmware::SetUp();
        // Every test starts with drives on ports 0 to 7 and a single unit 0.
        drivesOn({0, 1, 2, 3, 4, 5, 6, 7});
        units({0});
    }
    // A RAID-10 of ports 0..3 whose mirrors are in the states given.
    void raid10(uint8_t first, uint8_t second) {
        // The RAID-0 element is followed by two RAID-1 elements, each directly followed by its own
        // two drive elements: ports 0 and 1 under the first, ports 2 and 3 under the second.
        setDescriptor(0, {element(kTypeRaid0, 2), element(kTypeRaid1, 2, first, 1), driveElement(0),
                          driveElement(1), element(kTypeRaid1, 2, second, 1), driveElement(2), driveElement(3)});
    }
    // Trace lines that start with one of `prefixes`.
    Lines traceOf(std::initializer_list<const char*> prefixes) {
        Lines kept;
        // rfind(p, 0) == 0 is a prefix test. A line matching several prefixes is kept once per
        // match, in trace order.
        for (const std::string& line : trace())
            for (const char* p : prefixes)
                if (line.rfind(p, 0) == 0) kept.push_back(line);
        return kept;
    }
};

TEST_F(ConfigTasks, RebuildUsesEachDriveWhileTheUnitStaysDegraded) {
    // Each 0x74 reply writes the next value (10, then 11) at byte 131, and these show up as 0A and
    // 0B in the 09 commands. After the first 09 only one mirror is rebuilding, so a second round
    // uses drive 7. After the second 09 both are rebuilding and the loop ends. Each round sends
    // 74, 09, 17 and writes 0x0300/15 as 01, matching the last argument 1.
    raid10(kStatusDegraded, kStatusDegraded);
    uint8_t next = 10;
    replies[0x74] = [&next](ByteView& p) { p.setU8(131, next++); };
    int rebuilt = 0;
    replies[0x09] = [&](ByteView&) {
        ++rebuilt;
        raid10(kStatusRebuilding, rebuilt == 1 ? kStatusDegraded : kStatusRebuilding);
    };
    api_id_list list = driveList({6, 7});
    ASSERT_EQ(0, api_rebuild_unit(unitId(0), &list, 1)) << message();
    EXPECT_EQ((Lines{"74 03:00 00 00 14 00 01 00 00 00", "09 02:00 00 00 0A 00 00 00 00 00",
                     "17 02:00 00 00 80 00 00 00 00 00", "74 03:00 00 00 14 00 01 00 00 00",
                     "09 02:00 00 00 0B 00 00 00 00 00", "17 02:00 00 00 80 00 00 00 00 00"}),
              commands());
    EXPECT_EQ((Lines{"set 0x0300/15=01", "set 0x0300/15=01"}), traceOf({"set 0x0300/15"}));
}

TEST_F(ConfigTasks, RebuildStopsWithSuccessOnceTheUnitRebuilds) {
    // The second mirror is OK from the start, so a single 09 must suffice. With last argument 0,
    // both 0x0300/15 writes carry 00.
    raid10(kStatusDegraded, kStatusOk);
    replies[0x74] = [](ByteView& p) { p.setU8(131, 10); };
    replies[0x09] = [this](ByteView&) { raid10(kStatusRebuilding, kStatusOk); };
    api_id_list list = driveList({6, 7});
    ASSERT_EQ(0, api_rebuild_unit(unitId(0), &list, 0)) << message();
    Lines sent = commands();
    EXPECT_EQ(1, std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("09", 0) == 0; }));
    EXPECT_EQ((Lines{"set 0x0300/15=00", "set 0x0300/15=00"}), traceOf({"set 0x0300/15"}));
}

TEST_F(ConfigTasks, AFailedRebuildGivesTheUsedDrivesBack) {
    // Drive 6 is the disk unit 12 and drive 7 is owned by unit 2, so after the first mirror starts
    // rebuilding no usable drive remains for the second. The expected commands after 09 and 17 are
    // a 15 naming 0C, a 0A for port 06 and an 06 carrying 40. The 0x0A reply brings the port read
    // from byte 135 back with drivesOn.
    raid10(kStatusDegraded, kStatusDegraded);
    units({0, 2, 12});
    setDescriptor(12, {element(kTypeDisk, 0, kStatusOk, 6, 0, 0)});  // drive 6 is a disk unit
    owner(6, 12);
    setDescriptor(2, {element(kTypeRaid5, 3), driveElement(5), driveElement(7), driveElement(4)});
    owner(7, 2);  // drive 7 is in use
    replies[0x09] = [this](ByteView&) { raid10(kStatusRebuilding, kStatusDegraded); };
    replies[0x0A] = [this](ByteView& p) { drivesOn({p.u8(135)}, 0); };
    api_id_list list = driveList({6, 7});
    EXPECT_EQ(-1, api_rebuild_unit(unitId(0), &list, 0));
    EXPECT_EQ("(0x0B:0x0035): Replacement drive configuration is invalid for rebuild operation", message());
    EXPECT_EQ((Lines{"09 02:00 00 00 0C 00 00 00 00 00", "17 02:00 00 00 80 00 00 00 00 00",
                     "15 02:0C 00 00 00 00 00 00 00 00", "0A 02:00 00 00 00 06 00 00 00 00",
                     "06 03:00 00 00 00 00 40 00 00 00"}),
              commands());
}

// Each refused state must fail before any command is sent, with its own code: 49 for OK, 50 for
// rebuilding, 51 for verifying, 82 for RAID-0.
TEST_F(ConfigTasks, RebuildRefusals) {
    struct Case {
        const char* what;
        Elements descriptor;
        uint32_t code;
    } cases[] = {
        {"an OK unit", {element(kTypeRaid5, 3), driveElement(0), driveElement(1), driveElement(2)}, 49},
        {"a rebuilding unit", {element(kTypeRaid5, 3, kStatusRebuilding, 1), driveElement(0), driveElement(1),
                               driveElement(2)}, 50},
        {"a verifying unit", {element(kTypeRaid5, 3, kStatusVerifying), driveElement(0), driveElement(1),
                              driveElement(2)}, 51},
        {"a RAID-0", {element(kTypeRaid0, 2, kStatusDegraded), driveElement(0), driveElement(1)}, 82},
    };
    api_id_list list = driveList({6});
    for (const Case& c : cases) {
        setDescriptor(0, c.descriptor);
        fake.calls.clear();
        EXPECT_EQ(-1, api_rebuild_unit(unitId(0), &list, 0)) << c.what;
        EXPECT_EQ(c.code, apiCode()) << c.what;
        EXPECT_TRUE(commands().empty()) << c.what;
    }
}

// Before each case, ports 0 to 4 are given owner unit 0. A code of 0 means the removal must
// succeed with a single 0A command whose port byte is written by %02X. Port 3, for example, gives
// "0A 02:00 00 00 00 03 00 00 00 00".
TEST_F(ConfigTasks, RemovingADrive) {
    struct Case {
        const char* what;
        Elements descriptor;
        uint8_t port;
        uint32_t code;  // 0: removed
    } cases[] = {
        {"the OK member of a degraded RAID-5",
         {element(kTypeRaid5, 3, kStatusDegraded, 1), driveElement(0), driveElement(1, 0), driveElement(2)}, 0, 48},
        {"its failed member", {element(kTypeRaid5, 3, kStatusDegraded, 1), driveElement(0), driveElement(1, 0),
                               driveElement(2)}, 1, 0},
        {"a verifying member of a degraded RAID-5",
         {element(kTypeRaid5, 3, kStatusDegraded, 1), driveElement(0, kStatusVerifying), driveElement(1, 0),
          driveElement(2)}, 0, 56},
        {"a member of an OK RAID-5", {element(kTypeRaid5, 3), driveElement(0), driveElement(1), driveElement(2)}, 2, 0},
        {"a member of a RAID-5 in recovery",
         {element(kTypeRaid5, 3, kStatusRecovery, 1), driveElement(0), driveElement(1), driveElement(2)}, 0, 85},
        {"a member of a RAID-0", {element(kTypeRaid0, 2), driveElement(0), driveElement(1)}, 0, 48},
        {"a member of a RAID-10 mirror",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2), driveElement(0), driveElement(1), element(kTypeRaid1, 2),
          driveElement(2), driveElement(3)}, 3, 0},
        {"the OK member of a RAID-6 with no OK entry",
         {element(kTypeRaid6, 5, kStatusDegraded, 4, 0, 7, 1), element(kTypeCompanion, 0, kStatusRebuilding, 3),
          driveElement(0), driveElement(1), driveElement(2), driveElement(3), driveElement(4)}, 0, 48},
        {"a RAID-6 whose companion is OK",
         {element(kTypeRaid6, 5, kStatusDegraded, 4, 0, 7, 1), element(kTypeCompanion, 0),
          driveElement(0), driveElement(1), driveElement(2), driveElement(3), driveElement(4)}, 0, 0},
    };
    for (const Case& c : cases) {
        setDescriptor(0, c.descriptor);
        for (uint8_t p = 0; p < 5; ++p) owner(p, 0);
        fake.calls.clear();
        int result = api_remove_drive(driveId(c.port));
        if (c.code) {
            EXPECT_EQ(-1, result) << c.what;
            EXPECT_EQ(c.code, apiCode()) << c.what;
            EXPECT_TRUE(commands().empty()) << c.what;
        } else {
            EXPECT_EQ(0, result) << c.what << ": " << message();
            // The formatted line is 32 characters plus the terminator, which fits the 40-byte
            // buffer.
            char expected[40];
            std::snprintf(expected, sizeof expected, "0A 02:00 00 00 00 %02X 00 00 00 00", c.port);
            EXPECT_EQ(Lines{expected}, commands()) << c.what;
        }
    }
    // No drive exists on port 9, so removal fails with code 46.
    EXPECT_EQ(-1, api_remove_drive(driveId(9)));
    EXPECT_EQ(46u, apiCode());
}

// In flag parameter 0x0300/13 only bit 0x04 changes: a JBOD goes 0x01 to 0x05 and back, a RAID-5
// goes 0x00 to 0x04 and back. A JBOD also gets an OS "set 0/0" with 1 or 0, while a RAID-5 gets
// "delete 0/0". Each change sits between lock and release.
TEST_F(ConfigTasks, WriteCacheAndTheDisksSetting) {
    struct Case {
        const char* what;
        UnitElement unit;
        bool enable;
        uint8_t before;
        const char* set;
        const char* os;
    } cases[] = {
        {"enable on a JBOD", element(kTypeJbod, 0, kStatusOk, 0, 0, 0), true, 0x01, "set 0x0300/13=05", "set 0/0=1"},
        {"disable on a JBOD", element(kTypeJbod, 0, kStatusOk, 0, 0, 0), false, 0x05, "set 0x0300/13=01", "set 0/0=0"},
        {"enable on a RAID-5", element(kTypeRaid5, 0), true, 0x00, "set 0x0300/13=04", "delete 0/0"},
        {"disable on a RAID-5", element(kTypeRaid5, 0), false, 0x04, "set 0x0300/13=00", "delete 0/0"},
    };
    for (const Case& c : cases) {
        setDescriptor(0, {c.unit});
        set(0x0300, 13, {c.before});
        fake.calls.clear();
        fake.osCalls.clear();
        ASSERT_EQ(0, c.enable ? api_enable_write_cache(unitId(0)) : api_disable_write_cache(unitId(0))) << c.what;
        EXPECT_EQ((Lines{"lock", "get 0x0300/13", c.set, "release"}), traceOf({"lock", "release", "get 0x0300/13",
                                                                                "set 0x0300/13"}))
            << c.what;
        EXPECT_EQ(Lines{c.os}, fake.osCalls) << c.what;
    }
}

// Every case starts from flags 0x05 and mode 0x01. Basic clears flag bit 0 and sets mode bit 5
// (0x21). Intelligent clears only flag bit 0. Off keeps flag bit 0 set and still writes mode 0x21.
TEST_F(ConfigTasks, ReadCacheUnderTheLock) {
    struct Case {
        const char* what;
        int (*op)(uint64_t);
        const char* flags;
        const char* mode;
        uint32_t policy;
    } cases[] = {
        {"basic", api_enable_basic_read_cache, "set 0x0300/13=04", "set 0x0300/29=21", 1},
        {"intelligent", api_enable_intelligent_read_cache, "set 0x0300/13=04", "set 0x0300/29=01", 2},
        {"off", api_disable_read_cache, "set 0x0300/13=05", "set 0x0300/29=21", 0},
    };
    for (const Case& c : cases) {
        set(0x0300, 13, {0x05});  // read cache off, write cache on
        set(0x0300, 29, {0x01});
        fake.calls.clear();
        ASSERT_EQ(0, c.op(unitId(0))) << c.what;
        EXPECT_EQ((Lines{"lock", "get 0x0300/13", c.flags, "get 0x0300/29", c.mode, "release"}), trace()) << c.what;
        uint32_t policy = 9;
        ASSERT_EQ(0, api_get_read_cache_policy(unitId(0), &policy));
        EXPECT_EQ(c.policy, policy) << c.what;
    }
    // Cache flags with bit 0 clear and a mode with bit 5 clear: intelligent.
    set(0x0300, 13, {0x04});
    set(0x0300, 29, {0xDF});
    // 0xDF has only bit 5 clear, so the other mode bits do not change the policy read back.
    uint32_t policy = 0;
    ASSERT_EQ(0, api_get_read_cache_policy(unitId(0), &policy));
    EXPECT_EQ(2u, policy);

    // A step that fails still gives the lock back.
    replies[0x53] = [](ByteView& p) { failWith(p, 0x0101); };
    // The scripted failure stops the sequence after the flags write: the mode is neither read nor
    // written, the lock is still released, and the firmware code stays in the last error.
    fake.calls.clear();
    EXPECT_EQ(-1, api_enable_basic_read_cache(unitId(0)));
    EXPECT_EQ((Lines{"lock", "get 0x0300/13", "set 0x0300/13=04", "release"}), trace());
    api_last_error e{};
    api_get_last_error(&e);
    EXPECT_EQ(0x0101u, e.firmware_code);
}

// A caller's own steps under the lock: its reads come from the controller
// even when the command read the same before, so it decides on what its
// write replaces; a failing step gives the lock back and keeps its error;
// a lock another program holds runs no step.
TEST_F(ConfigTasks, CallersStepsUnderTheLock) {
    set(0x040C, 9, {0x01, 0x00});
    CommandReads command;
    uint32_t flags = 0;
    // The read before the lock already saw the value. The same read inside the lock must still go
    // to the controller, as the "get 0x040C/9" in the trace shows.
    ASSERT_EQ(0, api_get_selftest_flags(controller(0), &flags));
    fake.calls.clear();
    auto addSmart = [&] {
        if (api_get_selftest_flags(controller(0), &flags) != 0) return -1;
        return api_set_selftest_flags(controller(0), flags | 2);
    };
    ASSERT_EQ(0, api_with_configuration_lock(controller(0), addSmart)) << message();
    // 0x0001 | 2 = 0x0003, written low byte first as 0300.
    EXPECT_EQ((Lines{"lock", "get 0x040C/9", "set 0x040C/9=0300", "release"}), trace());
    EXPECT_EQ(5000u, u32At(fake.calls.front().buffer, 28));

    replies[0x53] = [](ByteView& p) { failWith(p, 0x0101); };
    fake.calls.clear();
    EXPECT_EQ(-1, api_with_configuration_lock(controller(0), addSmart));
    EXPECT_EQ((Lines{"lock", "get 0x040C/9", "set 0x040C/9=0300", "release"}), trace());
    api_last_error e{};
    api_get_last_error(&e);
    EXPECT_EQ(0x0101u, e.firmware_code);

    auto answer = fake.answer;
    // Wraps the previous answer. Any buffer with 0xD0000000 at offset 16 gets 2 written at offset
    // 20. The lock is then refused ten times in a row, the step never runs, and the message reads
    // "Already locked".
    fake.answer = [answer](std::vector<uint8_t>& b) {
        if (u32At(b, 16) != 0xD0000000) return answer(b);
        setU32At(b, 20, 2);
        return 0u;
    };
    fake.calls.clear();
    bool ran = false;
    EXPECT_EQ(-1, api_with_configuration_lock(controller(0), [&] {
        ran = true;
        return 0;
    }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(Lines(10, "lock"), trace());
    EXPECT_EQ("(0x07:0x1002): Already locked", message());
}

TEST_F(ConfigTasks, DrivesAndPortScans) {
    set(0x0402, 11, {35, 0, 0, 0});  // the six-word port commands
    // Port 9 is given a drive through drivesOn with 0, so adding it returns its id, while port 3
    // already has a drive and is refused.
    drivesOn({9}, 0);
    uint64_t drive = 0;
    ASSERT_EQ(0, api_add_drive(driveId(9), &drive)) << message();
    EXPECT_EQ(driveId(9), drive);
    EXPECT_EQ(-1, api_add_drive(driveId(3), &drive));
    EXPECT_EQ("(0x0B:0x0017): Port in use", message());

    // Disable and enable with ports 1, 9 and 17, then enable with an empty list: each call sends
    // one 06 command.
    api_id_list ports = driveList({1, 9, 17});
    ASSERT_EQ(0, api_disable_auto_detect(controller(0), &ports)) << message();
    ASSERT_EQ(0, api_enable_auto_detect(controller(0), &ports)) << message();
    api_id_list none{};
    ASSERT_EQ(0, api_enable_auto_detect(controller(0), &none));
    EXPECT_EQ((Lines{"06 06:00 00 00 00 00 00 02 00 00", "06 06:00 00 00 01 00 02 02 02 00",
                     "06 06:00 00 00 00 00 02 02 02 00"}),
              commands());
    api_id_list other = driveList({1, 2});
    // One id is built with driveId(2, 1) instead of the controller-0 form, and this list must fail
    // with code 24.
    other.ids[1] = driveId(2, 1);
    EXPECT_EQ(-1, api_enable_auto_detect(controller(0), &other));
    EXPECT_EQ(24u, apiCode());

    set(0x0403, 3, {12});
    // With 12 in parameter 0x0403/3, the list holds ports 0 to 11, and the slot after the last
    // must be all ones.
    ASSERT_EQ(0, api_get_auto_detect_ports(controller(0), &ports));
    ASSERT_EQ(12u, ports.count);
    EXPECT_EQ(driveId(11), ports.ids[11]);
    EXPECT_EQ(~0ull, ports.ids[12]);
}

TEST_F(ConfigTasks, ImportListsTheNewUnits) {
    // The 0x07 reply adds units 3 and 4, as if the import had made them.
    replies[0x07] = [this](ByteView&) {
        units({0, 3, 4});
        setDescriptor(3, {element(kTypeRaid1, 2), driveElement(5), driveElement(6)});
        setDescriptor(4, {element(kTypeDisk, 0, kStatusOk, 7, 0, 0)});
    };
    api_id_list found{};
    api_id_list none{};
    // An empty list fails with 36, a repeated port 5 gives the 0x0041 message, and port 1, owned
    // by unit 0, gives 41.
    EXPECT_EQ(-1, api_import_units(&none, 1, &found));
    EXPECT_EQ(36u, apiCode());
    api_id_list twice = driveList({5, 6, 5});
    EXPECT_EQ(-1, api_import_units(&twice, 1, &found));
    EXPECT_EQ("(0x0B:0x0041): Duplicate drives in import unit drive list", message());
    owner(1, 0);
    api_id_list used = driveList({5, 1});
    EXPECT_EQ(-1, api_import_units(&used, 1, &found));
    EXPECT_EQ(41u, apiCode());
    // Only unit 3 must be reported, not the disk unit 4 on drive 7. In E0 the bits for ports 5, 6
    // and 7 are set.
    api_id_list list = driveList({5, 6, 7});
    ASSERT_EQ(0, api_import_units(&list, 1, &found)) << message();
    ASSERT_EQ(1u, found.count);
    EXPECT_EQ(unitId(3), found.ids[0]);
    EXPECT_EQ((Lines{"07 03:00 00 00 00 00 E0 00 00 00", "00 02:00 00 00 00 00 00 00 00 00"}), commands());
}

TEST_F(ConfigTasks, RescanSteps) {
    set(0x0403, 3, {6});
    // Six ports are reported. Port 2 appears only in the first drivesOn and port 4 is marked with
    // 232.
    drivesOn({0, 1, 2, 3, 4, 5}, 0);
    drivesOn({0, 1, 3, 4, 5});
    drivesOn({4}, 232);
    set(0x0200, 12, {1});  // port 0 carries a configuration nobody lists
    set(0x0201, 12, {1});  // port 1 is unit 0's
    owner(1, 0);
    set(0x0203, 12, {1});  // port 3 too
    set(0x0204, 12, {1});
    units({0, 1});
    setDescriptor(0, {element(kTypeSingle, 1), driveElement(1)});
    set(0x0300, 3, {0x03});
    setDescriptor(1, {element(kTypeRaid0, 1), driveElement(5)});  // half made: its flags say only "tasks run"
    set(0x0301, 3, {0x04});
    owner(5, 1);
    // The 0x15 reply deletes half-made unit 1 and frees drive 5. The 0x0A reply brings that port
    // back with drivesOn. The 0x07 reply makes unit 6 on drive 0.
    replies[0x15] = [this](ByteView&) {
        units({0});
        owner(5, 0xFF);
    };
    replies[0x0A] = [this](ByteView& p) { drivesOn({p.u8(135)}, 0); };
    replies[0x07] = [this](ByteView&) {
        units({0, 6});
        setDescriptor(6, {element(kTypeSingle, 1), driveElement(0)});
    };
    api_id_list found{}, loose{};
    ASSERT_EQ(0, api_rescan_controller(controller(0), 0, &found, &loose)) << message();
    EXPECT_EQ((Lines{"06 03:00 00 00 00 00 FB 00 00 00",    // the ports with drives
                     "15 02:01 00 00 00 00 00 00 00 00",    // the half-made unit
                     "0A 02:00 00 00 00 05 00 00 00 00",    // and its drive
                     "06 03:00 00 00 00 00 04 00 00 00",    // empty port 2
                     "06 03:00 00 00 00 00 20 00 00 00",    // empty port 5
                     "07 03:00 00 00 00 00 09 00 00 00"}),  // what ports 0 and 3 carry
              commands());
    // Only unit 6 comes back as found. Port 3 carried a configuration but no unit came from it, so
    // it is the single loose drive.
    ASSERT_EQ(1u, found.count);
    EXPECT_EQ(unitId(6), found.ids[0]);
    ASSERT_EQ(1u, loose.count);
    EXPECT_EQ(driveId(3), loose.ids[0]);

    // Nothing left to find.
    set(0x0200, 12, {0});
    set(0x0203, 12, {0});
    fake.calls.clear();
    // With both configuration flags cleared, a second rescan finds nothing, and its last command
    // must contain no "07".
    ASSERT_EQ(0, api_rescan_controller(controller(0), 1, &found, &loose)) << message();
    EXPECT_EQ(0u, found.count);
    EXPECT_EQ(0u, loose.count);
    EXPECT_EQ(std::string::npos, commands().back().find("07"));
}

}  // namespace
