// The library against the lab: enumeration, parameter conversions and the
// firmware's own failures, all through the full request path.
#include <cstring>

#include "lab_fixture.h"
#include "library/parameters.h"

namespace {

// Runs the public api against the simulated lab through the full request path. Each test loads a
// lab, calls the library, and checks results, message() texts and the lab's state file.
// oneController builds a one-controller family 8 lab, with extra keys merged over the defaults;
// its model is padded with spaces and a tab, so the trimming shows. Some tests show that a refused
// argument sends nothing by comparing simDriver().requestCount() before and after, and read
// written settings back from the controller's settings object in labState().
LabJson oneController(LabJson extra = LabJson::object()) {
    LabJson c = {{"family", 8}, {"model", "  VX-8850-16i \t"}, {"serial", "S1"}, {"ports", 16}};
    for (auto& [k, v] : extra.items()) c[k] = v;
    return LabJson{{"controllers", LabJson::array({c})}};
}

class LabApi : public LabFixture {};

TEST_F(LabApi, EnumeratesTheFamiliesScenario) {
    // Five controllers in the scenario's order, so controller(i) follows the families listed
    // there.
    useLab(builtinScenario("families"), 5);
    int families[5];
    for (uint8_t i = 0; i < 5; ++i) ASSERT_EQ(0, api_get_controller_family(controller(i), &families[i]));
    EXPECT_EQ(3, families[0]);
    EXPECT_EQ(4, families[1]);
    EXPECT_EQ(6, families[2]);
    EXPECT_EQ(7, families[3]);
    EXPECT_EQ(8, families[4]);
    char model[64];
    char version[128];
    for (uint8_t i = 0; i < 5; ++i) {
        ASSERT_EQ(0, api_get_controller_model(controller(i), model)) << message();
        // Each model must match the scenario's entry exactly as stored.
        EXPECT_EQ(builtinScenario("families")["controllers"][i]["model"], model);
        ASSERT_EQ(0, api_get_driver_version(controller(i), version)) << message();
    }
    // Controller 0 (family 3) and controller 4 (family 8) report different driver versions.
    EXPECT_STREQ("1.26.2.2", [&] { api_get_driver_version(controller(0), version); return version; }());
    EXPECT_STREQ("3.00.06.081", [&] { api_get_driver_version(controller(4), version); return version; }());
}

TEST_F(LabApi, EnumeratesTheDefaultLabCreatedOnFirstUse) {
    // No state file yet: the lab starts as the default site.
    simDriver().reset();
    api_controller_list list{};
    ASSERT_EQ(0, api_get_controller_list(&list)) << message();
    ASSERT_EQ(2u, list.count);
    // The controller number sits in the second byte and kind 01 in the low byte: 0x0001 and
    // 0x0101.
    EXPECT_EQ(0xFFFFFFFFFFFF0001ull, list.ids[0]);
    EXPECT_EQ(0xFFFFFFFFFFFF0101ull, list.ids[1]);
    int family = 0;
    char model[64];
    ASSERT_EQ(0, api_get_controller_family(list.ids[0], &family));
    EXPECT_EQ(8, family);
    ASSERT_EQ(0, api_get_controller_model(list.ids[0], model));
    EXPECT_STREQ("VX-8850-16i", model);
    ASSERT_EQ(0, api_get_controller_family(list.ids[1], &family));
    EXPECT_EQ(7, family);
    // Creating the lab wrote the default scenario unchanged.
    EXPECT_EQ(builtinScenario("default"), labState());
}

TEST_F(LabApi, ControllersThatCannotBeListed) {
    LabJson lab = {{"controllers",
                    {{{"family", 8}, {"serial", "A"}},
                     {{"family", 8}, {"serial", ""}},       // serial unreadable: left out
                     {{"family", 8}, {"serial", "C"}, {"kind", 6}},  // listed by the host, never taken
                     {{"family", 8}, {"serial", "D"}, {"architecture", 99}}}}};
    // Only two are taken: the entry with an empty serial and the kind 6 entry are not counted.
    useLab(lab, 2);
    char serial[32];
    ASSERT_EQ(0, api_get_serial_number(controller(0), serial));
    EXPECT_STREQ("A", serial);
    // The second entry is D, whose architecture no family knows.
    int family = 0;
    ASSERT_EQ(0, api_get_controller_family(controller(1), &family));
    // A listed controller with an unknown architecture reports family -1 and the call still
    // succeeds.
    EXPECT_EQ(-1, family);
    EXPECT_EQ(-1, api_get_controller_family(controller(2), &family));
    // Only two controllers were taken, so index 2 is not a valid id.
    EXPECT_EQ("(0x0B:0x0008): Invalid controller ID", message());
}

TEST_F(LabApi, NoController) {
    useLab(builtinScenario("empty"), 0);
    char version[32];
    EXPECT_EQ(-1, api_get_firmware_version(controller(0), version));
    EXPECT_EQ("(0x0B:0x0001): No controller", message());
}

TEST_F(LabApi, DamagedLabIsOneClearError) {
    // The whole list call fails with one class 0x0A message that names the state file's path and
    // the key at fault.
    writeLab("{\"controllers\": [ {\"family\": 5} ]}");
    api_controller_list list{};
    EXPECT_EQ(-1, api_get_controller_list(&list));
    std::string text = message();
    EXPECT_EQ(0u, text.find("(0x0A:0x004A): ")) << text;
    EXPECT_NE(std::string::npos, text.find(path)) << text;
    EXPECT_NE(std::string::npos, text.find("family")) << text;
}

TEST_F(LabApi, FirmwareRefusalsReadAsOnHardware) {
    useLab(oneController(), 1);
    uint64_t value = 0;
    // getNumber reads a parameter straight from a table; each firmware refusal comes back as a
    // class 0x03 message naming the table and parameter.
    EXPECT_EQ(-1, getNumber(controller(0), kNewer, 0x0402, 99, 4, value));
    EXPECT_EQ("(0x03:0x010C): Parameter index does not exist (table 0x0402, parameter 99)", message());
    EXPECT_EQ(-1, getNumber(controller(0), kNewer, 0x0499, 1, 4, value));
    EXPECT_EQ("(0x03:0x010B): Parameter table does not exist (table 0x0499, parameter 1)", message());
    EXPECT_EQ(-1, getNumber(controller(0), kNewer, 0x0402, 11, 2, value));
    EXPECT_EQ("(0x03:0x010F): Parameter item size mismatch (table 0x0402, parameter 11)", message());
    EXPECT_EQ(-1, setNumber(controller(0), kNewer, 0x0402, 11, 4, 40));
    EXPECT_EQ("(0x03:0x01D2): Parameter not changeable (table 0x0402, parameter 11)", message());
    uint64_t unit = 0;
    api_make_unit_id(0, 0xFF, 5, 0xFF, 0xFF, &unit);
    char name[32];
    EXPECT_EQ(-1, api_get_unit_name(unit, name));
    EXPECT_EQ("(0x03:0x010A): Logical unit not present (table 0x0305, parameter 17)", message());
}

TEST_F(LabApi, InformationTextsAreTrimmed) {
    useLab(oneController(), 1);
    char model[64];
    ASSERT_EQ(0, api_get_controller_model(controller(0), model));
    EXPECT_STREQ("VX-8850-16i", model);
    uint32_t memory = 0;
    ASSERT_EQ(0, api_get_available_memory(controller(0), &memory));
    EXPECT_EQ(268435456u, memory);
}

TEST_F(LabApi, TaskRatesAndModes) {
    useLab(oneController({{"feature_level", 37}, {"settings", {{"rebuild_mode", 1}, {"verify_rate", 20}}}}), 1);
    // Rate 1 is stored as rebuild_rate 220 with rebuild_mode 2, and reads back as rate 1 and mode
    // 1, so what the lab holds differs from what the api takes and gives.
    ASSERT_EQ(0, api_set_rebuild_rate(controller(0), 1)) << message();
    LabJson settings = labState()["controllers"][0]["settings"];
    EXPECT_EQ(220, settings["rebuild_rate"]);
    EXPECT_EQ(2, settings["rebuild_mode"]);
    int rate = 0, mode = 0;
    ASSERT_EQ(0, api_get_rebuild_rate(controller(0), &rate));
    EXPECT_EQ(1, rate);
    ASSERT_EQ(0, api_get_rebuild_mode(controller(0), &mode));
    EXPECT_EQ(1, mode);
    // verify_rate 20 in the lab reads as rate 5; rate 4 set below is stored as 70.
    ASSERT_EQ(0, api_get_verify_rate(controller(0), &rate));
    EXPECT_EQ(5, rate);

    uint64_t before = simDriver().requestCount();
    // Rate 6 is refused before any request, so the request count stays where it was.
    EXPECT_EQ(-1, api_set_verify_rate(controller(0), 6));
    EXPECT_EQ("(0x0B:0x002D): Invalid task rate", message());
    EXPECT_EQ(before, simDriver().requestCount());

    ASSERT_EQ(0, api_set_verify_rate(controller(0), 4));  // mode 0 stays as it is
    EXPECT_EQ(70, labState()["controllers"][0]["settings"]["verify_rate"]);
    // Setting the rate writes no verify_mode; only api_set_verify_mode writes it.
    EXPECT_FALSE(labState()["controllers"][0]["settings"].contains("verify_mode"));
    ASSERT_EQ(0, api_set_verify_mode(controller(0), 1));
    EXPECT_EQ(1, labState()["controllers"][0]["settings"]["verify_mode"]);
}

TEST_F(LabApi, OldestSeriesRate) {
    useLab(LabJson{{"controllers", {{{"family", 3}, {"serial", "OLD"}, {"settings", {{"old_rate_high", 20}}}}}}}, 1);
    int rate = 0;
    ASSERT_EQ(0, api_get_rebuild_rate(controller(0), &rate)) << message();
    // With only old_rate_high in the lab, the rate reads as -1 and the call still succeeds.
    EXPECT_EQ(-1, rate);
    // On this series, setting the verify rate also changes what the rebuild rate reads, since both
    // come from old_rate_low and old_rate_high: rate 2 stores 8 and 17.
    ASSERT_EQ(0, api_set_verify_rate(controller(0), 2)) << message();
    ASSERT_EQ(0, api_get_rebuild_rate(controller(0), &rate));
    EXPECT_EQ(2, rate);
    LabJson settings = labState()["controllers"][0]["settings"];
    EXPECT_EQ(8, settings["old_rate_low"]);
    EXPECT_EQ(17, settings["old_rate_high"]);
    uint32_t spinups = 0;
    // This series has no spinups setting.
    EXPECT_EQ(-1, api_get_spinups_allowed(controller(0), &spinups));
    EXPECT_EQ("(0x0B:0x0002): Feature not supported", message());
}

TEST_F(LabApi, PolicyRangeChecks) {
    useLab(oneController(), 1);
    struct Case {
        const char* what;
        int result;
        const char* message;
    } cases[] = {
        {"spinups 0", api_set_spinups_allowed(controller(0), 0), "(0x0B:0x0039): Invalid spinups value"},
        {"spinups 17", api_set_spinups_allowed(controller(0), 17), "(0x0B:0x0039): Invalid spinups value"},
        {"stagger 61", api_set_stagger_time(controller(0), 61), "(0x0B:0x003A): Invalid stagger time value"},
        {"coercion 101", api_set_coercion_factor(controller(0), 101), "(0x0B:0x007A): Invalid argument or value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(-1, c.result) << c.what;
    }
    // 16 spinups and 60 seconds pass, one step below the refused 17 and 61.
    EXPECT_EQ(0, api_set_spinups_allowed(controller(0), 16));
    EXPECT_EQ(0, api_set_stagger_time(controller(0), 60));
    uint32_t factor = 0;
    ASSERT_EQ(0, api_get_coercion_factor(controller(0), &factor));
    EXPECT_EQ(5u, factor);
    // Factor 1 is stored as 1000000000 in the lab.
    ASSERT_EQ(0, api_set_coercion_factor(controller(0), 1));
    EXPECT_EQ(1000000000u, labState()["controllers"][0]["settings"]["coercion"]);
}

TEST_F(LabApi, RangeCheckMessages) {
    useLab(oneController(), 1);
    // Each refusal replaces the previous message, so each text is read right after its own call.
    api_set_stagger_time(controller(0), 61);
    EXPECT_EQ("(0x0B:0x003A): Invalid stagger time value", message());
    api_set_spinups_allowed(controller(0), 0);
    EXPECT_EQ("(0x0B:0x0039): Invalid spinups value", message());
}

TEST_F(LabApi, WrongArgumentsThatStillRun) {
    useLab(oneController(), 1);
    // The halt timer's "off" value given to the setter is recorded, and written.
    ASSERT_EQ(0, api_set_force_halt_timer(controller(0), 0xFFFF));
    // The call still succeeds, leaving api code 122 behind.
    EXPECT_EQ(122u, apiCode());
    ASSERT_EQ(0, api_set_force_halt_timer(controller(0), 300));
    uint32_t seconds = 0;
    ASSERT_EQ(0, api_get_force_halt_timer(controller(0), &seconds));
    EXPECT_EQ(300u, seconds);
    // A selector other than 1 is recorded and the second setting is used.
    ASSERT_EQ(0, api_set_auto_export(controller(0), 2, 1));
    EXPECT_EQ(122u, apiCode());
    LabJson settings = labState()["controllers"][0]["settings"];
    EXPECT_EQ(1, settings["auto_export_other"]);
    EXPECT_FALSE(settings.contains("auto_export"));
}

TEST_F(LabApi, BatteryBackupUnitRules) {
    useLab(oneController(), 1);
    uint32_t word = 0;
    int temperature = 0;
    ASSERT_EQ(0, api_get_bbu_status_word(controller(0), &word));
    // Without a bbu entry, the status word reads 0 while temperature and enabling are refused.
    EXPECT_EQ(0u, word);
    EXPECT_EQ(-1, api_get_bbu_temperature(controller(0), &temperature));
    EXPECT_EQ("(0x0B:0x004A): Controller has no battery backup unit", message());
    EXPECT_EQ(-1, api_enable_bbu(controller(0)));

    useLab(oneController({{"bbu", {{"battery", false}, {"temperature", 29}}}}), 1);
    uint32_t present = 0;
    ASSERT_EQ(0, api_get_bbu_present(controller(0), &present));
    EXPECT_EQ(1u, present);
    // With battery false the unit counts as present but refuses a temperature read.
    EXPECT_EQ(-1, api_get_bbu_temperature(controller(0), &temperature));
    EXPECT_EQ("(0x0B:0x004B): Battery backup unit has no battery", message());

    useLab(oneController({{"bbu", {{"temperature", 29}, {"voltage_status", 6}}}}), 1);
    ASSERT_EQ(0, api_get_bbu_temperature(controller(0), &temperature));
    EXPECT_EQ(29, temperature);
    int status = 0;
    ASSERT_EQ(0, api_get_bbu_voltage_status(controller(0), &status));
    // voltage_status 6 reads as -1.
    EXPECT_EQ(-1, status);
    ASSERT_EQ(0, api_disable_bbu(controller(0)));
    // Once the unit is disabled, even the status word read fails.
    EXPECT_EQ(-1, api_get_bbu_status_word(controller(0), &word));
    EXPECT_EQ("(0x0B:0x005A): Battery backup unit is disabled", message());
}

TEST_F(LabApi, ScheduleSlots) {
    useLab(oneController(), 1);
    // Times are minutes counted across the week: 1500 is 60 minutes into slot 1, whose day starts
    // at 1440.
    ASSERT_EQ(0, api_set_rebuild_task(controller(0), 1, 1500, 4)) << message();
    ASSERT_EQ(0, api_set_selftest_task(controller(0), 6, 60));
    api_task_schedule schedule{};
    ASSERT_EQ(0, api_get_task_schedule(controller(0), &schedule)) << message();
    EXPECT_EQ(0, schedule.slots[0].rebuild_start);  // as shipped: Sunday from midnight
    EXPECT_EQ(1440, schedule.slots[0].rebuild_duration);
    EXPECT_EQ(1500, schedule.slots[1].rebuild_start);
    EXPECT_EQ(4, schedule.slots[1].rebuild_duration);
    EXPECT_EQ(60, schedule.slots[6].selftest_start);
    // Only slots 0 to 6 exist, so slot 7 is refused.
    EXPECT_EQ(-1, api_set_verify_task(controller(0), 7, 0, 1));
    // The slots live in the controller's settings.
    LabJson state = labState()["controllers"][0];
    EXPECT_EQ(1500, state["settings"]["schedules"][1]["rebuild_start"]);
    EXPECT_FALSE(state.contains("schedules"));
}

// A lab file written before the slots moved into the settings keeps them in
// the controller itself: they are read there, and any write moves them.
TEST_F(LabApi, ScheduleSlotsInTheOlderPlace) {
    // 5880 lies 120 minutes into the fifth day (4 × 1440 = 5760), yet it is given for slot 0 and
    // read back exactly as stored.
    useLab(oneController({{"schedules", {{{"rebuild_start", 5880}, {"rebuild_duration", 60}}}}}), 1);
    api_task_schedule schedule{};
    ASSERT_EQ(0, api_get_task_schedule(controller(0), &schedule)) << message();
    EXPECT_EQ(5880, schedule.slots[0].rebuild_start);
    EXPECT_EQ(60, schedule.slots[0].rebuild_duration);
    EXPECT_EQ(1440, schedule.slots[1].rebuild_start);  // as shipped
    // Enabling the rebuild schedule writes, which moves the slots into settings and sets
    // rebuild_schedule 1.
    ASSERT_EQ(0, api_enable_rebuild_schedule(controller(0))) << message();
    LabJson state = labState()["controllers"][0];
    EXPECT_FALSE(state.contains("schedules"));
    EXPECT_EQ((LabJson{{{"rebuild_start", 5880}, {"rebuild_duration", 60}}}), state["settings"]["schedules"]);
    EXPECT_EQ(1, state["settings"]["rebuild_schedule"]);
}

// A new controller has the schedule it ships with: every slot lets rebuilds
// and verifies run all of its day, and slot 0 holds a self-test.
TEST_F(LabApi, ShippedSchedule) {
    useLab(oneController(), 1);
    api_task_schedule schedule{};
    ASSERT_EQ(0, api_get_task_schedule(controller(0), &schedule)) << message();
    for (int slot = 0; slot < 7; ++slot) {
        const api_task_slot& s = schedule.slots[slot];
        // Slot n starts at n × 1440, so each slot covers one day of minutes.
        EXPECT_EQ(slot * 1440, s.rebuild_start) << slot;
        EXPECT_EQ(1440, s.rebuild_duration) << slot;
        EXPECT_EQ(slot * 1440, s.verify_start) << slot;
        EXPECT_EQ(1440, s.verify_duration) << slot;
        // 0xFFFF marks a slot without a self-test.
        EXPECT_EQ(slot == 0 ? 0 : 0xFFFF, s.selftest_start) << slot;
    }
    uint32_t start = 0;
    ASSERT_EQ(0, api_get_basic_verify_start(controller(0), &start));
    EXPECT_EQ(8640u, start);  // Saturday midnight
}

// Switching the verify schedule off selects basic verify where the
// controller offers it (Tenor B and later above feature level 35).
TEST_F(LabApi, VerifyScheduleOffSelectsBasicVerify) {
    struct Case {
        int family;
        int featureLevel;
        uint32_t off;
    };
    // Family 8 at level 37 and family 6 at 36 give off value 2; family 6 at 35 and family 4 at 37
    // give 0.
    const Case cases[] = {{8, 37, 2}, {6, 36, 2}, {6, 35, 0}, {4, 37, 0}};
    for (const Case& c : cases) {
        useLab(oneController({{"family", c.family}, {"feature_level", c.featureLevel}}), 1);
        uint32_t state = 9;
        ASSERT_EQ(0, api_enable_verify_schedule(controller(0))) << message();
        ASSERT_EQ(0, api_get_verify_schedule_enabled(controller(0), &state));
        EXPECT_EQ(1u, state) << c.family << "/" << c.featureLevel;
        ASSERT_EQ(0, api_disable_verify_schedule(controller(0))) << message();
        ASSERT_EQ(0, api_get_verify_schedule_enabled(controller(0), &state));
        EXPECT_EQ(c.off, state) << c.family << "/" << c.featureLevel;
        // The value the getter reports is the one stored as verify_schedule.
        EXPECT_EQ(c.off, labState()["controllers"][0]["settings"]["verify_schedule"]);
    }
}

TEST_F(LabApi, UnitPolicies) {
    LabJson lab = oneController({{"drives", {{{"port", 0}}, {{"port", 1}}}},
                                 {"units", {{{"number", 2}, {"type", "raid1"}, {"drives", {0, 1}}}}}});
    useLab(lab, 1);
    uint64_t unit = 0;
    api_make_unit_id(0, 0xFF, 2, 0xFF, 0xFF, &unit);
    // Names keep 20 characters: the 25-character name comes back as "A-name-longer-than-t".
    ASSERT_EQ(0, api_set_unit_name(unit, "A-name-longer-than-twenty")) << message();
    char name[32];
    ASSERT_EQ(0, api_get_unit_name(unit, name));
    EXPECT_STREQ("A-name-longer-than-t", name);
    ASSERT_EQ(0, api_disable_auto_verify(unit));
    uint32_t on = 1;
    ASSERT_EQ(0, api_get_auto_verify(unit, &on));
    EXPECT_EQ(0u, on);
    // A controller id is refused where a unit id is expected.
    EXPECT_EQ(-1, api_get_auto_verify(controller(0), &on));
    EXPECT_EQ("(0x0B:0x0009): Invalid unit ID", message());
}

TEST_F(LabApi, FeatureLevels) {
    useLab(builtinScenario("families"), 5);
    int above = 0;
    // In the families scenario controller 4 is family 8, controller 3 is family 7 and controller 1
    // is family 4.
    ASSERT_EQ(0, api_fw_level_above_35(controller(4), &above));
    EXPECT_EQ(1, above);
    ASSERT_EQ(0, api_fw_level_above_36(controller(3), &above));
    EXPECT_EQ(0, above);
    ASSERT_EQ(0, api_supports_basic_verify(controller(1), &above));
    EXPECT_EQ(0, above);
}

}  // namespace
