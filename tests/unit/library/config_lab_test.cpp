// Configuration changes carried through the real packet path into the lab
// and read back through the queries.
#include <vector>

#include "lab_fixture.h"
#include "library/api_config.h"
#include "library/os_notify.h"
#include "platform/unit_descriptor.h"

namespace {

class ConfigLab : public LabFixture {
protected:
    void SetUp() override {
        LabFixture::SetUp();
        // SetUp drops the rescan pause to 0 and TearDown sets it back to 500, so each test runs
        // without the pause and whatever runs after these tests sees 500 again.
        setRescanPause(0);
        LabJson drives = LabJson::array();
        for (int p = 0; p < 6; ++p) drives.push_back({{"port", p}});
        // The lab has one family-8 controller with drives on ports 0 to 5. Unit 1 is a raid5 over
        // ports 0, 1 and 2, unit 4 is a raid1 over ports 3 and 4, and port 5 belongs to no unit.
        useLab(LabJson{{"controllers",
                        {{{"family", 8}, {"serial", "S"}, {"drives", drives},
                          {"units", {{{"number", 1}, {"type", "raid5"}, {"drives", {0, 1, 2}}},
                                     {{"number", 4}, {"type", "raid1"}, {"drives", {3, 4}}}}}}}}},
               1);
    }
    void TearDown() override {
        // The pause is restored before the base TearDown runs, keeping the reverse of the SetUp
        // order.
        setRescanPause(500);
        LabFixture::TearDown();
    }
    // Builds the id of unit `number` on controller 0 through the library itself, passing 0xFF for
    // the other fields, so the tests compare ids in the library's own layout.
    static uint64_t unit(uint8_t number) {
        uint64_t id = 0;
        api_make_unit_id(0, 0xFF, number, 0xFF, 0xFF, &id);
        return id;
    }
    // A failed list query is recorded as a test failure, but a count is still returned so the
    // caller's own check also reports.
    uint32_t unitCount() {
        api_id_list list{};
        EXPECT_EQ(0, api_get_unit_list(controller(0), &list));
        return list.count;
    }
};

TEST_F(ConfigLab, DeleteAndRemove) {
    // Deleting unit 1 leaves only unit 4. Deleting the same unit a second time must fail with code
    // 59.
    ASSERT_EQ(0, api_delete_unit(unit(1), 1)) << message();
    EXPECT_EQ(1u, unitCount());
    EXPECT_EQ(-1, api_delete_unit(unit(1), 1));
    EXPECT_EQ(59u, apiCode());

    ASSERT_EQ(0, api_remove_unit(unit(4), 0)) << message();
    EXPECT_EQ(0u, unitCount());
    // The map has one byte per port. After the remove, ports 3 and 4 of unit 4 must have bit 0x80
    // clear. Port 0 belonged to unit 1, which was deleted rather than removed, and must still have
    // the bit set.
    uint8_t map[128] = {};
    ASSERT_EQ(0, api_get_drive_map(controller(0), map));
    for (int p : {3, 4}) EXPECT_EQ(0, map[p] & 0x80) << p;
    EXPECT_NE(0, map[0] & 0x80);
}

TEST_F(ConfigLab, CachesReadBack) {
    // Both outputs start at 9, so a getter that writes nothing cannot pass for 0, 1 or 2.
    uint32_t on = 9, policy = 9;
    ASSERT_EQ(0, api_disable_write_cache(unit(1))) << message();
    ASSERT_EQ(0, api_get_unit_write_cache(unit(1), &on));
    EXPECT_EQ(0u, on);
    ASSERT_EQ(0, api_enable_write_cache(unit(1))) << message();
    ASSERT_EQ(0, api_get_unit_write_cache(unit(1), &on));
    EXPECT_EQ(1u, on);
    // Each read-cache call is paired with the policy the getter must then report: 0 after
    // disabling, 1 after basic, 2 after intelligent.
    struct Case {
        int (*op)(uint64_t);
        uint32_t policy;
    } cases[] = {{api_disable_read_cache, 0}, {api_enable_basic_read_cache, 1}, {api_enable_intelligent_read_cache, 2}};
    for (const Case& c : cases) {
        ASSERT_EQ(0, c.op(unit(4))) << message();
        ASSERT_EQ(0, api_get_read_cache_policy(unit(4), &policy));
        EXPECT_EQ(c.policy, policy);
    }
    // The read-cache changes on unit 4 must not have touched unit 1's write cache, which was left
    // on.
    ASSERT_EQ(0, api_get_unit_write_cache(unit(1), &on));
    EXPECT_EQ(1u, on);
}

}  // namespace

namespace {

// Units the lab makes and takes away again, as the library asks it to.
class LabRoundTrips : public LabFixture {
protected:
    void SetUp() override {
        LabFixture::SetUp();
        setRescanPause(0);
    }
    void TearDown() override {
        setRescanPause(500);
        LabFixture::TearDown();
    }
    // Builds a lab with drives on ports 0 to 7 and adds "removed": true to each port named in
    // `removed`. For example, {1} marks only port 1. `units` is passed through unchanged.
    void lab(const LabJson& units, std::initializer_list<int> removed = {}) {
        LabJson drives = LabJson::array();
        for (int p = 0; p < 8; ++p) {
            LabJson d = {{"port", p}};
            for (int r : removed)
                if (r == p) d["removed"] = true;
            drives.push_back(d);
        }
        useLab(LabJson{{"controllers", {{{"family", 8}, {"serial", "S"}, {"drives", drives}, {"units", units}}}}},
               1);
    }
    static uint64_t unit(uint8_t number) {
        uint64_t id = 0;
        api_make_unit_id(0, 0xFF, number, 0xFF, 0xFF, &id);
        return id;
    }
    // Ports are added in the order given and duplicates are kept, so callers can pass lists in a
    // chosen order or with repeats.
    static api_id_list drives(std::initializer_list<uint8_t> ports) {
        api_id_list list{};
        for (uint8_t p : ports) api_make_drive_id(0, p, &list.ids[list.count++]);
        return list;
    }
    // Takes the port from bits 16 to 23 of each drive id. An id with 0x05 there gives port 5.
    std::vector<int> ports(uint64_t u) {
        api_id_list list{};
        EXPECT_EQ(0, api_get_unit_drive_list(u, &list)) << message();
        std::vector<int> found;
        for (uint32_t i = 0; i < list.count; ++i) found.push_back((list.ids[i] >> 16) & 0xFF);
        return found;
    }
    uint32_t unitCount() {
        api_id_list list{};
        EXPECT_EQ(0, api_get_unit_list(controller(0), &list));
        return list.count;
    }
};

TEST_F(LabRoundTrips, CreateAndDelete) {
    // The lab starts with no units. The two cases create types 5 and 6, which must become units 0
    // and 1 in creation order. Stripe code 7 must read back as 64 KB and code 9 as 256 KB.
    lab(LabJson::array());
    struct Case {
        std::initializer_list<uint8_t> ports;
        int type, stripe, perSubunit;
        uint32_t stripeKb;
    } cases[] = {
        {{0, 1, 2}, 5, 7, 0, 64},
        {{3, 4, 5, 6}, 6, 9, 0, 256},
    };
    uint8_t number = 0;
    for (const Case& c : cases) {
        api_id_list list = drives(c.ports);
        uint64_t made = 0;
        ASSERT_EQ(0, api_create_unit_subunits(&list, c.type, c.stripe, c.perSubunit, 1, &made)) << message();
        EXPECT_EQ(unit(number), made);
        int type = -1;
        uint32_t kb = 0;
        ASSERT_EQ(0, api_get_unit_type(made, &type));
        ASSERT_EQ(0, api_get_unit_stripe_kbytes(made, &kb)) << message();
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.stripeKb, kb);
        EXPECT_EQ(std::vector<int>(c.ports.begin(), c.ports.end()), ports(made));
        ++number;
    }
    EXPECT_EQ(2u, unitCount());
    // Port 2 now belongs to unit 0, so a creation that uses it must fail with code 31.
    api_id_list used = drives({2, 7});
    EXPECT_EQ(-1, api_create_unit(&used, 2, 0, 0, nullptr));
    EXPECT_EQ(31u, apiCode());

    // Deleting unit 0 frees ports 0 to 2, and the next mirror takes number 0 again rather than 2.
    ASSERT_EQ(0, api_delete_unit(unit(0), 1)) << message();
    EXPECT_EQ(1u, unitCount());
    api_id_list freed = drives({0, 7});
    uint64_t mirror = 0;
    ASSERT_EQ(0, api_create_unit(&freed, 2, 0, 1, &mirror)) << message();
    EXPECT_EQ(unit(0), mirror);
}

TEST_F(LabRoundTrips, RebuildOntoAFreeDrive) {
    // Port 1 is marked removed, so unit 2 (raid5 on ports 0 to 2) starts degraded.
    lab(LabJson::array({{{"number", 2}, {"type", "raid5"}, {"drives", {0, 1, 2}}}}), {1});
    uint8_t status = 0;
    ASSERT_EQ(0, api_get_unit_status(unit(2), &status));
    ASSERT_EQ(kStatusDegraded, status);
    // Two drives are offered, but only port 5 is taken. It lands in the missing member's place,
    // giving 0, 5, 2.
    api_id_list list = drives({5, 6});
    ASSERT_EQ(0, api_rebuild_unit(unit(2), &list, 1)) << message();
    ASSERT_EQ(0, api_get_unit_status(unit(2), &status));
    EXPECT_EQ(kStatusRebuilding, status);
    EXPECT_EQ((std::vector<int>{0, 5, 2}), ports(unit(2)));
    uint64_t owner = 0;
    ASSERT_EQ(0, api_get_drive_unit_id(list.ids[1], &owner));
    // Bits 32 to 39 of the owner id still hold 0xFF for port 6.
    EXPECT_EQ(0xFF, (owner >> 32) & 0xFF);  // the second drive was not needed
    // The unit is now rebuilding, so a second rebuild must fail with code 50.
    EXPECT_EQ(-1, api_rebuild_unit(unit(2), &list, 1));
    EXPECT_EQ(50u, apiCode());
}

TEST_F(LabRoundTrips, AUnitWhoseVolumeIsInUseStays) {
    // The unit's OS volume is in use. Deleting with last argument 1 must fail with code 69 and
    // leave the unit, while deleting with 0 must go through.
    lab(LabJson::array({{{"number", 1}, {"type", "raid1"}, {"drives", {3, 4}}, {"os", {{"volume_in_use", true}}}}}));
    EXPECT_EQ(-1, api_delete_unit(unit(1), 1));
    EXPECT_EQ(69u, apiCode());
    EXPECT_EQ(1u, unitCount());
    ASSERT_EQ(0, api_delete_unit(unit(1), 0)) << message();
    EXPECT_EQ(0u, unitCount());
}

TEST_F(LabRoundTrips, ExportedUnitsComeBackWithAnImport) {
    lab(LabJson::array({{{"number", 1}, {"type", "raid1"}, {"drives", {3, 4}}}}));
    // The export hides unit 1. Importing ports 3 and 4 must bring it back under the same number
    // and over the same drives.
    ASSERT_EQ(0, api_export_unit(unit(1), 1)) << message();
    EXPECT_EQ(0u, unitCount());
    api_id_list list = drives({3, 4}), units{};
    ASSERT_EQ(0, api_import_units(&list, 1, &units)) << message();
    ASSERT_EQ(1u, units.count);
    EXPECT_EQ(unit(1), units.ids[0]);
    EXPECT_EQ((std::vector<int>{3, 4}), ports(units.ids[0]));
}

TEST_F(LabRoundTrips, ARescanBringsBackAnExportedUnit) {
    lab(LabJson::array({{{"number", 1}, {"type", "raid1"}, {"drives", {3, 4}}}}));
    ASSERT_EQ(0, api_export_unit(unit(1), 1)) << message();
    api_id_list units{}, loose{};
    // A rescan with second argument 1 must find the exported unit and report no loose drives.
    ASSERT_EQ(0, api_rescan_controller(controller(0), 1, &units, &loose)) << message();
    ASSERT_EQ(1u, units.count);
    EXPECT_EQ(unit(1), units.ids[0]);
    EXPECT_EQ(0u, loose.count);
}

TEST_F(LabRoundTrips, RescanFindsAPulledDriveAgain) {
    // Port 6 is marked removed and there are no units. The rescan must report only that drive as
    // loose, and its status must have bit 0x80 set.
    lab(LabJson::array(), {6});
    api_id_list units{}, loose{};
    ASSERT_EQ(0, api_rescan_controller(controller(0), 1, &units, &loose)) << message();
    EXPECT_EQ(0u, units.count);
    ASSERT_EQ(1u, loose.count);
    EXPECT_EQ(6u, (loose.ids[0] >> 16) & 0xFF);
    uint8_t status = 0;
    ASSERT_EQ(0, api_get_drive_status(loose.ids[0], &status));
    EXPECT_NE(0, status & 0x80);
}

}  // namespace
