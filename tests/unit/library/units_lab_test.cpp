// The unit queries against the lab: what a unit of the state file reads
// as through the library, for every RAID level, from healthy units to
// failed members and the states a lab author gives.
#include <iterator>
#include <string>
#include <vector>

#include "lab_fixture.h"
#include "library/api.h"
#include "platform/unit_descriptor.h"

namespace {

// Block count given to every lab drive unless a test overrides it; spare, JBOD and plain disk
// units report it unchanged, with no coercion.
constexpr uint64_t kDrive1T = 1953525168;
// A 1 TB drive cut to the default 5 GB coercion, and also to 64 KB stripes.
constexpr uint64_t kWhole = 1953125000;
// kWhole rounded down to a multiple of 128 blocks, the 64 KB stripe in 512-byte blocks: 1953125000
// / 128 is 15258789 whole stripes, and times 128 that gives 1953124992.
constexpr uint64_t kStriped = 1953124992;

// Drives sit on ports 0 to count - 1 with serials D0, D1 and so on, all of one capacity.
LabJson drives(int count, uint64_t capacity = kDrive1T) {
    LabJson list = LabJson::array();
    for (int p = 0; p < count; ++p)
        list.push_back({{"port", p}, {"serial", "D" + std::to_string(p)}, {"capacity", capacity}});
    return list;
}

// A lab of one 32-port controller, serial S, holding the given drives and units; the family
// defaults to 8.
LabJson lab(LabJson units, LabJson driveList, int family = 8) {
    return LabJson{{"controllers",
                    {{{"family", family}, {"serial", "S"}, {"ports", 32}, {"drives", driveList}, {"units", units}}}}};
}

// Consecutive port numbers, so ports(5, 3) is [5, 6, 7].
LabJson ports(int first, int count) {
    LabJson list = LabJson::array();
    for (int p = first; p < first + count; ++p) list.push_back(p);
    return list;
}

// An id on controller 0; leaving sub and subsub at 0xFF addresses the whole unit, so uid(4) is
// unit 4, uid(4, 1) its second subunit and uid(4, 1, 0) the first member of that. The result of
// api_make_unit_id is not checked, and id stays 0 if nothing is written.
uint64_t uid(uint8_t unit, uint8_t sub = 0xFF, uint8_t subsub = 0xFF) {
    uint64_t id = 0;
    api_make_unit_id(0, 0xFF, unit, sub, subsub, &id);
    return id;
}

// The port of each drive id in list order; the controller part is not asked for.
std::vector<int> portsOf(const api_id_list& list) {
    std::vector<int> out;
    for (uint32_t i = 0; i < list.count; ++i) {
        uint8_t port = 0;
        api_split_drive_id(list.ids[i], nullptr, &port);
        out.push_back(port);
    }
    return out;
}

class UnitsLab : public LabFixture {
protected:
    // A failed call is reported with the library message, and the preset value comes back if
    // nothing was written.
    uint8_t status(uint64_t id) {
        uint8_t s = 1;
        EXPECT_EQ(0, api_get_unit_status(id, &s)) << message();
        return s;
    }
    // Preset to -1, the same value the status test uses for a unit whose progress is not checked.
    int percent(uint64_t id) {
        int p = -1;
        EXPECT_EQ(0, api_get_unit_percent_complete(id, &p)) << message();
        return p;
    }
};

TEST_F(UnitsLab, EveryKindOfUnit) {
    // Capacities follow the data members: RAID-5 over three drives keeps two, RAID-6 over five
    // keeps three, RAID-10 over four stripes two mirrors, and RAID-50 over six keeps two per group
    // of three; striped levels use kStriped, while single and mirror use kWhole.
    struct Case {
        LabJson unit;
        int type;
        uint32_t subunits;
        std::vector<int> drives;
        uint64_t blocks;
    } cases[] = {
        {{{"type", "raid0"}, {"drives", ports(0, 3)}}, kTypeRaid0, 3, {0, 1, 2}, 3 * kStriped},
        {{{"type", "raid1"}, {"drives", ports(3, 2)}}, kTypeRaid1, 2, {3, 4}, kWhole},
        {{{"type", "raid5"}, {"drives", ports(5, 3)}}, kTypeRaid5, 3, {5, 6, 7}, 2 * kStriped},
        {{{"type", "raid6"}, {"drives", ports(8, 5)}}, kTypeRaid6, 5, {8, 9, 10, 11, 12}, 3 * kStriped},
        {{{"type", "raid10"}, {"drives", ports(13, 4)}}, kTypeRaid10, 2, {13, 14, 15, 16}, 2 * kStriped},
        {{{"type", "raid50"}, {"drives", ports(17, 6)}}, kTypeRaid50, 2, {17, 18, 19, 20, 21, 22}, 4 * kStriped},
        {{{"type", "single"}, {"drives", ports(23, 1)}}, kTypeSingle, 1, {23}, kWhole},
        {{{"type", "spare"}, {"drives", ports(24, 1)}}, kTypeSpare, 1, {24}, kDrive1T},
        {{{"type", "jbod"}, {"drives", ports(25, 1)}}, kTypeJbod, 1, {25}, kDrive1T},
        {{{"type", "disk"}, {"drives", ports(26, 1)}}, kTypeDisk, 0, {}, kDrive1T},
    };
    LabJson units = LabJson::array();
    // Each unit takes its index as its number, so the unit list below is expected in case order.
    for (size_t u = 0; u < std::size(cases); ++u) {
        LabJson unit = cases[u].unit;
        unit["number"] = u;
        units.push_back(unit);
    }
    // 27 drives cover ports 0 to 26, one for each member of every case.
    useLab(lab(units, drives(27)), 1);

    api_id_list list{};
    ASSERT_EQ(0, api_get_unit_list(controller(0), &list));
    ASSERT_EQ(std::size(cases), list.count);  // the disk is a unit too; the objects skip its type
    for (size_t u = 0; u < std::size(cases); ++u) {
        const Case& c = cases[u];
        std::string what = c.unit["type"];
        int type = -1;
        ASSERT_EQ(0, api_get_unit_type(list.ids[u], &type)) << what << ": " << message();
        EXPECT_EQ(c.type, type) << what;
        api_id_list sub{}, members{};
        ASSERT_EQ(0, api_get_subunit_list(list.ids[u], &sub)) << what;
        EXPECT_EQ(c.subunits, sub.count) << what;
        ASSERT_EQ(0, api_get_unit_drive_list(list.ids[u], &members)) << what;
        EXPECT_EQ(c.drives, portsOf(members)) << what;
        uint64_t blocks = 0;
        ASSERT_EQ(0, api_get_unit_capacity(list.ids[u], &blocks)) << what;
        EXPECT_EQ(c.blocks, blocks) << what;
        EXPECT_EQ(kStatusOk, status(list.ids[u])) << what;
    }
    // The subunits of the nested levels and their own sizes.
    uint64_t blocks = 0;
    // Unit 4 is the RAID-10; each of its mirrors holds one striped drive.
    ASSERT_EQ(0, api_get_unit_capacity(uid(4, 1), &blocks));
    EXPECT_EQ(kStriped, blocks);
    // Unit 5 is the RAID-50; its second group of three keeps two striped drives of data.
    ASSERT_EQ(0, api_get_unit_capacity(uid(5, 1), &blocks));
    EXPECT_EQ(2 * kStriped, blocks);
    int type = 0;
    ASSERT_EQ(0, api_get_unit_type(uid(4, 1), &type));
    EXPECT_EQ(kTypeRaid1, type);
    // A member two levels down reads as a plain disk.
    ASSERT_EQ(0, api_get_unit_type(uid(4, 1, 0), &type));
    EXPECT_EQ(kTypeDisk, type);
    uint32_t kb = 0;
    // No stripe_kb was given, so this is the default stripe that kStriped assumes.
    ASSERT_EQ(0, api_get_unit_stripe_kbytes(uid(4), &kb));
    EXPECT_EQ(64u, kb);

    uint32_t total = 0;
    // 26 is the sum of the member lists above, 3 + 2 + 3 + 5 + 4 + 6 + 1 + 1 + 1; the plain disk
    // on port 26 lists no members and is not counted.
    ASSERT_EQ(0, api_get_unit_drive_total(controller(0), &total));
    EXPECT_EQ(26u, total);
}

TEST_F(UnitsLab, SizesFollowTheSmallestMemberAndTheStripe) {
    LabJson list = drives(4);
    // The mirror pairs a 1 TB and a 2 TB drive, so it must size to the smaller one.
    list[1]["capacity"] = 2 * kDrive1T;
    list[3]["capacity"] = 976773168;  // 500 GB
    LabJson units = {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}},
                     {{"number", 1}, {"type", "raid0"}, {"drives", {2, 3}}, {"stripe_kb", 1024}}};
    useLab(lab(units, list), 1);
    uint64_t blocks = 0;
    ASSERT_EQ(0, api_get_unit_capacity(uid(0), &blocks));
    EXPECT_EQ(kWhole, blocks);
    ASSERT_EQ(0, api_get_unit_capacity(uid(1), &blocks));
    // The RAID-0 sizes to its smaller member, the 500 GB drive, which coerces to 976562500 blocks;
    // rounding down to the 1024 KB stripe of 2048 blocks gives 476837 stripes, or 976562176
    // blocks, and two members make 1953124352.
    EXPECT_EQ(2 * (976562500ull / 2048 * 2048), blocks);
    uint32_t kb = 0;
    ASSERT_EQ(0, api_get_unit_stripe_kbytes(uid(1), &kb));
    EXPECT_EQ(1024u, kb);
}

// What the units read as when members fail, and the states a lab gives.
TEST_F(UnitsLab, StatusOfUnitsAndMembers) {
    // Marks cases whose progress is not checked.
    constexpr int kIdle = -1;
    // The cases expect a RAID-6 to stay degraded with two lost members and go inoperable at three,
    // and a RAID-10 to survive one loss per mirror but not a whole mirror; a rebuild onto a
    // replacement has no failed drive yet reads its last member as degraded.
    struct Case {
        const char* what;
        LabJson unit;
        std::vector<int> badPorts;
        uint8_t unitStatus;
        int unitPercent;
        std::vector<uint8_t> members;  // by member position (depth 2)
    } cases[] = {
        {"RAID-5 that lost a member", {{"type", "raid5"}, {"drives", ports(0, 3)}}, {1}, kStatusDegraded, kIdle,
         {kStatusOk, kStatusDegraded, kStatusOk}},
        {"RAID-5 that lost two", {{"type", "raid5"}, {"drives", ports(0, 3)}}, {0, 2}, kStatusInoperable, kIdle, {}},
        {"RAID-0 that lost one", {{"type", "raid0"}, {"drives", ports(0, 2)}}, {1}, kStatusInoperable, kIdle, {}},
        {"a mirror never initialized", {{"type", "raid1"}, {"drives", ports(0, 2)}, {"initialized", false}}, {},
         kStatusInitializing, 0, {kStatusOk, kStatusOk}},
        {"RAID-6 that lost two", {{"type", "raid6"}, {"drives", ports(0, 5)}}, {1, 3}, kStatusDegraded, kIdle,
         {kStatusOk, kStatusDegraded, kStatusOk, kStatusDegraded, kStatusOk}},
        {"RAID-6 that lost three", {{"type", "raid6"}, {"drives", ports(0, 5)}}, {0, 1, 2}, kStatusInoperable, kIdle, {}},
        {"RAID-10 that lost one of each mirror", {{"type", "raid10"}, {"drives", ports(0, 4)}}, {1, 2}, kStatusDegraded,
         kIdle, {}},
        {"RAID-10 that lost a whole mirror", {{"type", "raid10"}, {"drives", ports(0, 4)}}, {2, 3}, kStatusInoperable,
         kIdle, {}},
        {"RAID-50 that lost one of each group", {{"type", "raid50"}, {"drives", ports(0, 6)}}, {0, 4}, kStatusDegraded,
         kIdle, {}},
        // A rebuilding RAID-5 reports its progress like any other unit.
        {"RAID-5 rebuilding its lost member",
         {{"type", "raid5"}, {"drives", ports(0, 3)}, {"status", "rebuilding"}, {"percent", 40}}, {2},
         kStatusRebuilding, 40, {kStatusOk, kStatusOk, kStatusDegraded}},
        {"RAID-5 rebuilding onto a replacement",
         {{"type", "raid5"}, {"drives", ports(0, 3)}, {"status", "rebuilding"}, {"percent", 7}}, {}, kStatusRebuilding,
         7, {kStatusOk, kStatusOk, kStatusDegraded}},
        {"a verifying mirror, paused", {{"type", "raid1"}, {"drives", ports(0, 2)}, {"status", "verifying"},
                                        {"percent", 73}, {"paused", true}},
         {}, kStatusVerifying, 73, {kStatusOk, kStatusOk}},
        {"RAID-10 with a degraded and a rebuilding mirror",
         {{"type", "raid10"}, {"drives", ports(0, 4)},
          {"subunits", {{{"status", "degraded"}}, {{"status", "rebuilding"}, {"percent", 30}}}}},
         {}, kStatusDegraded, kIdle, {kStatusDegraded, kStatusRebuilding}},
        {"RAID-50 in recovery beside an inoperable group",
         {{"type", "raid50"}, {"drives", ports(0, 9)},
          {"subunits", {{{"status", "inoperable"}}, {{"status", "recovery"}}, {{"status", "ok"}}}}},
         {}, kStatusRecovery, kIdle, {kStatusInoperable, kStatusRecovery, kStatusOk}},
        {"RAID-10 verifying as a whole", {{"type", "raid10"}, {"drives", ports(0, 4)}, {"status", "verifying"},
                                          {"percent", 12}},
         {}, kStatusVerifying, 12, {kStatusVerifying, kStatusVerifying}},
    };
    // Each case gets a fresh lab with its unit as number 0; nine drives cover the largest case,
    // the RAID-50 over nine ports.
    for (const Case& c : cases) {
        LabJson list = drives(9);
        // A failed member is a lab drive in device-error, not a setting on the unit.
        for (int p : c.badPorts) list[p]["status"] = "device-error";
        LabJson unit = c.unit;
        unit["number"] = 0;
        useLab(lab(LabJson::array({unit}), list), 1);
        EXPECT_EQ(c.unitStatus, status(uid(0))) << c.what;
        if (c.unitPercent != kIdle) {
            EXPECT_EQ(c.unitPercent, percent(uid(0))) << c.what;
        }
        // Member m is addressed as subunit m; for RAID-10 and RAID-50 these positions are the
        // mirrors and groups, which is why their lists hold two or three entries.
        for (size_t m = 0; m < c.members.size(); ++m)
            EXPECT_EQ(c.members[m], status(uid(0, static_cast<uint8_t>(m)))) << c.what << ", member " << m;
    }
}

TEST_F(UnitsLab, PercentReadsBackExactly) {
    // The edge values 0 and 100 and values such as 33 and 67 must read back unchanged.
    const int percents[] = {0, 1, 33, 40, 67, 99, 100};
    LabJson units = LabJson::array();
    // Seven mirrors, unit u on ports 2u and 2u + 1, which is why 14 drives are made.
    for (int u = 0; u < 7; ++u)
        units.push_back({{"number", u}, {"type", "raid1"}, {"drives", {2 * u, 2 * u + 1}}, {"status", "verifying"},
                         {"percent", percents[u]}});
    useLab(lab(units, drives(14)), 1);
    for (int u = 0; u < 7; ++u) EXPECT_EQ(percents[u], percent(uid(static_cast<uint8_t>(u))));
}

TEST_F(UnitsLab, RaidSixMemberEntries) {
    // The RAID-6 is given two entries of its own, one verifying and one rebuilding, each with its
    // own progress.
    LabJson unit = {{"number", 2}, {"type", "raid6"}, {"drives", ports(0, 6)},
                    {"subunits", {{{"status", "verifying"}, {"percent", 30}}, {{"status", "rebuilding"}, {"percent", 51}}}}};
    useLab(lab(LabJson::array({unit}), drives(6)), 1);
    api_id_list entries{};
    // The compound list returns those entries in the order the lab gives them.
    ASSERT_EQ(0, api_get_compound_subunit_list(uid(2), &entries)) << message();
    ASSERT_EQ(2u, entries.count);
    EXPECT_EQ(kStatusVerifying, status(entries.ids[0]));
    EXPECT_EQ(30, percent(entries.ids[0]));
    EXPECT_EQ(kStatusRebuilding, status(entries.ids[1]));
    EXPECT_EQ(51, percent(entries.ids[1]));
    // The rebuild goes to a replacement: the last member but one.
    std::vector<uint8_t> members;
    // Only the rebuilding entry marks a member; the verifying one leaves every member ok.
    for (uint8_t m = 0; m < 6; ++m) members.push_back(status(uid(2, m)));
    EXPECT_EQ((std::vector<uint8_t>{kStatusOk, kStatusOk, kStatusOk, kStatusOk, kStatusDegraded, kStatusOk}), members);
    uint32_t parities = 0;
    // A RAID-6 reports two parities even while its entries are verifying and rebuilding.
    ASSERT_EQ(0, api_get_unit_parity_count(uid(2), &parities));
    EXPECT_EQ(2u, parities);
}

TEST_F(UnitsLab, FlagsAndCaches) {
    // A paused rebuild clears kUnitTasksRun; an uninitialized mirror lacks kUnitInitialized but an
    // uninitialized RAID-0 keeps it; spares and plain disks lack kUnitExported.
    struct Case {
        LabJson unit;
        uint8_t flags;
    } cases[] = {
        {{{"type", "raid5"}, {"drives", ports(0, 3)}}, kUnitExported | kUnitConfigured | kUnitTasksRun | kUnitInitialized},
        {{{"type", "raid5"}, {"drives", ports(0, 3)}, {"status", "rebuilding"}, {"paused", true}},
         kUnitExported | kUnitConfigured | kUnitInitialized},
        {{{"type", "raid1"}, {"drives", ports(0, 2)}, {"initialized", false}},
         kUnitExported | kUnitConfigured | kUnitTasksRun},
        {{{"type", "raid0"}, {"drives", ports(0, 2)}, {"initialized", false}},
         kUnitExported | kUnitConfigured | kUnitTasksRun | kUnitInitialized},
        {{{"type", "spare"}, {"drives", ports(0, 1)}}, kUnitConfigured | kUnitTasksRun | kUnitInitialized},
        {{{"type", "disk"}, {"drives", ports(0, 1)}}, kUnitConfigured | kUnitTasksRun | kUnitInitialized},
    };
    for (const Case& c : cases) {
        LabJson unit = c.unit;
        unit["number"] = 3;
        // Three drives cover the widest case; the unit is number 3, so unit 4 below is an empty
        // neighbour.
        useLab(lab(LabJson::array({unit}), drives(3)), 1);
        uint8_t flags = 0;
        ASSERT_EQ(0, api_get_unit_flags(uid(3), &flags)) << message();
        EXPECT_EQ(c.flags, flags) << c.unit.dump();
        // Asking about a unit that does not exist still succeeds and reports no flags, unlike the
        // status and capacity queries in UnitsThatAreNotThere.
        ASSERT_EQ(0, api_get_unit_flags(uid(4), &flags));
        EXPECT_EQ(0, flags) << "no unit 4";
    }
    LabJson unit = {{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}, {"write_cache", false},
                    {"settings", {{"read_cache_mode", 0x20}}}};
    useLab(lab(LabJson::array({unit}), drives(2)), 1);
    // Preset to 9 so an output the call leaves unwritten cannot match.
    uint32_t on = 9, policy = 9;
    ASSERT_EQ(0, api_get_unit_write_cache(uid(0), &on));
    EXPECT_EQ(0u, on);
    ASSERT_EQ(0, api_get_read_cache_policy(uid(0), &policy));
    // The lab's raw read_cache_mode of 0x20 reads back as policy 1.
    EXPECT_EQ(1u, policy);
}

TEST_F(UnitsLab, UnitsThatAreNotThere) {
    useLab(lab(LabJson::array({{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}}}), drives(3)), 1);
    uint8_t s = 0;
    // A unit number with nothing behind it fails with code 63; the capacity query fails the same
    // way.
    EXPECT_EQ(-1, api_get_unit_status(uid(9), &s));
    EXPECT_EQ(63u, apiCode());
    uint64_t blocks = 0;
    EXPECT_EQ(-1, api_get_unit_capacity(uid(9), &blocks));
    EXPECT_EQ(63u, apiCode());
    // A controller id where a unit id is expected fails with a different code, 34.
    EXPECT_EQ(-1, api_get_unit_status(controller(0), &s));
    EXPECT_EQ(34u, apiCode());

    // Drives name their unit; a free drive names none.
    uint64_t drive = 0, unit = 0;
    uint8_t number = 0;
    // Port 1 is a member of unit 0, so its unit id splits to number 0.
    api_make_drive_id(0, 1, &drive);
    ASSERT_EQ(0, api_get_drive_unit_id(drive, &unit));
    ASSERT_EQ(0, api_split_unit_id(unit, nullptr, &number, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, number);
    // Port 2 belongs to no unit and names number 0xFF.
    api_make_drive_id(0, 2, &drive);
    ASSERT_EQ(0, api_get_drive_unit_id(drive, &unit));
    ASSERT_EQ(0, api_split_unit_id(unit, nullptr, &number, nullptr, nullptr, nullptr));
    EXPECT_EQ(0xFF, number);
}

TEST_F(UnitsLab, OldestSeries) {
    // Family 3 with only four ports; unit numbers 0 and 3 leave a gap.
    LabJson c = {{"family", 3},   {"serial", "OLD"},   {"ports", 4},
                 {"drives", drives(4)}, {"feature_level", 8},
                 {"units", {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}},
                            {{"number", 3}, {"type", "raid0"}, {"drives", {2, 3}}}}}};
    useLab(LabJson{{"controllers", {c}}}, 1);
    api_id_list list{};
    ASSERT_EQ(0, api_get_unit_list(controller(0), &list)) << message();
    ASSERT_EQ(2u, list.count);
    // The list keeps the lab's numbers rather than packing them, so the second entry is unit 3.
    EXPECT_EQ(uid(3), list.ids[1]);
    int type = -1;
    ASSERT_EQ(0, api_get_unit_type(list.ids[1], &type)) << message();
    EXPECT_EQ(kTypeRaid0, type);
    uint64_t blocks = 0;
    ASSERT_EQ(0, api_get_unit_capacity(list.ids[0], &blocks)) << message();
    EXPECT_EQ(kWhole, blocks);
    // No write_cache key was given, and the mirror reads its write cache as on.
    uint32_t on = 0;
    ASSERT_EQ(0, api_get_unit_write_cache(list.ids[0], &on)) << message();
    EXPECT_EQ(1u, on);
}

}  // namespace
