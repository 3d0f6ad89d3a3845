// The lab file's format: built-in scenarios, sound documents and the first problem named.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/lab_store.h"

namespace {

// A document with one controller whose fields are `fields`.
std::string controller(const std::string& fields) {
    // Builds a document with one controller; the fields are pasted between its braces, so an empty
    // argument gives an empty controller object, which fails on the missing family.
    return R"({"controllers": [{)" + fields + "}]}";
}

// A family 8 controller (16 ports) with drives on ports 0 to 7 and `units`.
std::string units(const std::string& list) {
    // Eight drive objects on ports 0 to 7, joined with commas, the first without one because p is
    // 0. The family 8 controller has 16 ports, so units can be tested both ways: port 9 is in
    // range yet holds no drive, port 99 is beyond 15.
    std::string drives;
    for (int p = 0; p < 8; ++p) drives += (p ? "," : "") + std::string(R"({"port":)") + std::to_string(p) + "}";
    // The unit list goes into the units array of a family 8 controller with those drives.
    return controller(R"("family": 8, "drives": [)" + drives + R"(], "units": [)" + list + "]");
}

// One invalid document and the exact text validateLab must return for it: the path to the first
// offending value, a colon and the rule it breaks.
struct Case {
    std::string document;
    std::string problem;
};

TEST(LabFormat, EveryScenarioIsSound) {
    // An empty string from validateLab means the document is sound; each built-in scenario must
    // pass.
    for (const auto& name : scenarioNames()) EXPECT_EQ("", validateLab(builtinScenario(name))) << name;
    // The names come back in this order, the same one the unknown-scenario message lists.
    EXPECT_EQ((std::vector<std::string>{"default", "empty", "families", "large"}), scenarioNames());
}

TEST(LabFormat, ScenarioShapes) {
    LabJson site = builtinScenario("default");
    ASSERT_EQ(2u, site["controllers"].size());
    EXPECT_EQ(8, site["controllers"][0]["family"]);
    EXPECT_EQ(7, site["controllers"][1]["family"]);
    // Compared as parsed JSON, so spacing and key order do not matter.
    EXPECT_EQ(LabJson::parse(R"({"controllers": []})"), builtinScenario("empty"));
    std::vector<int> families;
    LabJson generations = builtinScenario("families");
    // One controller per accepted family, in the order the family rule lists them.
    for (const auto& c : generations["controllers"]) families.push_back(c["family"]);
    EXPECT_EQ((std::vector<int>{3, 4, 6, 7, 8}), families);
    LabJson large = builtinScenario("large");
    ASSERT_EQ(8u, large["controllers"].size());
    // Each large controller fills the limits the validator enforces: 8 controllers, 32 units
    // numbered 0 to 31, and 128 drives, the largest port count.
    for (const auto& c : large["controllers"]) {
        EXPECT_EQ(128u, c["drives"].size());
        EXPECT_EQ(32u, c["units"].size());
    }
}

TEST(LabFormat, UnknownScenario) {
    // builtinScenario throws LabError for an unknown name; FAIL is reached only if it returns, and
    // the message names every scenario.
    try {
        builtinScenario("huge");
        FAIL();
    } catch (const LabError& e) {
        EXPECT_STREQ("no built-in scenario named \"huge\" (scenarios: default, empty, families, large)", e.what());
    }
}

TEST(LabFormat, SoundDocuments) {
    // Each must pass. Fields validateLab does not know, such as note and extra, are accepted, bbu
    // may be null, and several values sit exactly on a limit: bus 4294967295, ports 128, unit
    // number 31, a 20-character name, percent 100 and verify_start 65535. Units need not come in
    // number order (1 before 0), raid50 takes 6 drives in groups of 3, raid10 takes 4, raid6 its
    // minimum of 5, and a schedule slot may be an empty object.
    const std::string sound[] = {
        R"({"clock": 0, "controllers": [], "note": "fields of one's own are kept"})",
        controller(R"("family": 3, "drives": [{"port": 3, "extra": [1]}], "bbu": null)"),
        controller(R"("family": 8, "kind": 6, "bus": 4294967295, "ports": 128, "bbu": {"charge": 97},
                      "settings": {"rate": 3, "policy": "fast"})"),
        units(R"({"number": 31, "type": "raid50", "drives": [0,1,2,3,4,5], "group": 3, "stripe_kb": 1024,
                  "subunits": [{"status": "rebuilding", "percent": 30}, {"status": "ok"}],
                  "name": "twenty characters ok", "settings": {"queue": 1}})"),
        units(R"({"number": 0, "type": "raid10", "drives": [0,1,2,3], "stripe_kb": 8, "status": "verifying",
                  "percent": 100, "paused": true, "initialized": false, "write_cache": false})"),
        units(R"({"number": 1, "type": "disk", "drives": [7]}, {"number": 0, "type": "raid6", "drives": [0,1,2,3,4]})"),
        controller(R"("family": 8, "settings": {"rebuild_schedule": 1,
                      "schedules": [{"rebuild_start": 5880, "rebuild_duration": 60}, {}]})"),
        controller(R"("family": 8, "schedules": [{"verify_start": 65535, "verify_duration": 0}])"),
    };
    // Each sound document must give an empty string; the document is printed on failure.
    for (const auto& document : sound) EXPECT_EQ("", validateLab(LabJson::parse(document))) << document;
}

TEST(LabFormat, FirstProblemWithItsPath) {
    // Nine minimal controllers, one more than the eight a document may hold.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += (i ? "," : "") + std::string(R"({"family": 8})");
    // One event more than the controller's queue holds.
    std::string events;
    // Ids 1 to 1025 rising, each with time 0 and code 9, so every event is valid alone and only
    // the count of 1025 breaks the limit of 1024.
    for (int id = 1; id <= 1025; ++id)
        events += (id > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(id) + R"(, "time": 0, "code": 9})";
    // Worked numbers: clock 253402300799 fails only for exceeding 4294967295, and
    // 9223372036854775808 is one past the largest signed 64-bit value. Capacities run to
    // 281474976710656, 2 to the 48th, and temperature 40000 breaks the signed 16-bit range. A
    // raid50 needs a multiple of its group, which is 3 when not given, and at least two groups: 5
    // drives fail with group 3 (6 needed), 6 fail with group 4 (8 needed). Volume sizes
    // 281474976710656 plus 1 exceed the total by one.
    const Case cases[] = {
        {"[]", "top level: must be an object"},
        {"{}", "controllers: missing"},
        {R"({"controllers": {}})", "controllers: must be an array"},
        {R"({"clock": -1, "controllers": []})", "clock: must be an integer from 0 to 4294967295"},
        {R"({"clock": 1.5, "controllers": []})", "clock: must be an integer from 0 to 4294967295"},
        {R"({"clock": 9223372036854775808, "controllers": []})", "clock: must be an integer from 0 to 4294967295"},
        {R"({"clock": 4294967296, "controllers": []})", "clock: must be an integer from 0 to 4294967295"},
        {R"({"clock": 253402300799, "controllers": []})", "clock: must be an integer from 0 to 4294967295"},
        {R"({"controllers": [)" + nine + "]}", "controllers: at most 8 controllers"},
        {R"({"controllers": [{"family": 8}, 7]})", "controllers[1]: must be an object"},
        // Fault rules: trace words and one answer each.
        {R"({"controllers": [], "faults": {}})", "faults: must be an array"},
        {R"({"controllers": [], "faults": [{"error": 5}]})", "faults[0].request: missing"},
        {R"({"controllers": [], "faults": [{"request": "c0 0x108\tx", "error": 5}]})",
         "faults[0].request: must be printable ASCII"},
        {R"({"controllers": [], "faults": [{"request": "c0"}]})", "faults[0]: must give either error or os_error"},
        {R"({"controllers": [], "faults": [{"request": "c0", "error": 5, "os_error": 5}]})",
         "faults[0]: must give either error or os_error"},
        {R"({"controllers": [], "faults": [{"request": "c0", "os_error": 0}]})",
         "faults[0].os_error: must be an integer from 1 to 4294967295"},
        {R"({"controllers": [], "faults": [{"request": "c0", "error": 5, "after": -1}]})",
         "faults[0].after: must be an integer from 0 to 4294967295"},
        {R"({"controllers": [], "faults": [{"request": "c0", "error": 5, "matched": "2"}]})",
         "faults[0].matched: must be an integer from 0 to 8589934590"},
        {controller(""), "controllers[0].family: missing"},
        {controller(R"("family": 5)"), "controllers[0].family: must be 3, 4, 6, 7 or 8"},
        {controller(R"("family": "8")"), "controllers[0].family: must be 3, 4, 6, 7 or 8"},
        {controller(R"("family": 8, "kind": 7)"), "controllers[0].kind: must be an integer from 1 to 6"},
        {controller(R"("family": 8, "bus": -1)"), "controllers[0].bus: must be an integer from 0 to 4294967295"},
        {controller(R"("family": 8, "memory": "lots")"), "controllers[0].memory: must be an integer from 0 to 4294967295"},
        {controller(R"("family": 8, "memory": 4294967296)"),
         "controllers[0].memory: must be an integer from 0 to 4294967295"},
        {controller(R"("family": 8, "model": 12)"), "controllers[0].model: must be a string"},
        {controller(R"("family": 8, "ports": 129)"), "controllers[0].ports: must be an integer from 1 to 128"},
        {controller(R"("family": 8, "driver_firmware_high": 65536)"),
         "controllers[0].driver_firmware_high: must be an integer from 0 to 65535"},
        {controller(R"("family": 8, "firmware_pending": 4)"), "controllers[0].firmware_pending: must be a string"},
        {controller(R"("family": 8, "download_fault": "always")"),
         "controllers[0].download_fault: must be one of none, checksum-once, checksum"},
        {controller(R"("family": 8, "drives": {})"), "controllers[0].drives: must be an array"},
        {controller(R"("family": 8, "drives": [{}])"), "controllers[0].drives[0].port: missing"},
        {controller(R"("family": 3, "drives": [{"port": 4}])"),
         "controllers[0].drives[0].port: must be an integer from 0 to 3"},
        {controller(R"("family": 8, "drives": [{"port": 1}, {"port": 1}])"),
         "controllers[0].drives[1].port: port 1 already holds a drive"},
        {controller(R"("family": 8, "drives": [{"port": 0, "serial": 5}])"),
         "controllers[0].drives[0].serial: must be a string"},
        {controller(R"("family": 8, "drives": [{"port": 0, "capacity": 0}])"),
         "controllers[0].drives[0].capacity: must be an integer from 1 to 281474976710656"},
        {controller(R"("family": 8, "drives": [{"port": 0, "capacity": 18446744073709551615}])"),
         "controllers[0].drives[0].capacity: must be an integer from 1 to 281474976710656"},
        {controller(R"("family": 8, "drives": [{"port": 0, "temperature": 40000}])"),
         "controllers[0].drives[0].temperature: must be an integer from -32768 to 32767"},
        {controller(R"("family": 8, "drives": [{"port": 0, "interface": "ide"}])"),
         "controllers[0].drives[0].interface: must be \"sata\" or \"sas\""},
        {controller(R"("family": 8, "drives": [{"port": 0, "status": "failed"}])"),
         "controllers[0].drives[0].status: must be one of ok, device-error, smart-failure, ecc-error, "
         "drive-removed, not-supported, offline-jbod, unconv-dcb, unsupp-dcb, dcb-data-check, orphan, "
         "cfg-op-fail, read-failure, read-timeout"},
        {controller(R"("family": 8, "bbu": [])"), "controllers[0].bbu: must be null or an object"},
        {controller(R"("family": 8, "settings": {"rate": true})"),
         "controllers[0].settings.rate: must be a number or a string"},
        {units(R"({"type": "raid5", "drives": [0,1,2]})"), "controllers[0].units[0].number: missing"},
        {units(R"({"number": 32, "type": "single", "drives": [0]})"),
         "controllers[0].units[0].number: must be an integer from 0 to 31"},
        {units(R"({"number": 0, "type": "single", "drives": [0]}, {"number": 0, "type": "single", "drives": [1]})"),
         "controllers[0].units[1].number: unit 0 is listed twice"},
        {units(R"({"number": 0, "type": "raid3", "drives": [0,1,2]})"),
         "controllers[0].units[0].type: must be one of raid0, raid1, raid5, raid6, raid10, raid50, single, "
         "spare, jbod, disk"},
        {units(R"({"number": 0, "type": "single"})"), "controllers[0].units[0].drives: missing"},
        {units(R"({"number": 0, "type": "raid1", "drives": [0, 99]})"),
         "controllers[0].units[0].drives[1]: must be an integer from 0 to 15"},
        {units(R"({"number": 0, "type": "raid1", "drives": [0, 9]})"),
         "controllers[0].units[0].drives[1]: port 9 holds no drive"},
        {units(R"({"number": 0, "type": "raid5", "drives": [0, 0, 1]})"),
         "controllers[0].units[0].drives[1]: port 0 is listed twice"},
        {units(R"({"number": 0, "type": "raid1", "drives": [0,1]}, {"number": 1, "type": "spare", "drives": [1]})"),
         "controllers[0].units[1].drives[0]: port 1 already belongs to unit 0"},
        {units(R"({"number": 0, "type": "raid0", "drives": [0]})"),
         "controllers[0].units[0].drives: a raid0 unit needs at least 2 drives"},
        {units(R"({"number": 0, "type": "raid1", "drives": [0,1,2]})"),
         "controllers[0].units[0].drives: a raid1 unit needs exactly 2 drives"},
        {units(R"({"number": 0, "type": "raid5", "drives": [0,1]})"),
         "controllers[0].units[0].drives: a raid5 unit needs at least 3 drives"},
        {units(R"({"number": 0, "type": "raid6", "drives": [0,1,2,3]})"),
         "controllers[0].units[0].drives: a raid6 unit needs at least 5 drives"},
        {units(R"({"number": 0, "type": "raid10", "drives": [0,1,2,3,4]})"),
         "controllers[0].units[0].drives: a raid10 unit needs an even number of drives, at least 4"},
        {units(R"({"number": 0, "type": "raid50", "drives": [0,1,2,3,4]})"),
         "controllers[0].units[0].drives: a raid50 unit needs a multiple of its group of 3 drives, at least 6"},
        {units(R"({"number": 0, "type": "raid50", "group": 4, "drives": [0,1,2,3,4,5]})"),
         "controllers[0].units[0].drives: a raid50 unit needs a multiple of its group of 4 drives, at least 8"},
        {units(R"({"number": 0, "type": "spare", "drives": [0,1]})"),
         "controllers[0].units[0].drives: a spare unit needs exactly 1 drive"},
        {units(R"({"number": 0, "type": "raid50", "group": 2, "drives": [0,1,2,3]})"),
         "controllers[0].units[0].group: must be an integer from 3 to 16"},
        {units(R"({"number": 0, "type": "raid5", "group": 3, "drives": [0,1,2]})"),
         "controllers[0].units[0].group: not allowed for a raid5 unit"},
        {units(R"({"number": 0, "type": "raid5", "stripe_kb": 48, "drives": [0,1,2]})"),
         "controllers[0].units[0].stripe_kb: must be a power of two from 8 to 1024"},
        {units(R"({"number": 0, "type": "raid1", "stripe_kb": 64, "drives": [0,1]})"),
         "controllers[0].units[0].stripe_kb: not allowed for a raid1 unit"},
        {units(R"({"number": 0, "type": "raid1", "status": "broken", "drives": [0,1]})"),
         "controllers[0].units[0].status: must be one of ok, degraded, rebuilding, verifying, initializing, "
         "recovery, migrating, inoperable"},
        {units(R"({"number": 0, "type": "raid1", "percent": 101, "drives": [0,1]})"),
         "controllers[0].units[0].percent: must be an integer from 0 to 100"},
        {units(R"({"number": 0, "type": "raid1", "paused": "no", "drives": [0,1]})"),
         "controllers[0].units[0].paused: must be true or false"},
        {units(R"({"number": 0, "type": "raid5", "subunits": [], "drives": [0,1,2]})"),
         "controllers[0].units[0].subunits: not allowed for a raid5 unit"},
        {units(R"({"number": 0, "type": "raid10", "subunits": [{"status": "ok"}, {"status": "ok"}, {"status": "ok"}],
                  "drives": [0,1,2,3]})"),
         "controllers[0].units[0].subunits: a raid10 unit of 4 drives has 2 subunits"},
        {units(R"({"number": 0, "type": "raid6", "subunits": [{"percent": 5}], "drives": [0,1,2,3,4]})"),
         "controllers[0].units[0].subunits[0].status: missing"},
        {units(R"({"number": 0, "type": "raid1", "name": "twenty-one characters", "drives": [0,1]})"),
         "controllers[0].units[0].name: must be a string of at most 20 characters"},
        {units(R"({"number": 0, "type": "raid1", "write_cache": 1, "drives": [0,1]})"),
         "controllers[0].units[0].write_cache: must be true or false"},
        // Every field the lab documents is checked, numbers to their width.
        {units(R"({"number": 0, "type": "raid1", "replacement": 5, "drives": [0,1]})"),
         "controllers[0].units[0].replacement: port 5 is no member of the unit"},
        {units(R"({"number": 0, "type": "raid1", "volume_sizes": [18446744073709551615], "drives": [0,1]})"),
         "controllers[0].units[0].volume_sizes[0]: must be an integer from 1 to 281474976710656"},
        {units(R"({"number": 0, "type": "raid1", "volume_sizes": [281474976710656, 1], "drives": [0,1]})"),
         "controllers[0].units[0].volume_sizes: must add up to at most 281474976710656"},
        {units(R"({"number": 0, "type": "raid1", "since": 4294967296, "drives": [0,1]})"),
         "controllers[0].units[0].since: must be an integer from 0 to 4294967295"},
        {units(R"({"number": 0, "type": "raid1", "partial": -1, "drives": [0,1]})"),
         "controllers[0].units[0].partial: must be an integer from 0 to 281474976710655"},
        {controller(R"("family": 8, "events": [{"id": 1, "time": -1, "code": 9}])"),
         "controllers[0].events[0].time: must be an integer from 0 to 4294967295"},
        {controller(R"("family": 8, "events": [{"id": 1, "time": 4294967296, "code": 9}])"),
         "controllers[0].events[0].time: must be an integer from 0 to 4294967295"},
        {controller(R"("family": 8, "events": [)" + events + "]"),
         "controllers[0].events: at most 1024 events, as many as the controller's queue holds"},
        // The firmware's queue: ids rising from the oldest, and a code the
        // record can carry (0 marks the end of the queue).
        {controller(R"("family": 8, "events": [{"id": 1, "time": 0, "code": 9}, {"id": 1, "time": 0, "code": 9},
                                                {"id": 1, "time": 0, "code": 9}])"),
         "controllers[0].events[1].id: must be above the id before it (1)"},
        {controller(R"("family": 8, "events": [{"id": 3, "time": 0, "code": 9}, {"id": 2, "time": 0, "code": 9},
                                                {"id": 1, "time": 0, "code": 9}])"),
         "controllers[0].events[1].id: must be above the id before it (3)"},
        {controller(R"("family": 8, "events": [{"id": 1, "time": 0, "code": 9}, {"id": 2, "time": 0, "code": 0}])"),
         "controllers[0].events[1].code: must be an integer from 1 to 65535"},
        {controller(R"("family": 3, "events": [{"id": 1, "time": 0, "code": 256}])"),
         "controllers[0].events[0].code: must be an integer from 1 to 255"},
        {controller(R"("family": 8, "phys": "x")"), "controllers[0].phys: must be an array"},
        {controller(R"("family": 8, "phys": [{}, 3])"), "controllers[0].phys[1]: must be an object"},
        {controller(R"("family": 8, "phys": [{"link_limit": 256}])"),
         "controllers[0].phys[0].link_limit: must be an integer from 0 to 255"},
        {controller(R"("family": 8, "settings": {"schedules": [{}, {}, {}, {}, {}, {}, {}, {}]})"),
         "controllers[0].settings.schedules: at most 7 entries"},
        {controller(R"("family": 8, "settings": {"schedules": [{"rebuild_duration": 65536}]})"),
         "controllers[0].settings.schedules[0].rebuild_duration: must be an integer from 0 to 65535"},
        {controller(R"("family": 8, "settings": {"schedules": {"rebuild_start": 0}})"),
         "controllers[0].settings.schedules: must be an array"},
        // Older files kept the slots in the controller itself: still checked, never both.
        {controller(R"("family": 8, "schedules": [{"verify_start": 65536}])"),
         "controllers[0].schedules[0].verify_start: must be an integer from 0 to 65535"},
        {controller(R"("family": 8, "schedules": [{}], "settings": {"schedules": [{}]})"),
         "controllers[0].schedules: the schedule slots are also in settings.schedules; keep only those"},
        {controller(R"("family": 4, "enclosures": [{}])"),
         "controllers[0].enclosures: families 6, 7 and 8 only have enclosure services"},
        {controller(R"("family": 8, "enclosures": [{"index": 1}, {}, {}])"),
         "controllers[0].enclosures[1].index: index 1 is already taken"},
        {controller(R"("family": 8, "enclosures": [{}, {"protocol": "saf-te"}])"),
         "controllers[0].enclosures[1].protocol: must be \"ses\" like the controller's other enclosures"},
        {controller(R"("family": 8, "enclosures": [{"vendor": "LONGVENDOR"}])"),
         "controllers[0].enclosures[0].vendor: at most 8 characters"},
        {controller(R"("family": 8, "ports": 4, "enclosures": [{"slots": [{"port": 4}]}])"),
         "controllers[0].enclosures[0].slots[0].port: must be an integer from 0 to 3"},
        {controller(R"("family": 8, "enclosures": [{"slots": [{"port": 1}]}, {"slots": [{"port": 1}]}])"),
         "controllers[0].enclosures[1].slots[0].port: port 1 is already wired to a slot"},
        {controller(R"("family": 8, "enclosures": [{"temp_sensors": [{"temperature": -20}]}])"),
         "controllers[0].enclosures[0].temp_sensors[0].temperature: must be an integer from -19 to 235"},
        {controller(R"("family": 6, "enclosures": [{"protocol": "saf-te", "temp_sensors": [{"temperature": 246}]}])"),
         "controllers[0].enclosures[0].temp_sensors[0].temperature: must be an integer from -10 to 245"},
        {controller(R"("family": 8, "enclosures": [{"fans": [{"identify": "blink"}]}])"),
         "controllers[0].enclosures[0].fans[0].identify: must be one of on, off, n/a"},
        {controller(R"("family": 8, "enclosures": [{"temp_sensors": [{"limits": ["too-hot"]}]}])"),
         "controllers[0].enclosures[0].temp_sensors[0].limits[0]: must be one of over-failure, over-warning, "
         "under-failure, under-warning"},
        {controller(R"("family": 8, "enclosures": [{"alarms": [{"tones": [16]}]}])"),
         "controllers[0].enclosures[0].alarms[0].tones[0]: must be an integer from 1 to 15"},
    };
    // Exactly one text per document, so only the first problem counts: for ids 3, 2, 1 the message
    // names index 1 and cites 3, and the third event goes unreported. Omitted values count too:
    // the second enclosure, with no index, is reported as taking index 1, and the first enclosure,
    // with no protocol, is the ses that a saf-te sibling must match.
    for (const auto& c : cases) EXPECT_EQ(c.problem, validateLab(LabJson::parse(c.document))) << c.document;
}

// A setting the firmware knows has the type and width of the parameter
// that carries it, or the narrower range the firmware holds it to; a name
// it does not know stays a note of the user's.
TEST(LabFormat, SettingsInTheirParametersRange) {
    // Each helper wraps the fields in the settings of a family 8 controller, of a single unit on
    // port 0, or of the drive on port 0, so one check can be aimed at each level.
    auto settings = [](const std::string& fields) { return controller(R"("family": 8, "settings": {)" + fields + "}"); };
    auto unitSettings = [](const std::string& fields) {
        return units(R"({"number": 0, "type": "single", "drives": [0], "settings": {)" + fields + "}}");
    };
    auto driveSettings = [](const std::string& fields) {
        return controller(R"("family": 8, "drives": [{"port": 0, "settings": {)" + fields + "}}]");
    };
    // The shared tail for settings held to one byte.
    const std::string byte = ": must be an integer from 0 to 255";
    // rebuild_rate must be a true integer from 0 to 255: the string "5", 1.5, -1 and 300 each
    // fail, while a setting the firmware does not know, such as rate, may be any number or string.
    // Widths differ per name, and some names are narrower: error_log_size stops at 32768,
    // capture_segment_size runs from 1 to 32832. The capture check multiplies the segment count by
    // the 32768-byte segments against memory, 268435456 bytes unless given: 8193 × 32768 =
    // 268468224 exceeds it, and 3 captured segments need 98304 bytes of a 65536-byte memory.
    const Case cases[] = {
        {settings(R"("rebuild_rate": "5")"), "controllers[0].settings.rebuild_rate" + byte},
        {settings(R"("rebuild_rate": 1.5)"), "controllers[0].settings.rebuild_rate" + byte},
        {settings(R"("rebuild_rate": -1)"), "controllers[0].settings.rebuild_rate" + byte},
        {settings(R"("rebuild_rate": 300)"), "controllers[0].settings.rebuild_rate" + byte},
        {settings(R"("verify_rate": true)"), "controllers[0].settings.verify_rate" + byte},
        {settings(R"("enclosure_type": 256)"), "controllers[0].settings.enclosure_type" + byte},
        {settings(R"("selftest_flags": 65536)"), "controllers[0].settings.selftest_flags: must be an integer from 0 to 65535"},
        {settings(R"("capture_events": 4294967296)"),
         "controllers[0].settings.capture_events: must be an integer from 0 to 4294967295"},
        {settings(R"("coercion": -1)"), "controllers[0].settings.coercion: must be an integer from 0 to 9223372036854775807"},
        {settings(R"("error_log_size": 40000)"), "controllers[0].settings.error_log_size: must be an integer from 0 to 32768"},
        {settings(R"("error_log": 7)"), "controllers[0].settings.error_log: must be a string"},
        {settings(R"("error_log_ext": ["a"])"), "controllers[0].settings.error_log_ext: must be a string"},
        {settings(R"("perf_version": 256)"), "controllers[0].settings.perf_version" + byte},
        {settings(R"("perf_tick_ns": -1)"), "controllers[0].settings.perf_tick_ns: must be an integer from 0 to 4294967295"},
        {settings(R"("capture_segments": -1)"),
         "controllers[0].settings.capture_segments: must be an integer from 0 to 4294967295"},
        {settings(R"("capture_segment_size": 4294967296)"),
         "controllers[0].settings.capture_segment_size: must be an integer from 1 to 32832"},
        {settings(R"("capture_segment_size": -1)"),
         "controllers[0].settings.capture_segment_size: must be an integer from 1 to 32832"},
        {settings(R"("capture_segment_size": 0)"),
         "controllers[0].settings.capture_segment_size: must be an integer from 1 to 32832"},
        // The capture lives in the controller's memory.
        {settings(R"("capture_segments": 4294967295)"),
         "controllers[0].settings.capture_segments: 4294967295 segments of 32768 bytes are more than the "
         "controller's memory of 268435456 bytes"},
        {settings(R"("capture_segments": 8193)"),
         "controllers[0].settings.capture_segments: 8193 segments of 32768 bytes are more than the controller's "
         "memory of 268435456 bytes"},
        {controller(R"("family": 8, "memory": 65536, "captured": ["a", "b", "c"])"),
         "controllers[0].captured: 3 segments of 32768 bytes are more than the controller's memory of 65536 bytes"},
        {settings(R"("rate": true)"), "controllers[0].settings.rate: must be a number or a string"},
        {unitSettings(R"("queuing": 256)"), "controllers[0].units[0].settings.queuing" + byte},
        {unitSettings(R"("durasafe_low": "0")"),
         "controllers[0].units[0].settings.durasafe_low: must be an integer from 0 to 65535"},
        {unitSettings(R"("flag": {})"), "controllers[0].units[0].settings.flag: must be a number or a string"},
        {driveSettings(R"("sectors_read": 4294967296)"),
         "controllers[0].drives[0].settings.sectors_read: must be an integer from 0 to 4294967295"},
        {driveSettings(R"("pending_io": 65536)"),
         "controllers[0].drives[0].settings.pending_io: must be an integer from 0 to 65535"},
        {driveSettings(R"("perf_bytes": -5)"),
         "controllers[0].drives[0].settings.perf_bytes: must be an integer from 0 to 4294967295"},
        {driveSettings(R"("perf_queue_depth": 65536)"),
         "controllers[0].drives[0].settings.perf_queue_depth: must be an integer from 0 to 65535"},
    };
    // Each invalid settings document must give exactly its problem text.
    for (const auto& c : cases) EXPECT_EQ(c.problem, validateLab(LabJson::parse(c.document))) << c.document;

    // Each must pass. 8192 segments × 32768 bytes equals the default 268435456 exactly, so the
    // memory limit is inclusive; with a segment size of 1, 4294967295 segments fit a memory of
    // 4294967295; 2 captured entries of 16 bytes fill a 32-byte memory exactly. The other values
    // sit on their upper limits, and names the firmware does not know, such as rate and note, pass
    // as plain strings.
    const std::string sound[] = {
        settings(R"("rebuild_rate": 20, "verify_rate": 220, "coercion": 5000000000, "lun_size": 9223372036854775807,
                    "error_log": "E00\n", "error_log_size": 32768, "capture_segment_size": 32832, "rate": "fast")"),
        settings(R"("capture_segments": 8192)"),
        controller(R"("family": 8, "memory": 4294967295, "settings": {"capture_segment_size": 1,
                      "capture_segments": 4294967295})"),
        controller(R"("family": 8, "memory": 32, "settings": {"capture_segment_size": 16}, "captured": ["a", "b"])"),
        unitSettings(R"("queuing": 0, "durasafe_high": 65535, "note": "mine")"),
        driveSettings(R"("flush_commands": 4294967295, "perf_commands": 65535, "perf_interval_us": 4294967295)"),
    };
    // Each sound settings document must give an empty string.
    for (const auto& document : sound) EXPECT_EQ("", validateLab(LabJson::parse(document))) << document;
}

}  // namespace
