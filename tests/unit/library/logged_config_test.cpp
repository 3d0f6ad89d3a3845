// The command log lines of the unit configuration operations.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config_firmware.h"
#include "library/command_log.h"
#include "library/logged.h"

namespace {

using Lines = std::vector<std::string>;

// Adds to ConfigFirmware a command log in the test folder and a firmware state with drives 0 to 11
// on and one unit 2, whose descriptor starts with a degraded RAID 5 element followed by three
// drive elements; ports 0 to 2 are given owner 2.
class LoggedConfig : public ConfigFirmware {
protected:
    void SetUp() override {
        ConfigFirmware::SetUp();
        logPath = folder + "/vx_mgmt.log";
        // The third argument true turns writing on; the off-log test in the Logged tests shows
        // that false leaves the file uncreated.
        CommandLog::install(std::make_unique<CommandLog>("CLI", logPath, true));
        drivesOn({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        set(0x0402, 21, {0x02, 0, 0, 0, 0, 0, 0, 0});
        units({2});
        setDescriptor(2, {element(kTypeRaid5, 3, kStatusDegraded, 1), driveElement(0), driveElement(1, 0),
                          driveElement(2)});
        for (uint8_t p : {0, 1, 2}) owner(p, 2);
        // The handler edits every reply filed under 0x74, setting its byte at offset 131 to 3.
        replies[0x74] = [](ByteView& p) { p.setU8(131, 3); };
    }
    void TearDown() override {
        // Removing the global log before the base teardown keeps later tests from writing into
        // this test's file.
        CommandLog::install(nullptr);
        ConfigFirmware::TearDown();
    }
    // The log's messages since the last call, without time and source.
    Lines take() {
        std::ifstream in(logPath);
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            // Each line keeps what lies between " CLI [" and its last character: for "t CLI [ab]"
            // the marker is at 1 and substr(7, 10 - 1 - 7) gives "ab"; lines without the marker
            // are kept whole.
            size_t open = line.find(" CLI [");
            lines.push_back(open == std::string::npos ? line : line.substr(open + 6, line.size() - open - 7));
        }
        in.close();
        // The temporary stream truncates the file as it opens, so the next take returns only lines
        // logged after this call; the reading stream is closed first.
        std::ofstream(logPath, std::ios::trunc);
        return lines;
    }
    std::string logPath;
};

TEST_F(LoggedConfig, Lines) {
    api_id_list three = driveList({3, 4, 5});
    api_id_list twelve = driveList({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    api_id_list rebuild = driveList({6, 7});
    api_id_list found{};
    uint64_t made = 0;
    // Each case pairs a label, the logged call, and the exact log lines that call must add.
    struct Case {
        const char* what;
        std::function<int()> call;
        Lines expected;
    } cases[] = {
        {"RAID 5 create", [&] { return logged_create_unit(&three, 5, 7, 1, &made); },
         {"Create Unit(controller=0 drives=3 4 5, type=RAID 5, stripe=64, make os aware=yes, unit created=3): "
          "Success"}},
        {"failed create", [&] { return logged_create_unit(&three, 6, 9, 0, &made); },
         {"Create Unit(controller=0 drives=3 4 5, type=RAID 10, stripe=256, make os aware=no): Failed"}},
        {"single drive", [&] { return logged_create_unit(&rebuild, 11, 0, 0, &made); },
         {"Create Unit(controller=0 drives=6 7, type=SINGLE DISK, stripe=n/a, make os aware=no): Failed"}},
        {"RAID 50 with subunits",
         [&] { return logged_create_unit_subunits(&twelve, 8, 5, 4, 0, &made); },
         {"Create Unit(controller=0 drives=0 1 2 3 4 5 6 7 8 9 10 11, type=RAID 50, stripe=16, drives/subunit=4, "
          "make os aware=no): FAILED"}},
        {"spare with subunits", [&] { return logged_create_unit_subunits(&three, 13, 7, 0, 0, &made); },
         {"Create Unit(controller=0 drives=3 4 5, type=SPARE, stripe=n/a, drives/subunit=0, make os aware=no): "
          "FAILED"}},
        {"delete", [&] { return logged_delete_unit(unitId(2), 0); },
         {"Delete Unit(controller=0, unit=2, make os aware=no): Success"}},
        {"export", [&] { return logged_export_unit(unitId(7), 1); },
         {"Export Unit(controller=0, unit=7, make os aware=yes): Failed"}},
        {"rebuild", [&] { return logged_rebuild_unit(unitId(2), &rebuild, 1); },
         {"Rebuild Unit(controller=0, unit=2, drives=6 7, ignore ecc=yes): Success"}},
        {"verify", [&] { return logged_start_verify(unitId(2)); }, {"Veify Unit(controller=0, unit=2): Failed"}},
        {"migrate", [&] { return logged_migrate_unit(unitId(2), &twelve, 0, 9, 0, 4); },
         {"Start Migrate Unit(controller=0, unit=2, drives=0 1 2 3 4 5 6 7 8 9 10 11, type=RAID 0, stripe=256, "
          "make os aware=no): Success"}},
        {"migrate to RAID 50 in groups", [&] { return logged_migrate_unit(unitId(2), &twelve, 8, 7, 1, 6); },
         {"Start Migrate Unit(controller=0 unit=2, drives=0 1 2 3 4 5 6 7 8 9 10 11, type=RAID 50, stripe=64, "
          "drives/subunit=6, make os aware=yes): Success"}},
        {"split", [&] { return logged_split_mirror(unitId(2), 0, &found); },
         {"Split Mirror(controller=0, unit=2, make os aware=no): Failed"}},
        {"remove", [&] { return logged_remove_unit(unitId(9), 0); },
         {"Remove Unit(controller=0, unit=9, make os aware=no): Failed"}},
        {"write cache", [&] { return logged_enable_write_cache(unitId(2)); },
         {"Enable Write Cache(controller=0, unit=2): Success"}},
        {"no write cache", [&] { return logged_disable_write_cache(unitId(2)); },
         {"Disable Write Cache(controller=0, unit=2): Success"}},
        {"intelligent", [&] { return logged_enable_intelligent_read_cache(unitId(2)); },
         {"Enable Intelligent Read Cache(controller=0, unit=2): Success"}},
        {"basic", [&] { return logged_enable_basic_read_cache(unitId(2)); },
         {"Enable Basic Read Cache(controller=0, unit=2): Success"}},
        {"no read cache", [&] { return logged_disable_read_cache(unitId(2)); },
         {"Disable Read Cache(controller=0, unit=2): Success"}},
        {"add drive", [&] { return logged_add_drive(driveId(4), &made); },
         {"Add Drive(controller=0, drive=4): Failed"}},
    };
    for (const Case& c : cases) {
        // Discards whatever setup or the previous case logged.
        take();
        // The expected return is 0 when the first line contains "uccess" or "SUCCESS", else -1: a
        // line ending "Success" expects 0, one ending "Failed" or "FAILED" expects -1.
        int expected = c.expected[0].find("uccess") != std::string::npos ||
                               c.expected[0].find("SUCCESS") != std::string::npos
                           ? 0
                           : -1;
        EXPECT_EQ(expected, c.call()) << c.what << ": " << message();
        // The whole output since the discard is compared, so a missing or extra line fails the
        // case just as a changed one does.
        EXPECT_EQ(c.expected, take()) << c.what;
    }
}

// A rescan that finds something is expected to log a summary line followed by an indented line for
// each find; with nothing found it logs a single line.
TEST_F(LoggedConfig, RescanLines) {
    set(0x0403, 3, {4});
    drivesOn({0, 1, 2, 3}, 0);
    drivesOn({0, 1, 3});
    set(0x0200, 12, {1});
    set(0x0203, 12, {1});
    units({});
    for (uint8_t p : {0, 1, 2}) owner(p, 0xFF);
    // Clears the lines from setup so only the rescans are compared.
    take();
    // Unit 4 enters the firmware state only when a reply under 0x07 is built, so it is absent
    // until the rescan runs.
    replies[0x07] = [this](ByteView&) {
        units({4});
        setDescriptor(4, {element(kTypeSingle, 1), driveElement(0)});
    };
    api_id_list found{}, loose{};
    // found and loose are output lists; found must hold exactly the one new unit.
    ASSERT_EQ(0, logged_rescan_controller(controller(0), 1, &found, &loose)) << message();
    EXPECT_EQ(1u, found.count);
    EXPECT_EQ((Lines{"Rescan Controller(controller=0, make os aware=yes): Success",
                     "    Rescan found unit 4 (SINGLE DISK)", "    Rescan found drive on port3"}),
              take());

    set(0x0200, 12, {0});
    set(0x0203, 12, {0});
    // Null output lists are passed here and the call still returns 0.
    ASSERT_EQ(0, logged_rescan_controller(controller(0), 0, nullptr, nullptr));
    EXPECT_EQ(Lines{"Rescan Controller(controller=0, make os aware=no): Success (nothing found)"}, take());
}

}  // namespace
