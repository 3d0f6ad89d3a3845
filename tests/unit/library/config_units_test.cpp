// Deleting, exporting, removing, verifying, migrating and splitting units
// over a scripted firmware, with the operating system's side recorded.
#include <string>
#include <vector>

#include "config_firmware.h"
#include "library/api_config.h"

namespace {

using Lines = std::vector<std::string>;

// Every test starts from one RAID-5 unit, number 2, built on ports 0, 1 and 2, with ports 3 to 7
// on but owned by no unit. The migration tests draw their extra drives from those free ports: port
// 3 is the "one more drive", and ports 4 and 5 form the single drive and its mirror.
class ConfigUnits : public ConfigFirmware {
protected:
    void SetUp() override {
        ConfigFirmware::SetUp();
        drivesOn({0, 1, 2, 3, 4, 5, 6, 7});
        units({2});
        // The 3 in the top element matches the three drive elements that follow it, as each
        // descriptor built in these tests keeps its top count equal to its members.
        setDescriptor(2, {element(kTypeRaid5, 3), driveElement(0), driveElement(1), driveElement(2)});
        // Each drive of the unit must name unit 2 as its owner;
        // RemovingAUnitExportsItAndTakesEveryDriveOut resets these owners to 0xFF from its reply.
        for (uint8_t p : {0, 1, 2}) owner(p, 2);
        set(0x0302, 3, {0x03});  // configured and exported as a disk
    }
};

TEST_F(ConfigUnits, DeleteAndExportWithTheSystemsDisk) {
    using Op = int (*)(uint64_t, int);
    // A nonzero removeResult makes the operating system's device removal fail. Then the 0x15
    // command is never sent, the call returns -1, and the one command recorded is the "00 02:00"
    // line that also follows a refused delete.
    struct Case {
        const char* what;
        Op op;
        // Passed as the second argument; with 0 the call records no operating system removal, as
        // the third case checks.
        int osAware;
        int removeResult;
        int result;
        Lines commands;
        Lines os;
    } cases[] = {
        {"delete", api_delete_unit, 1, 0, 0, {"15 02:02 00 00 00 80 00 00 00 00"}, {"remove 0/2"}},
        {"export", api_export_unit, 1, 0, 0, {"15 02:02 00 00 00 40 00 00 00 00"}, {"remove 0/2"}},
        {"delete without telling the system", api_delete_unit, 0, 0, 0, {"15 02:02 00 00 00 80 00 00 00 00"}, {}},
        {"a volume in use", api_delete_unit, 1, 7, -1, {"00 02:00 00 00 00 00 00 00 00 00"}, {"remove 0/2"}},
        {"a disk that asks for a restart", api_export_unit, 1, 9, -1, {"00 02:00 00 00 00 00 00 00 00 00"},
         {"remove 0/2"}},
    };
    // Both recordings are cleared and removeResult is set again for each case, so each expectation
    // sees only its own case's traffic and no earlier failure carries over.
    for (const Case& c : cases) {
        fake.calls.clear();
        fake.osCalls.clear();
        fake.removeResult = c.removeResult;
        EXPECT_EQ(c.result, c.op(unitId(2), c.osAware)) << c.what;
        if (c.result) {
            // 69 is the 0x0045 shown inside the message.
            EXPECT_EQ(69u, apiCode()) << c.what;
            EXPECT_EQ("(0x0B:0x0045): Failed to remove device node; Are all filesystems unmounted?", message());
        }
        EXPECT_EQ(c.commands, commands()) << c.what;
        EXPECT_EQ(c.os, fake.osCalls) << c.what;
    }
}

// A refused 0x15 still ends with the "00 02:00" command the failed removals send, so the disk is
// restored after the firmware says no.
TEST_F(ConfigUnits, ARefusedDeleteBringsTheDiskBack) {
    replies[0x15] = [](ByteView& p) { failWith(p, 0x010A); };
    EXPECT_EQ(-1, api_delete_unit(unitId(2), 1));
    api_last_error e{};
    api_get_last_error(&e);
    // Only the low four bits of layers are compared, so other bits set there do not fail the
    // check.
    EXPECT_EQ(API_ERROR_LAYER_FIRMWARE, e.layers & 0xF);
    EXPECT_EQ(0x010Au, e.firmware_code);
    EXPECT_EQ((Lines{"15 02:02 00 00 00 80 00 00 00 00", "00 02:00 00 00 00 00 00 00 00 00"}), commands());
}

// 59 is the 0x003B in the message. The unit is then created as a spare whose parameter holds the
// same 0x03 as unit 2's, yet deleting it makes no operating system call; unit 2 with 0x02 makes
// none either.
TEST_F(ConfigUnits, OnlyUnitsThatExistAndAreDisksOfTheSystem) {
    EXPECT_EQ(-1, api_delete_unit(unitId(5), 1));
    EXPECT_EQ(59u, apiCode());
    EXPECT_EQ("(0x0B:0x003B): No such unit to delete", message());
    units({2, 5});
    setDescriptor(5, {element(kTypeSpare, 0, kStatusOk, 3, 0, 0)});
    set(0x0305, 3, {0x03});
    fake.calls.clear();
    EXPECT_EQ(0, api_delete_unit(unitId(5), 1)) << message();
    EXPECT_TRUE(fake.osCalls.empty());
    set(0x0302, 3, {0x02});  // configured, but no disk of the system
    EXPECT_EQ(0, api_delete_unit(unitId(2), 1)) << message();
    EXPECT_TRUE(fake.osCalls.empty());
}

// Removal sends the same 0x15 line as export, then one 0x0A per drive in port order. A failing
// 0x0A does not stop the ones after it: all three are recorded, and the call still returns -1.
TEST_F(ConfigUnits, RemovingAUnitExportsItAndTakesEveryDriveOut) {
    // Releasing the owners inside the 0x15 reply makes the drives look free before the per-drive
    // requests.
    replies[0x15] = [this](ByteView&) {
        for (uint8_t p : {0, 1, 2}) owner(p, 0xFF);
    };
    replies[0x0A] = [](ByteView& p) {
        if (p.u8(135) == 1) failWith(p, 0x0104);
    };
    EXPECT_EQ(-1, api_remove_unit(unitId(2), 0));
    EXPECT_EQ((Lines{"15 02:02 00 00 00 40 00 00 00 00", "0A 02:00 00 00 00 00 00 00 00 00",
                     "0A 02:00 00 00 00 01 00 00 00 00", "0A 02:00 00 00 00 02 00 00 00 00"}),
              commands());
}

// With the first byte of parameter (0x0402, 21) at 0x02 the cases below run. With it cleared at
// the end, even a RAID-6 whose two elements are OK is refused with code 2.
TEST_F(ConfigUnits, Verify) {
    set(0x0402, 21, {0x02, 0, 0, 0, 0, 0, 0, 0});
    using Elements = std::vector<UnitElement>;
    auto raid5 = [](uint8_t status) {
        return Elements{element(kTypeRaid5, 3, status, 1), driveElement(0), driveElement(1), driveElement(2)};
    };
    // The companion element has its own status. The cases show that start is accepted when either
    // the top element or the companion is OK, and stop is accepted when the companion verifies.
    auto raid6 = [](uint8_t status, uint8_t companion) {
        return Elements{element(kTypeRaid6, 5, status, 0xFF, 0, 7, 1), element(kTypeCompanion, 0, companion),
                        driveElement(0), driveElement(1), driveElement(2), driveElement(3), driveElement(4)};
    };
    // A null command means the call returns -1 with message code 0x0048 and sends nothing. The
    // RAID-10 case shows that the checks look into the mirrors below an idle RAID-0 top.
    struct Case {
        const char* what;
        Elements descriptor;
        bool start;
        const char* command;  // null: refused
    } cases[] = {
        {"an OK unit starts", raid5(kStatusOk), true, "05 02:02 00 00 00 01 00 00 00 00"},
        {"a degraded unit does not", raid5(kStatusDegraded), true, nullptr},
        {"a verifying unit stops", raid5(kStatusVerifying), false, "05 02:02 00 00 00 80 00 00 00 00"},
        {"an OK unit has nothing to stop", raid5(kStatusOk), false, nullptr},
        {"RAID-10: a verifying mirror stops",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusVerifying), driveElement(0), driveElement(1),
          element(kTypeRaid1, 2), driveElement(2), driveElement(3)},
         false, "05 02:02 00 00 00 80 00 00 00 00"},
        {"RAID-6: its companion verifies", raid6(kStatusDegraded, kStatusVerifying), false,
         "05 02:02 00 00 00 80 00 00 00 00"},
        {"RAID-6: its companion is OK", raid6(kStatusRebuilding, kStatusOk), true,
         "05 02:02 00 00 00 01 00 00 00 00"},
        {"RAID-6: neither is OK", raid6(kStatusDegraded, kStatusRebuilding), true, nullptr},
    };
    for (const Case& c : cases) {
        // Each case replaces the whole descriptor, so statuses never leak between cases.
        setDescriptor(2, c.descriptor);
        fake.calls.clear();
        int result = c.start ? api_start_verify(unitId(2)) : api_stop_verify(unitId(2));
        if (!c.command) {
            EXPECT_EQ(-1, result) << c.what;
            EXPECT_EQ("(0x0B:0x0048): Invalid verify operation for the given unit mode", message()) << c.what;
            EXPECT_TRUE(commands().empty()) << c.what;
        } else {
            EXPECT_EQ(0, result) << c.what << ": " << message();
            EXPECT_EQ(Lines{c.command}, commands()) << c.what;
        }
    }
    set(0x0402, 21, {0, 0, 0, 0, 0, 0, 0, 0});
    setDescriptor(2, raid6(kStatusOk, kStatusOk));
    EXPECT_EQ(-1, api_start_verify(unitId(2)));
    EXPECT_EQ(2u, apiCode());
}

// Each check fails before any command is sent. The same drive set in any order, with type 5 and
// stripe 7 unchanged, gives 91. Dropping a drive gives 105 (0x69), even when the type changes.
TEST_F(ConfigUnits, MigrationChecks) {
    struct Case {
        const char* what;
        std::vector<uint8_t> ports;
        int type, stripe;
        uint32_t code;
    } cases[] = {
        {"nothing changes", {0, 1, 2}, 5, 7, 91},
        {"the same drives in another order", {2, 0, 1}, 5, 7, 91},
        {"a drive of the unit left out", {0, 1}, 5, 7, 105},
        {"left out, even with a new one", {0, 1}, 0, 7, 105},
    };
    for (const Case& c : cases) {
        api_id_list list{};
        for (uint8_t p : c.ports) list.ids[list.count++] = driveId(p);
        fake.calls.clear();
        EXPECT_EQ(-1, api_migrate_unit(unitId(2), &list, c.type, c.stripe, 0, 0)) << c.what;
        EXPECT_EQ(c.code, apiCode()) << c.what;
        EXPECT_TRUE(commands().empty()) << c.what;
    }
    // After the loop, the message is the one left by the last case, which is a 105.
    EXPECT_NE(std::string::npos, message().find("All drives in source unit have to be in the destination unit."));
}

// Each success sends one 0x6F command, whose fifth field is the data length. Three drives give 80
// and four give 100, so each added drive costs 20 bytes. Byte 1 of the data holds the new type and
// byte 2 the stripe.
TEST_F(ConfigUnits, MigrationSendsTheNewLayout) {
    struct Case {
        const char* what;
        api_id_list drives;
        int type, stripe;
        uint8_t length;
    } cases[] = {
        {"a new stripe size", driveList({0, 1, 2}), 5, 9, 80},
        {"one more drive", driveList({0, 1, 2, 3}), 5, 7, 100},
        {"another type", driveList({0, 1, 2, 3}), 0, 7, 100},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        ASSERT_EQ(0, api_migrate_unit(unitId(2), &c.drives, c.type, c.stripe, 1, 0)) << c.what << ": " << message();
        // The formatted line is 32 characters plus its terminator, so 40 leaves room.
        char expected[40];
        std::snprintf(expected, sizeof expected, "6F 03:02 00 00 %02X 00 01 00 00 00", c.length);
        EXPECT_EQ(Lines{expected}, commands()) << c.what;
        std::vector<uint8_t> data = dataOf(0x6F);
        EXPECT_EQ(c.type, data[1]) << c.what;
        EXPECT_EQ(c.stripe, data[2]) << c.what;
    }
}

// Migrating a single drive to type 2 first sends 0x74, then 0x6F. The 06 at the end of the 0x6F
// line is the 6 that the 0x74 reply wrote at byte 131.
TEST_F(ConfigUnits, ASingleDriveGainsAMirror) {
    units({2, 3});
    setDescriptor(3, {element(kTypeSingle, 1), driveElement(4)});
    owner(4, 3);
    replies[0x74] = [](ByteView& p) { p.setU8(131, 6); };
    api_id_list list = driveList({4, 5});
    ASSERT_EQ(0, api_migrate_unit(unitId(3), &list, 2, 0, 0, 0)) << message();
    EXPECT_EQ((Lines{"74 03:00 00 00 14 00 01 00 00 00", "6F 03:03 00 00 00 00 01 00 08 06"}), commands());
    std::vector<uint8_t> disk = dataOf(0x74);
    // Byte 3 of the 0x74 data is port 5, the drive that was added.
    EXPECT_EQ(12, disk[1]);
    EXPECT_EQ(5, disk[3]);
    std::vector<uint8_t> data = dataOf(0x6F);
    EXPECT_EQ(2048u, data.size());
    // In this path the 0x6F data is 2048 zero bytes, with no layout in it.
    EXPECT_EQ(std::vector<uint8_t>(2048, 0), data);

    // No free drive for the mirror.
    owner(5, 2);
    // Once port 5 belongs to unit 2, no free drive is left, and the call fails with code 31.
    EXPECT_EQ(-1, api_migrate_unit(unitId(3), &list, 2, 0, 0, 0));
    EXPECT_EQ(31u, apiCode());
}

TEST_F(ConfigUnits, SplittingAMirror) {
    setDescriptor(2, {element(kTypeRaid1, 2), driveElement(0), driveElement(1)});
    // The reply creates unit 4 on port 1, as a finished split would; the call finds it and returns
    // it in found.
    replies[0x6F] = [this](ByteView&) {
        units({2, 4});
        setDescriptor(4, {element(kTypeSingle, 1), driveElement(1)});
    };
    api_id_list found{};
    ASSERT_EQ(0, api_split_mirror(unitId(2), 1, &found)) << message();
    ASSERT_EQ(1u, found.count);
    EXPECT_EQ(unitId(4), found.ids[0]);
    EXPECT_EQ((Lines{"6F 03:02 00 00 00 00 01 00 02 00", "00 02:00 00 00 00 00 00 00 00 00"}), commands());
    EXPECT_EQ(Lines{"remove 0/2"}, fake.osCalls);

    fake.calls.clear();
    fake.removeResult = 7;
    // found still holds unit 4 from the first call, so the 0 checked below shows the failing call
    // resets it. 0x006D is 109. No 0x6F is sent, only the "00 02:00" line.
    EXPECT_EQ(-1, api_split_mirror(unitId(2), 1, &found));
    EXPECT_EQ("(0x0B:0x006D): Failed to split mirror unit; IOs are pending.", message());
    EXPECT_EQ(0u, found.count);
    EXPECT_EQ(Lines{"00 02:00 00 00 00 00 00 00 00 00"}, commands());

    setDescriptor(2, {element(kTypeRaid5, 3), driveElement(0), driveElement(1), driveElement(2)});
    EXPECT_EQ(-1, api_split_mirror(unitId(2), 1, &found));
    // A RAID-5 unit cannot be split: code 80.
    EXPECT_EQ(80u, apiCode());
}

// Each refusal here gives code 2 and sends no command.
TEST_F(ConfigUnits, FamiliesThatDoNotOfferAnOperation) {
    api_id_list list = driveList({0, 1, 2, 3});
    EXPECT_EQ(-1, api_pause_rebuild(unitId(2)));
    EXPECT_EQ(2u, apiCode());
    EXPECT_EQ(-1, api_start_mediascan(controller(0)));
    EXPECT_EQ(2u, apiCode());
    EXPECT_TRUE(commands().empty());

    // The lab is reloaded with a family 3 controller while no platform is attached. The fake is
    // then attached again and cleared, so the final check counts only the four refused calls.
    setPlatform(nullptr);
    useLab(LabJson{{"controllers", {{{"family", 3}, {"serial", "S"}}}}}, 1);
    setPlatform(&fake);
    fake.calls.clear();
    api_id_list found{};
    EXPECT_EQ(-1, api_migrate_unit(unitId(2), &list, 5, 7, 0, 0));
    EXPECT_EQ(2u, apiCode());
    EXPECT_EQ(-1, api_split_mirror(unitId(2), 0, &found));
    EXPECT_EQ(2u, apiCode());
    EXPECT_EQ(-1, api_enable_auto_detect(controller(0), &list));
    EXPECT_EQ(2u, apiCode());
    // Locate indicators live in enclosure slots, which the old series lacks.
    EXPECT_EQ(-1, api_identify_unit(unitId(2), 1));
    EXPECT_EQ(2u, apiCode());
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
