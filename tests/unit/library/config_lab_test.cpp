// Configuration changes carried through the real packet path into the lab
// and read back through the queries.
#include "lab_fixture.h"
#include "library/api_config.h"
#include "library/os_notify.h"

namespace {

class ConfigLab : public LabFixture {
protected:
    void SetUp() override {
        LabFixture::SetUp();
        setRescanPause(0);
        LabJson drives = LabJson::array();
        for (int p = 0; p < 6; ++p) drives.push_back({{"port", p}});
        useLab(LabJson{{"controllers",
                        {{{"family", 8}, {"serial", "S"}, {"drives", drives},
                          {"units", {{{"number", 1}, {"type", "raid5"}, {"drives", {0, 1, 2}}},
                                     {{"number", 4}, {"type", "raid1"}, {"drives", {3, 4}}}}}}}}},
               1);
    }
    void TearDown() override {
        setRescanPause(500);
        LabFixture::TearDown();
    }
    static uint64_t unit(uint8_t number) {
        uint64_t id = 0;
        api_make_unit_id(0, 0xFF, number, 0xFF, 0xFF, &id);
        return id;
    }
    uint32_t unitCount() {
        api_id_list list{};
        EXPECT_EQ(0, api_get_unit_list(controller(0), &list));
        return list.count;
    }
};

TEST_F(ConfigLab, DeleteAndRemove) {
    ASSERT_EQ(0, api_delete_unit(unit(1), 1)) << message();
    EXPECT_EQ(1u, unitCount());
    EXPECT_EQ(-1, api_delete_unit(unit(1), 1));
    EXPECT_EQ(59u, apiCode());

    ASSERT_EQ(0, api_remove_unit(unit(4), 0)) << message();
    EXPECT_EQ(0u, unitCount());
    uint8_t map[128] = {};
    ASSERT_EQ(0, api_get_drive_map(controller(0), map));
    for (int p : {3, 4}) EXPECT_EQ(0, map[p] & 0x80) << p;
    EXPECT_NE(0, map[0] & 0x80);
}

TEST_F(ConfigLab, CachesReadBack) {
    uint32_t on = 9, policy = 9;
    ASSERT_EQ(0, api_disable_write_cache(unit(1))) << message();
    ASSERT_EQ(0, api_get_unit_write_cache(unit(1), &on));
    EXPECT_EQ(0u, on);
    ASSERT_EQ(0, api_enable_write_cache(unit(1))) << message();
    ASSERT_EQ(0, api_get_unit_write_cache(unit(1), &on));
    EXPECT_EQ(1u, on);
    struct Case {
        int (*op)(uint64_t);
        uint32_t policy;
    } cases[] = {{api_disable_read_cache, 0}, {api_enable_basic_read_cache, 1}, {api_enable_intelligent_read_cache, 2}};
    for (const Case& c : cases) {
        ASSERT_EQ(0, c.op(unit(4))) << message();
        ASSERT_EQ(0, api_get_read_cache_policy(unit(4), &policy));
        EXPECT_EQ(c.policy, policy);
    }
    ASSERT_EQ(0, api_get_unit_write_cache(unit(1), &on));
    EXPECT_EQ(1u, on);
}

}  // namespace
