// The lab firmware's unit commands sent as real packets: creating every
// layout, migrating, adding and splitting mirrors, deleting, exporting and
// importing, and the firmware's refusals, which leave the lab untouched.
#include <unistd.h>

#include <filesystem>

#include "firmware_fixture.h"

namespace {

using UnitCommands = FirmwareTest;

// Each case builds a descriptor, sends it as a create command on a fresh lab, and compares the
// unit entry the lab stores against the expected one. The third argument of element() pairs with
// stripe_kb in the expected entries: 5 gives 16, 7 gives 64 and 9 gives 256.
TEST_F(UnitCommands, CreateEveryLayout) {
    struct Case {
        const char* what;
        Descriptor descriptor;
        // Holds layout fields only, because status, percent, since and initialized are erased
        // before the comparison.
        LabJson expected;  // the new unit's entry, less its task fields
        // The descriptor's size in elements. For raid10, one raid0 element, three raid1 elements
        // and six drives make 10. For raid50, 1 + 2 + 8 make 11. A single, disk, spare or jbod
        // unit carries its drive in the one element.
        size_t elements;
    } cases[] = {
        {"raid0", Descriptor().element(2, kTypeRaid0, 5).drives({4, 5}),
         {{"number", 0}, {"type", "raid0"}, {"drives", {4, 5}}, {"stripe_kb", 16}}, 3},
        {"raid1", Descriptor().element(2, kTypeRaid1).drives({0, 1}),
         {{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}}, 3},
        {"raid5", Descriptor().element(3, kTypeRaid5, 7).drives({2, 0, 1}),
         {{"number", 0}, {"type", "raid5"}, {"drives", {2, 0, 1}}, {"stripe_kb", 64}}, 4},
        {"raid6 with its type-48 element", Descriptor().element(5, kTypeRaid6, 9, 0, 1).element(0, 48).drives({0, 1, 2, 3, 4}),
         {{"number", 0}, {"type", "raid6"}, {"drives", {0, 1, 2, 3, 4}}, {"stripe_kb", 256}}, 7},
        {"raid10 of 6 drives: 10 elements",
         Descriptor().element(3, kTypeRaid0, 7).element(2, kTypeRaid1).drives({0, 1}).element(2, kTypeRaid1)
             .drives({2, 3}).element(2, kTypeRaid1).drives({4, 5}),
         {{"number", 0}, {"type", "raid10"}, {"drives", {0, 1, 2, 3, 4, 5}}, {"stripe_kb", 64}}, 10},
        {"raid50 of two groups of 4",
         Descriptor().element(2, kTypeRaid0).element(4, kTypeRaid5, 9).drives({0, 1, 2, 3}).element(4, kTypeRaid5, 9)
             .drives({4, 5, 6, 7}),
         {{"number", 0}, {"type", "raid50"}, {"drives", {0, 1, 2, 3, 4, 5, 6, 7}}, {"stripe_kb", 256}, {"group", 4}}, 11},
        {"single", Descriptor().element(0, kTypeSingle, 0, 3), {{"number", 0}, {"type", "single"}, {"drives", {3}}}, 1},
        {"disk", Descriptor().element(0, kTypeDisk, 0, 3), {{"number", 0}, {"type", "disk"}, {"drives", {3}}}, 1},
        {"spare", Descriptor().element(0, kTypeSpare, 0, 3), {{"number", 0}, {"type", "spare"}, {"drives", {3}}}, 1},
        {"jbod", Descriptor().element(0, kTypeJbod, 0, 3), {{"number", 0}, {"type", "jbod"}, {"drives", {3}}}, 1},
    };
    for (const Case& c : cases) {
        // Every case starts from a new lab, so each new unit should take number 0 and sit at index
        // 0.
        useLab(controllerWith(8, 8));
        // Checks the descriptor builder before the firmware is blamed. A wrong length would
        // otherwise surface as a create error, not as a builder mistake.
        ASSERT_EQ(c.elements * kElementSize, c.descriptor.bytes.size()) << c.what;
        Answer a = command(createBlock(c.descriptor.bytes.size()), c.descriptor.bytes);
        ASSERT_EQ(0, a.status) << c.what << ": error 0x" << std::hex << a.error;
        EXPECT_EQ(0, a.unit) << c.what;
        LabJson unit = controller()["units"][0];
        // Only multi-element units other than raid0 count as redundant. raid10 and raid50 report
        // their own type names, so they count.
        bool redundant = unit["type"] != "raid0" && c.elements > 1;
        if (redundant) {
            // A redundant unit initializes from the moment it was made.
            EXPECT_EQ("initializing", unit["status"]) << c.what;
            EXPECT_EQ(kClock, unit["since"]) << c.what;
            EXPECT_EQ(false, unit["initialized"]) << c.what;
            // The unit's creation should queue the first event, checked by its code.
            EXPECT_EQ(0x000C, controller()["events"][0]["code"]) << c.what;
        }
        // Removes the task fields, which differ between redundant and plain units, so one expected
        // entry fits both.
        for (const char* field : {"status", "percent", "since", "initialized"}) unit.erase(field);
        EXPECT_EQ(c.expected, unit) << c.what;
        // A plain unit leaves no events key at all, not an empty list.
        EXPECT_EQ(redundant, controller().contains("events")) << c.what;
    }
}

// Numbers 0 and 2 are taken, so the new unit should get 1.
TEST_F(UnitCommands, CreateTakesTheLowestFreeNumberAndSplitsVolumes) {
    useLab(controllerWith(8, 8, {{{"number", 0}, {"type", "spare"}, {"drives", {7}}},
                                 {{"number", 2}, {"type", "spare"}, {"drives", {6}}}}));
    // RAID-0 of two 1 TB drives on 64 KB stripes: 2 x 1953124992 blocks.
    Descriptor d = Descriptor().element(2, kTypeRaid0, 7).drives({0, 1}).volume(0, 0, 1000000000).volume(1, 1000000000, 500000000);
    Answer a = command(createBlock(d.bytes.size()), d.bytes);
    ASSERT_EQ(0, a.status) << std::hex << a.error;
    EXPECT_EQ(1, a.unit);
    // The new entry is appended after the two existing ones, so it sits at index 2 although its
    // number is 1.
    LabJson unit = controller()["units"][2];
    EXPECT_EQ(1, unit["number"]);
    // The third volume takes what the two requested ones leave: 3906249984 - 1500000000 =
    // 2406249984 blocks.
    EXPECT_EQ(LabJson({1000000000, 500000000, 2 * 1953124992ull - 1500000000}), unit["volume_sizes"]);
}

// Each request is refused, the firmware's error code must match, and the lab file must stay
// byte-for-byte the same.
TEST_F(UnitCommands, RefusalsCarryTheFirmwaresCodeAndChangeNothing) {
    // Drives 0 to 5, 10 and 11 belong to units, which leaves 6, 7, 8 and 9 free. Unit 1 is
    // verifying and unit 3 initializing, which makes them busy.
    LabJson units = {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}},
                     {{"number", 1}, {"type", "raid1"}, {"drives", {3, 4}}, {"status", "verifying"}},
                     {{"number", 2}, {"type", "single"}, {"drives", {5}}},
                     {{"number", 3}, {"type", "raid1"}, {"drives", {10, 11}}, {"status", "initializing"}}};
    LabJson c = controllerWith(8, 12, units);
    // Drive 8 is made SAS and drive 9 failed, so one free drive exists for each mixed-interface
    // and failed-drive case.
    c["drives"][8]["interface"] = "sas";
    c["drives"][9]["status"] = "device-error";
    // A raid1 group of three drives inside a raid10.
    Descriptor raid10of3 = Descriptor().element(2, kTypeRaid0, 7).element(3, kTypeRaid1).drives({6, 7, 8});
    // A single 2^40-block volume cannot fit in a raid0 of two drives.
    Descriptor bigVolume = Descriptor().element(2, kTypeRaid0, 7).drives({6, 7}).volume(0, 0, 1ull << 40);
    auto create = [](const Descriptor& d) { return std::make_pair(createBlock(d.bytes.size()), d.bytes); };
    std::vector<uint8_t> none;
    // A filler payload for reconfigure commands that carry no descriptor.
    std::vector<uint8_t> zeros(1980, 0);
    struct Case {
        const char* what;
        std::pair<std::vector<uint8_t>, std::vector<uint8_t>> request;
        uint16_t error;
    } cases[] = {
        {"a drive of another unit", create(Descriptor().element(2, kTypeRaid1).drives({6, 0})), 0x0255},
        {"an empty port", create(Descriptor().element(2, kTypeRaid1).drives({6, 12})), 0x010E},
        {"a failed drive", create(Descriptor().element(2, kTypeRaid1).drives({6, 9})), 0x0271},
        {"SAS and SATA", create(Descriptor().element(2, kTypeRaid1).drives({7, 8})), 0x012F},
        {"a stripe of 32 KB", create(Descriptor().element(2, kTypeRaid0, 6).drives({6, 7})), 0x025C},
        {"raid6 on 16 KB stripes", create(Descriptor().element(5, kTypeRaid6, 5, 0, 1).element(0, 48).drives({6, 7, 0, 1, 2})), 0x025C},
        {"a raid10 mirror of 3", create(raid10of3), 0x0258},
        {"a raid5 of 2", create(Descriptor().element(2, kTypeRaid5, 7).drives({6, 7})), 0x025A},
        {"a descriptor length off the elements", {createBlock(30), std::vector<uint8_t>(40, 0)}, 0x0250},
        {"volumes beyond the unit", create(bigVolume), 0x0253},
        {"delete a unit that is not there", {unitBlock(0x15, 9, 0, 0x80), none}, 0x010A},
        {"delete with an unknown flag", {unitBlock(0x15, 0, 0, 0x20), none}, 0x010D},
        {"rebuild an OK unit", {unitBlock(0x09, 0, 2, 0), none}, 0x0121},
        {"verify a verifying unit", {unitBlock(0x05, 1, 0, 1), none}, 0x0270},
        {"stop a verify that does not run", {unitBlock(0x05, 0, 0, 0x80), none}, 0x0270},
        {"migrate without a member", {reconfigureBlock(0, 0, 80), Descriptor().element(3, kTypeRaid5, 7).drives({0, 1, 6}).bytes}, 0x0271},
        {"migrate a busy unit", {reconfigureBlock(3, 0, 80), Descriptor().element(3, kTypeRaid5, 7).drives({10, 11, 6}).bytes}, 0x0270},
        {"split a raid5", {reconfigureBlock(0, 2), zeros}, 0x012A},
        {"join a unit that is no disk unit", {reconfigureBlock(2, 8, 0, 0), zeros}, 0x012B},
        {"an unknown reconfiguration", {reconfigureBlock(0, 5), zeros}, 0x010D},
        {"scan a port beyond the controller", {portsBlock(0x06, {20}), none}, 0x010E},
        {"import a drive in use", {portsBlock(0x07, {0}), none}, 0x0255},
    };
    for (const Case& k : cases) {
        // Every case reloads the same lab c, so a case never sees changes a previous one might
        // have made.
        useLab(c);
        // A snapshot of the lab file, used to prove the refusal wrote nothing.
        std::string before = fileText();
        Answer a = command(k.request.first, k.request.second);
        EXPECT_EQ(kReturnFirmwareError, a.returned) << k.what;
        EXPECT_EQ(1, a.status) << k.what;
        EXPECT_EQ(k.error, a.error) << k.what << ": got 0x" << std::hex << a.error;
        EXPECT_EQ(before, fileText()) << k.what;
    }
}

TEST_F(UnitCommands, ALabThatCannotBeWrittenFailsTheCommand) {
    // Lab writes go through a temporary file named after the lab path and this process's id.
    useLab(controllerWith(8, 4));
    std::string before = fileText();
    // The lab writes a temporary file first; a folder in its place stops it.
    std::filesystem::create_directory(lab->path + ".tmp." + std::to_string(getpid()));
    Descriptor d = Descriptor().element(2, kTypeRaid1).drives({0, 1});
    Answer a = command(createBlock(d.bytes.size()), d.bytes);
    EXPECT_EQ(kReturnFirmwareError, a.returned);
    // The write failure must surface as a firmware error with this code, and the lab file keeps
    // its old text.
    EXPECT_EQ(0x0256, a.error);
    EXPECT_EQ(before, fileText());
}

// Migrating a raid5 to a raid10 on the same three drives plus drive 3 keeps the unit's number and
// name. The unit reports migrating until the clock passes the copy time.
TEST_F(UnitCommands, MigrateTakesTheNewLayoutAndRunsToTheEnd) {
    LabJson c = controllerWith(8, 5, {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}, {"name", "db"}}});
    c["settings"] = {{"rebuild_rate", 20}};  // rate 5: 1000 s for a 1 TB member
    useLab(c);
    Descriptor d = Descriptor().element(2, kTypeRaid0).element(2, kTypeRaid1).drives({0, 1}).element(2, kTypeRaid1).drives({2, 3});
    // Byte 2 of the first element carries the stripe. 7 matches the 64 KB expected below, as in
    // the create cases.
    d.bytes[2] = 7;  // the RAID-10's stripe
    Answer a = command(reconfigureBlock(0, 0, d.bytes.size()), d.bytes);
    ASSERT_EQ(0, a.status) << std::hex << a.error;
    LabJson unit = controller()["units"][0];
    EXPECT_EQ("raid10", unit["type"]);
    EXPECT_EQ(LabJson({0, 1, 2, 3}), unit["drives"]);
    EXPECT_EQ(64, unit["stripe_kb"]);
    EXPECT_EQ("db", unit["name"]);
    // The status is read back through the firmware's unit element, not from the lab JSON.
    EXPECT_EQ(kStatusMigrating, unitElement(0).status);
    // Advancing the simulated clock by the full copy time is enough to finish the migration,
    // without any further command.
    setClock(kClock + 1000);
    EXPECT_EQ(kStatusOk, unitElement(0).status);
}

// The disk unit 1 is joined to single unit 0 as a mirror, so unit 1 disappears and one raid1
// remains. Splitting it yields two single units numbered 0 and 1.
TEST_F(UnitCommands, AddAndSplitAMirror) {
    useLab(controllerWith(8, 3, {{{"number", 0}, {"type", "single"}, {"drives", {0}}},
                                 {{"number", 1}, {"type", "disk"}, {"drives", {1}}}}));
    std::vector<uint8_t> zeros(1980, 0);
    // The second argument selects the reconfiguration: 8 joins, as here, and 2 splits, as below.
    // The last argument names the unit being joined.
    Answer a = command(reconfigureBlock(0, 8, 0, 1), zeros);
    ASSERT_EQ(0, a.status) << std::hex << a.error;
    LabJson units = controller()["units"];
    ASSERT_EQ(1u, units.size());
    EXPECT_EQ("raid1", units[0]["type"]);
    EXPECT_EQ(LabJson({0, 1}), units[0]["drives"]);
    EXPECT_EQ("migrating", units[0]["status"]);
    // Splitting waits for the copy to finish (1 TB at rate 3: 1667 s).
    EXPECT_EQ(0x0270, command(reconfigureBlock(0, 2), zeros).error);
    setClock(kClock + 1667);
    a = command(reconfigureBlock(0, 2), zeros);
    ASSERT_EQ(0, a.status) << std::hex << a.error;
    units = controller()["units"];
    // After the split, both halves become single units, whatever type the joined unit had before.
    EXPECT_EQ(LabJson({{"number", 0}, {"type", "single"}, {"drives", {0}}}), units[0]);
    EXPECT_EQ(LabJson({{"number", 1}, {"type", "single"}, {"drives", {1}}}), units[1]);
}

// Flag 0x40 on command 0x15 exports a unit, where 0x80 deletes one. The exported unit must be
// scanned back on all its drives to return with its number and name.
TEST_F(UnitCommands, ExportKeepsTheUnitOnItsDrivesForAnImport) {
    useLab(controllerWith(8, 4, {{{"number", 3}, {"type", "raid1"}, {"drives", {0, 1}}, {"name", "logs"}},
                                 {{"number", 1}, {"type", "spare"}, {"drives", {2}}}}));
    ASSERT_EQ(0, command(unitBlock(0x15, 3, 0, 0x40)).status);
    EXPECT_FALSE(controller().contains("events"));  // an export deletes nothing
    ASSERT_EQ(1u, controller()["exported"].size());
    // Only the spare remains in the units list while unit 3 is exported.
    EXPECT_EQ(1u, controller()["units"].size());
    // A scan of one of its drives alone brings nothing back; both do.
    ASSERT_EQ(0, command(portsBlock(0x07, {0})).status);
    EXPECT_EQ(1u, controller()["units"].size());
    ASSERT_EQ(0, command(portsBlock(0x07, {0, 1})).status);
    LabJson c = controller();
    EXPECT_FALSE(c.contains("exported"));
    // The imported unit is appended after the spare, keeping number 3 and its name.
    EXPECT_EQ(LabJson({{"number", 3}, {"type", "raid1"}, {"drives", {0, 1}}, {"name", "logs"}}), c["units"][1]);
    // Deleting queues its event; the drives are free for a new unit.
    ASSERT_EQ(0, command(unitBlock(0x15, 3, 0, 0x80)).status);
    EXPECT_EQ(0x000D, controller()["events"][0]["code"]);
    // The delete event names the unit by its number.
    EXPECT_EQ("unit=3", controller()["events"][0]["param"]);
}

// Creating a single unit on drive 1 uses a drive of the exported raid1, which removes the exported
// record.
TEST_F(UnitCommands, ANewUnitOverAnExportedOnesDrivesForgetsIt) {
    useLab(controllerWith(8, 4, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}}}));
    ASSERT_EQ(0, command(unitBlock(0x15, 0, 0, 0x40)).status);
    Descriptor d = Descriptor().element(0, kTypeSingle, 0, 1);
    ASSERT_EQ(0, command(createBlock(d.bytes.size()), d.bytes).status);
    EXPECT_FALSE(controller().contains("exported"));
}

}  // namespace
