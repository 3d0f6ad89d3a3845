// Composing and splitting object ids.
#include <gtest/gtest.h>

#include "library/api.h"

namespace {

// Builds and splits 64-bit object ids through the library's maker and splitter calls. It checks
// exact id values, the range each maker accepts and the api code each refusal leaves. lastApiCode
// reads that code through api_get_last_error, and each test reads it right after the call that
// failed. In the ids shown, the low byte holds the kind and the next byte the controller.
uint32_t lastApiCode() {
    api_last_error e{};
    api_get_last_error(&e);
    return e.api_code;
}

TEST(Ids, UnitIdsByDepth) {
    // From the low byte up, the expected unit id holds: kind 02, controller, FF, depth, unit, sub,
    // subsub, fourth. sub 2 alone gives depth 02 and sub 2 with subsub 4 gives 03, while all
    // levels absent still gives 01.
    struct Case {
        uint8_t controller, fourth, unit, sub, subsub;
        uint64_t id;
    } cases[] = {
        {0, 0xFF, 3, 0xFF, 0xFF, 0xFFFFFF0301FF0002ull},  // depth 1
        {1, 0xFF, 0, 2, 0xFF, 0xFFFF020002FF0102ull},     // depth 2
        {1, 0xFF, 0, 2, 4, 0xFF04020003FF0102ull},        // depth 3
        {1, 7, 0, 2, 4, 0x0704020004FF0102ull},           // depth 4
        {15, 0xFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF01FF0F02ull},
    };
    for (const Case& c : cases) {
        uint64_t id = 0;
        ASSERT_EQ(0, api_make_unit_id(c.controller, c.fourth, c.unit, c.sub, c.subsub, &id));
        EXPECT_EQ(c.id, id) << std::hex << id;
        uint8_t controller, unit, sub, subsub, fourth;
        // Only controller and unit are compared after the split.
        ASSERT_EQ(0, api_split_unit_id(id, &controller, &unit, &sub, &subsub, &fourth));
        EXPECT_EQ(c.controller, controller);
        EXPECT_EQ(c.unit, unit);
    }
}

TEST(Ids, ComposerRangeChecks) {
    struct Case {
        const char* what;
        int (*make)(uint64_t*);
        uint32_t error;  // 0: accepted
    } cases[] = {
        {"controller 16", [](uint64_t* id) { return api_make_controller_id(16, id); }, 0},
        {"controller 17", [](uint64_t* id) { return api_make_controller_id(17, id); }, 8},
        {"unit 32", [](uint64_t* id) { return api_make_unit_id(0, 0xFF, 32, 0xFF, 0xFF, id); }, 9},
        {"unit controller 16", [](uint64_t* id) { return api_make_unit_id(16, 0xFF, 0, 0xFF, 0xFF, id); }, 9},
        {"port 0x80", [](uint64_t* id) { return api_make_port_id(0, 0x80, id); }, 11},
        {"port 0xFF", [](uint64_t* id) { return api_make_port_id(0, 0xFF, id); }, 0},
        {"drive 0x81", [](uint64_t* id) { return api_make_drive_id(0, 0x81, id); }, 10},
        {"drive controller 16", [](uint64_t* id) { return api_make_drive_id(16, 1, id); }, 10},
        {"phy 0x90", [](uint64_t* id) { return api_make_phy_id(0, 0x90, id); }, 120},
        {"enclosure 16", [](uint64_t* id) { return api_make_enclosure_id(0, 16, id); }, 92},
        {"enclosure 0xFF", [](uint64_t* id) { return api_make_enclosure_id(3, 0xFF, id); }, 0},
    };
    // Controller 16 passes the controller maker but is refused by the unit and drive makers; ports
    // and enclosures accept 0xFF but refuse 0x80 and 16.
    for (const Case& c : cases) {
        uint64_t id = 0;
        int result = c.make(&id);
        EXPECT_EQ(c.error ? -1 : 0, result) << c.what;
        if (c.error) {
            EXPECT_EQ(c.error, lastApiCode()) << c.what;
        }
    }
}

TEST(Ids, SplittersCheckTheKind) {
    uint64_t port = 0, phy = 0, controller = 0;
    ASSERT_EQ(0, api_make_port_id(2, 5, &port));
    ASSERT_EQ(0, api_make_phy_id(2, 5, &phy));
    ASSERT_EQ(0, api_make_controller_id(2, &controller));
    uint8_t c = 0, n = 0;
    // The drive splitter accepts a port id and gives back its controller and number, while the
    // port and phy splitters each refuse the other's id with their own code.
    EXPECT_EQ(0, api_split_drive_id(port, &c, &n));
    EXPECT_EQ(2, c);
    EXPECT_EQ(5, n);
    EXPECT_EQ(-1, api_split_port_id(phy, &c, &n));
    EXPECT_EQ(11u, lastApiCode());
    EXPECT_EQ(-1, api_split_phy_id(port, &c, &n));
    EXPECT_EQ(120u, lastApiCode());
    EXPECT_EQ(-1, api_split_controller_id(port, &c));
    EXPECT_EQ(8u, lastApiCode());
    EXPECT_EQ(0, api_split_controller_id(controller, &c));
    // Even with null outputs, the call returns -1 with code 9 for a controller id.
    EXPECT_EQ(-1, api_split_unit_id(controller, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(9u, lastApiCode());
}

TEST(Ids, EnclosureNumbersAndElements) {
    // An enclosure id as a controller without enclosure services leaves it:
    // the type byte stays 0xFF.
    uint64_t enclosure = 0xFFFFFF43FFFF0204ull;  // controller 2, index 3
    uint8_t number = 0;
    api_get_enclosure_number(enclosure, &number);
    // 35 is controller 2 × 16 + index 3, where 3 is the low nibble of the index byte 0x43.
    EXPECT_EQ(35, number);
    uint64_t fan = 0, door = 0, slot = 0;
    ASSERT_EQ(0, api_make_fan_id(enclosure, 4, &fan));
    // The fan id keeps the enclosure's upper bytes, puts element 4 in byte 2 and sets kind 05 in
    // the low byte.
    EXPECT_EQ(0xFFFFFF43FF040205ull, fan);
    ASSERT_EQ(0, api_make_door_id(enclosure, 1, &door));
    uint8_t e = 0, i = 0;
    EXPECT_EQ(-1, api_split_fan_id(door, &e, &i));
    EXPECT_EQ(93u, lastApiCode());
    EXPECT_EQ(0, api_split_fan_id(fan, &e, &i));
    EXPECT_EQ(35, e);
    EXPECT_EQ(4, i);
    // Slots are refused at 128, temperature sensors at 32 and power supplies at 16, each with its
    // own code.
    EXPECT_EQ(-1, api_make_slot_id(enclosure, 128, &slot));
    EXPECT_EQ(96u, lastApiCode());
    EXPECT_EQ(-1, api_make_temp_sensor_id(enclosure, 32, &slot));
    EXPECT_EQ(110u, lastApiCode());
    EXPECT_EQ(-1, api_make_power_supply_id(enclosure, 16, &slot));
    EXPECT_EQ(117u, lastApiCode());
    EXPECT_EQ(-1, api_make_alarm_id(0xFFFFFF50FFFF0204ull, 1, &slot));  // index byte outside 0x40..0x4F
    EXPECT_EQ(92u, lastApiCode());
    uint64_t back = 0;
    api_slot_to_enclosure_id(fan, &back);
    // Going back keeps the element byte 04 and sets the kind byte back to 04.
    EXPECT_EQ(0xFFFFFF43FF040204ull, back);
    // A slot id without an enclosure index splits into "none".
    EXPECT_EQ(0, api_split_slot_id(0xFFFFFFFFFFFF0009ull, &e, &i));
    EXPECT_EQ(0xFF, e);
    EXPECT_EQ(0xFF, i);
}

}  // namespace
