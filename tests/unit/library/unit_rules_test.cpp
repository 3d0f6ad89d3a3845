// The unit queries over descriptors given byte for byte: how the library
// walks the element tree and forms types, statuses, progress, stripe sizes,
// capacities and lists from it.
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "library/api.h"
#include "scripted_firmware.h"

namespace {

// A unit id: the unit number, then the subunit levels.
uint64_t uid(std::initializer_list<uint8_t> path) {
    // Levels a path leaves out stay 0xFF. Path entries fill level[0] onward, and level[3] is
    // passed ahead of the other three. For example, {0, 1} gives levels 0, 1, 0xFF, 0xFF.
    uint8_t level[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    size_t i = 0;
    for (uint8_t p : path) level[i++] = p;
    uint64_t id = 0;
    api_make_unit_id(0, level[3], level[0], level[1], level[2], &id);
    return id;
}

using Elements = std::vector<UnitElement>;

// A drive element at the given port, with no children and stripe code 0.
UnitElement d(uint8_t port, uint8_t status = kStatusOk) {
    return driveElement(port, status);
}

class UnitRules : public ScriptedFirmware {};

// Descriptors list each element right before its children, depth first. The cases show the
// ranking: degraded outranks rebuilding, and recovery outranks inoperable while ending the walk. A
// subunit of unknown state counts as degraded, and a status byte outside the list makes the whole
// unit unknown. The port of a rebuilding or degraded element names the member shown as degraded;
// for RAID-6, the unit element or a companion entry does the naming.
TEST_F(UnitRules, Status) {
    struct Case {
        const char* what;
        Elements descriptor;
        std::initializer_list<uint8_t> path;
        uint8_t expected;
    } cases[] = {
        {"RAID-10: a degraded mirror outranks a rebuilding one",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusDegraded, 0), d(0), d(1),
          element(kTypeRaid1, 2, kStatusRebuilding, 1), d(2), d(3)},
         {0}, kStatusDegraded},
        {"RAID-50: recovery outranks an inoperable group",
         {element(kTypeRaid0, 3), element(kTypeRaid5, 3, kStatusInoperable, 1), d(0), d(1), d(2),
          element(kTypeRaid5, 3, kStatusRecovery, 0), d(3), d(4), d(5), element(kTypeRaid5, 3), d(6), d(7), d(8)},
         {0}, kStatusRecovery},
        {"recovery ends the walk before a state outside the list",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusRecovery, 0), d(0), d(1), element(kTypeRaid1, 2, 0x42),
          d(2), d(3)},
         {0}, kStatusRecovery},
        {"RAID-50: a subunit of unknown state counts as degraded",
         {element(kTypeRaid0, 2), element(kTypeRaid5, 3, kStatusUnknown), d(0), d(1), d(2),
          element(kTypeRaid5, 3, kStatusRebuilding, 0), d(3), d(4), d(5)},
         {0}, kStatusDegraded},
        {"RAID-10: a status byte outside the list makes it unknown",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, 0x42), d(0), d(1), element(kTypeRaid1, 2, kStatusDegraded, 0),
          d(2), d(3)},
         {0}, kStatusUnknown},
        {"RAID-10: verifying outranks initializing",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusInitializing), d(0), d(1),
          element(kTypeRaid1, 2, kStatusVerifying), d(2), d(3)},
         {0}, kStatusVerifying},
        {"a top-level RAID-1 gives its own byte",
         {element(kTypeRaid1, 2, kStatusRecovery, 0), d(0), d(1)}, {0}, kStatusRecovery},
        {"the member a rebuilding RAID-5 names is degraded",
         {element(kTypeRaid5, 3, kStatusRebuilding, 1), d(4), d(5), d(6)}, {0, 1}, kStatusDegraded},
        {"the other members of a rebuilding RAID-5 are OK",
         {element(kTypeRaid5, 3, kStatusRebuilding, 1), d(4), d(5), d(6)}, {0, 0}, kStatusOk},
        {"a failed member is degraded",
         {element(kTypeRaid5, 3, kStatusDegraded, 1), d(4), d(5, kStatusInoperable), d(6)}, {0, 1}, kStatusDegraded},
        {"a member's own state comes first",
         {element(kTypeRaid5, 3, kStatusDegraded, 1), d(4), d(5, kStatusVerifying), d(6)}, {0, 1}, kStatusVerifying},
        {"a verifying unit names no member",
         {element(kTypeRaid5, 3, kStatusVerifying, 1), d(4), d(5), d(6)}, {0, 1}, kStatusOk},
        {"a drive of a RAID-10 mirror that is rebuilding it",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusRebuilding, 1), d(0), d(1), element(kTypeRaid1, 2), d(2),
          d(3)},
         {0, 0, 1}, kStatusDegraded},
        {"a drive of the healthy RAID-10 mirror",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusRebuilding, 1), d(0), d(1), element(kTypeRaid1, 2), d(2),
          d(3)},
         {0, 1, 1}, kStatusOk},
        {"RAID-6: a companion entry names the drive",
         {element(kTypeRaid6, 5, kStatusOk, 0xFF, 0, 7, 1), element(kTypeCompanion, 0, kStatusRebuilding, 3), d(0),
          d(1), d(2), d(3), d(4)},
         {0, 3}, kStatusDegraded},
        {"RAID-6: a drive no entry names",
         {element(kTypeRaid6, 5, kStatusOk, 0xFF, 0, 7, 1), element(kTypeCompanion, 0, kStatusRebuilding, 3), d(0),
          d(1), d(2), d(3), d(4)},
         {0, 2}, kStatusOk},
        {"RAID-6: the unit element itself names the drive",
         {element(kTypeRaid6, 5, kStatusDegraded, 4, 0, 7, 1), element(kTypeCompanion, 0), d(0), d(1), d(2), d(3),
          d(4)},
         {0, 4}, kStatusDegraded},
        {"a path beyond the tree",
         {element(kTypeRaid5, 3), d(0), d(1), d(2)}, {0, 5}, kStatusUnknown},
    };
    for (const Case& c : cases) {
        setDescriptor(0, c.descriptor);
        // Starts at 1 so that a query which leaves the status unset does not match a 0
        // expectation.
        uint8_t status = 1;
        // ASSERT stops the test at the first case whose query fails, and the fixture's message
        // text is printed with it.
        ASSERT_EQ(0, api_get_unit_status(uid(c.path), &status)) << c.what << ": " << message();
        EXPECT_EQ(c.expected, status) << c.what;
    }
}

// Progress counts out of 1024 with bit 15 masked off and the result truncated. For example, 512
// gives 50, 1024 gives 100, and 410 gives 40, since 41000 / 1024 is 40.03. Values above 1024 and
// paths to missing elements fail with api code 17.
TEST_F(UnitRules, PercentComplete) {
    constexpr int kFails = -1;
    struct Case {
        const char* what;
        Elements descriptor;
        std::initializer_list<uint8_t> path;
        int expected;
    } cases[] = {
        {"RAID-6 halfway", {element(kTypeRaid6, 0, kStatusVerifying, 0xFF, 512)}, {0}, 50},
        {"just past the whole", {element(kTypeRaid6, 0, kStatusVerifying, 0xFF, 1025)}, {0}, kFails},
        {"the flag bit is not progress", {element(kTypeRaid6, 0, kStatusVerifying, 0xFF, 0x8000 | 512)}, {0}, 50},
        // Any unit element carries its progress, not only the RAID-6 ones.
        {"a rebuilding RAID-5", {element(kTypeRaid5, 3, kStatusRebuilding, 0, 0x8000 | 410), d(0), d(1), d(2)}, {0}, 40},
        {"a verifying mirror of a RAID-10",
         {element(kTypeRaid0, 2), element(kTypeRaid1, 2, kStatusVerifying, 0xFF, 1024), d(0), d(1), element(kTypeRaid1, 2),
          d(2), d(3)},
         {0, 0}, 100},
        {"a RAID-5 past the whole", {element(kTypeRaid5, 3, kStatusRebuilding, 0, 2000), d(0), d(1), d(2)}, {0}, kFails},
        {"no such element", {element(kTypeRaid5, 3), d(0), d(1), d(2)}, {0, 7}, kFails},
    };
    for (const Case& c : cases) {
        setDescriptor(0, c.descriptor);
        int percent = -7;
        int result = api_get_unit_percent_complete(uid(c.path), &percent);
        if (c.expected == kFails) {
            EXPECT_EQ(-1, result) << c.what;
            EXPECT_EQ(17u, apiCode()) << c.what;
            EXPECT_NE(std::string::npos, message().find("Failed to get percentage complete")) << c.what;
        } else {
            ASSERT_EQ(0, result) << c.what << ": " << message();
            EXPECT_EQ(c.expected, percent) << c.what;
        }
    }
}

// The stripe comes from the first level below a RAID-0, not from its own code: code 9 gives 256,
// the default 7 gives 64, 5 gives 16 and 0 gives 0. A missing element still succeeds with type -1,
// while drives, mirror subunits and missing elements have no stripe and fail with api code 60.
TEST_F(UnitRules, TypeAndStripe) {
    constexpr uint32_t kNoStripe = 0xDEAD;
    struct Case {
        const char* what;
        Elements descriptor;
        std::initializer_list<uint8_t> path;
        int type;
        uint32_t stripe;
    } cases[] = {
        {"striped mirrors", {element(kTypeRaid0, 1, kStatusOk, 0xFF, 0, 0), element(kTypeRaid1, 2, kStatusOk, 0xFF, 0, 9), d(0), d(1)},
         {0}, kTypeRaid10, 256},
        {"striped second mirrors", {element(kTypeRaid0, 1), element(kTypeMirror, 2), d(0), d(1)}, {0}, kTypeRaid10, 64},
        {"striped RAID-5 groups", {element(kTypeRaid0, 1), element(kTypeRaid5, 3, kStatusOk, 0xFF, 0, 5), d(0), d(1), d(2)},
         {0}, kTypeRaid50, 16},
        {"a mirror of a RAID-10", {element(kTypeRaid0, 1), element(kTypeRaid1, 2), d(0), d(1)}, {0, 0}, kTypeRaid1, kNoStripe},
        {"plain striping", {element(kTypeRaid0, 2), d(0), d(1)}, {0}, kTypeRaid0, 64},
        {"a RAID-6 with stripe code 7", {element(kTypeRaid6, 2), d(0), d(1)}, {0}, kTypeRaid6, 64},
        {"a stripe code of 0", {element(kTypeRaid5, 1, kStatusOk, 0xFF, 0, 0), d(0)}, {0}, kTypeRaid5, 0},
        {"a member drive", {element(kTypeRaid0, 2), d(0), d(1)}, {0, 1}, kTypeDisk, kNoStripe},
        {"nothing there", {element(kTypeRaid0, 2), d(0), d(1)}, {0, 2}, -1, kNoStripe},
    };
    for (const Case& c : cases) {
        setDescriptor(0, c.descriptor);
        int type = 99;
        ASSERT_EQ(0, api_get_unit_type(uid(c.path), &type)) << c.what;
        EXPECT_EQ(c.type, type) << c.what;
        uint32_t kb = 0;
        int result = api_get_unit_stripe_kbytes(uid(c.path), &kb);
        if (c.stripe == kNoStripe) {
            EXPECT_EQ(-1, result) << c.what;
            EXPECT_EQ(60u, apiCode()) << c.what;
        } else {
            ASSERT_EQ(0, result) << c.what;
            EXPECT_EQ(c.stripe, kb) << c.what;
        }
    }
}

// Parameters 12 and 19 of table 0x0303 hold 8-byte little-endian counts, 0x100001000 and
// 0x200002000. The whole unit, and the first half of the migration, use parameter 12, and the
// second half uses 19. A drive inside the second half uses its element's own capacity of 1000. The
// request counts show the whole unit reads only parameter 12, while a subunit also reads the
// descriptor. A path beyond the tree fails with api code 22.
TEST_F(UnitRules, CapacityOfUnitsSubunitsAndMigrationHalves) {
    setDescriptor(3, {element(kTypeMigrating, 2), element(kTypeRaid1, 2), d(0), d(1), element(kTypeRaid5, 3), d(0),
                      d(1), d(2)});
    set(0x0303, 12, {0x00, 0x10, 0, 0, 1, 0, 0, 0});
    set(0x0303, 19, {0x00, 0x20, 0, 0, 2, 0, 0, 0});
    struct Case {
        std::initializer_list<uint8_t> path;
        uint64_t blocks;
        size_t requests;
    } cases[] = {
        {{3}, 0x100001000ull, 1},  // the unit's table only
        {{3, 0}, 0x100001000ull, 4},
        {{3, 1}, 0x200002000ull, 4},
        {{3, 1, 2}, 1000, 3},  // the element's own field
    };
    for (const auto& c : cases) {
        fake.calls.clear();
        uint64_t blocks = 0;
        ASSERT_EQ(0, api_get_unit_capacity(uid(c.path), &blocks)) << message();
        EXPECT_EQ(c.blocks, blocks);
        EXPECT_EQ(c.requests, requests());
    }
    uint64_t blocks = 0;
    EXPECT_EQ(-1, api_get_unit_capacity(uid({3, 0, 5}), &blocks));
    EXPECT_EQ(22u, apiCode());
}

// The migrating halves hold 2 and 3 drives; the list has the 3 from the RAID-5, and the third
// one's port is 2. For RAID-6 with two member entries, the compound list has 3 entries. The first
// entry's progress 0x8000 | 256 reads as 25 and the companion's 512 as 50. A compound entry has no
// subunits of its own. A unit without member entries gives count 0, with the unused slots set to
// all ones.
TEST_F(UnitRules, ListsFollowTheTree) {
    // A migrating unit lists the drives of its bigger half.
    setDescriptor(0, {element(kTypeMigrating, 2), element(kTypeRaid1, 2), d(0), d(1), element(kTypeRaid5, 3), d(0),
                      d(1), d(2)});
    api_id_list list{};
    ASSERT_EQ(0, api_get_unit_drive_list(uid({0}), &list));
    ASSERT_EQ(3u, list.count);
    uint8_t port = 0;
    api_split_drive_id(list.ids[2], nullptr, &port);
    EXPECT_EQ(2, port);

    // A RAID-6 unit: its companions are member entries, not subunits.
    setDescriptor(0, {element(kTypeRaid6, 5, kStatusVerifying, 0xFF, 0x8000 | 256, 7, 2),
                      element(kTypeCompanion, 0, kStatusRebuilding, 1, 512), element(kTypeCompanion, 0), d(0), d(1),
                      d(2), d(3), d(4)});
    ASSERT_EQ(0, api_get_subunit_list(uid({0}), &list));
    EXPECT_EQ(5u, list.count);
    ASSERT_EQ(0, api_get_compound_subunit_list(uid({0}), &list));
    ASSERT_EQ(3u, list.count);
    struct Entry {
        uint8_t status;
        int percent;
    } entries[] = {{kStatusVerifying, 25}, {kStatusRebuilding, 50}, {kStatusOk, 0}};
    for (uint32_t k = 0; k < 3; ++k) {
        uint8_t status = 0;
        int percent = -1;
        ASSERT_EQ(0, api_get_unit_status(list.ids[k], &status));
        ASSERT_EQ(0, api_get_unit_percent_complete(list.ids[k], &percent));
        EXPECT_EQ(entries[k].status, status) << k;
        EXPECT_EQ(entries[k].percent, percent) << k;
    }
    api_id_list members{};
    ASSERT_EQ(0, api_get_subunit_list(list.ids[0], &members));
    EXPECT_EQ(0u, members.count);

    // Only a RAID-6 has member entries.
    setDescriptor(0, {element(kTypeRaid5, 3), d(0), d(1), d(2)});
    ASSERT_EQ(0, api_get_compound_subunit_list(uid({0}), &list));
    EXPECT_EQ(0u, list.count);
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, list.ids[0]);
}

TEST_F(UnitRules, DescriptorsThatOverstateTheirSize) {
    // 250 children announced, three there; 200 elements announced, more
    // than the library keeps.
    setDescriptor(0, {element(kTypeRaid0, 250), d(0), d(1), d(2)});
    // The element bytes are padded with 0xFF to 1980 bytes, 99 slots of 20, while the count says
    // 200. The request size seen at block offset 4 shows the library asks for 1980 bytes, and the
    // list keeps the 3 children actually present.
    std::vector<uint8_t> bytes = values[{0x0300, 11}];
    bytes.resize(1980, 0xFF);
    set(0x0300, 11, bytes);
    set(0x0300, 9, {200, 0});
    api_id_list list{};
    ASSERT_EQ(0, api_get_subunit_list(uid({0}), &list)) << message();
    EXPECT_EQ(3u, list.count);
    const auto& sent = fake.calls.back().buffer;
    EXPECT_EQ(1980u, sent[28 + 152 + 4] | sent[28 + 152 + 5] << 8);

    set(0x0300, 10, {12});
    EXPECT_EQ(-1, api_get_subunit_list(uid({0}), &list));
    EXPECT_EQ(13u, apiCode());
    set(0x0300, 9, {0, 0});
    EXPECT_EQ(-1, api_get_subunit_list(uid({0}), &list));
    EXPECT_EQ(63u, apiCode());
}

// Whatever the firmware returns, the walks stay inside the descriptor (the
// sanitizer build checks every access) and every query answers.
TEST_F(UnitRules, ArbitraryDescriptorsAreWalkedSafely) {
    const uint8_t types[] = {kTypeRaid0, kTypeMirror, kTypeRaid1, kTypeRaid5, kTypeRaid6, kTypeDisk,
                             kTypeCompanion, kTypeMigrating, kTypeUnused, 0x42};
    // A fixed seed makes all 200 rounds repeat the same descriptors. Children stay below 6, ports
    // below 8, and the other fields take random bytes.
    std::mt19937 random(2024);
    for (int round = 0; round < 200; ++round) {
        Elements descriptor(1 + random() % 12);
        for (UnitElement& e : descriptor) {
            e = element(types[random() % std::size(types)], static_cast<uint8_t>(random() % 6),
                        static_cast<uint8_t>(random()), static_cast<uint8_t>(random() % 8),
                        static_cast<uint8_t>(random()), static_cast<uint16_t>(random()), static_cast<uint8_t>(random() % 300));
        }
        setDescriptor(0, descriptor);
        // Paths one to four levels deep, many pointing past the tree. Status, type and the three
        // lists must succeed, while percent, stripe and capacity only have to return.
        for (auto levels : {std::initializer_list<uint8_t>{0}, {0, 1}, {0, 0, 2}, {0, 3, 0, 1}}) {
            uint64_t id = uid(levels);
            uint8_t status = 0;
            int value = 0;
            uint32_t kb = 0;
            uint64_t blocks = 0;
            api_id_list list{};
            EXPECT_EQ(0, api_get_unit_status(id, &status));
            EXPECT_EQ(0, api_get_unit_type(id, &value));
            api_get_unit_percent_complete(id, &value);
            api_get_unit_stripe_kbytes(id, &kb);
            api_get_unit_capacity(id, &blocks);
            EXPECT_EQ(0, api_get_subunit_list(id, &list));
            // However many children the bytes announce, a subunit list never holds more than 32
            // ids.
            EXPECT_LE(list.count, 32u);
            EXPECT_EQ(0, api_get_unit_drive_list(id, &list));
            EXPECT_EQ(0, api_get_compound_subunit_list(id, &list));
            for (uint32_t i = 0; i < list.count; ++i) EXPECT_EQ(0, api_get_unit_status(list.ids[i], &status));
        }
    }
}

TEST_F(UnitRules, UnitListReadsTheMapOnce) {
    // Table 0x0003 parameter 3 is a 32-byte map. The nonzero bytes at 0 and 5 give units 0 and 5,
    // in that order, from one request, and all 128 id slots after the count are set to all ones.
    std::vector<uint8_t> map(32, 0);
    map[0] = 1;
    map[5] = 3;
    set(0x0003, 3, map);
    api_id_list list{};
    ASSERT_EQ(0, api_get_unit_list(controller(0), &list));
    EXPECT_EQ(1u, requests());
    ASSERT_EQ(2u, list.count);
    EXPECT_EQ(uid({0}), list.ids[0]);
    EXPECT_EQ(uid({5}), list.ids[1]);
    for (size_t i = 2; i < 128; ++i) EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, list.ids[i]) << i;
}

}  // namespace
