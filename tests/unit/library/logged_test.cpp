// The lines the logged operations add to the command log.
#include "library/logged.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "lab_fixture.h"
#include "library/command_log.h"

namespace {

// Logged installs a command log beside the lab file; LabFixture's SetUp must run first because it
// sets folder, from which logPath is built.
class Logged : public LabFixture {
protected:
    void SetUp() override {
        LabFixture::SetUp();
        logPath = folder + "/vx_mgmt.log";
        CommandLog::install(std::make_unique<CommandLog>("CLI", logPath, true));
    }
    void TearDown() override {
        // The log is removed while the lab still exists, before TempLab is reset.
        CommandLog::install(nullptr);
        LabFixture::TearDown();
    }
    // The messages of the log's lines, without their time and source.
    std::vector<std::string> messages() {
        // Unlike take in the configuration tests, this reads without truncating, so it returns
        // every line since SetUp, each cut to the text between " CLI [" and the final character.
        std::ifstream in(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            size_t open = line.find(" CLI [");
            lines.push_back(open == std::string::npos ? line : line.substr(open + 6, line.size() - open - 7));
        }
        return lines;
    }
    std::string logPath;
};

TEST_F(Logged, LinesOfSettingsAndSchedules) {
    LabJson lab = {{"controllers", {{{"family", 8}, {"serial", "S"},
                                     {"drives", {{{"port", 0}}, {{"port", 1}}}},
                                     {"units", {{{"number", 3}, {"type", "raid1"}, {"drives", {0, 1}}}}}}}}};
    useLab(lab, 1);
    uint64_t unit = 0;
    // The expected lines show controller 0 and unit 3 for this id; the other fields are passed as
    // 0xFF.
    api_make_unit_id(0, 0xFF, 3, 0xFF, 0xFF, &unit);
    // Return values are ignored here; each call's outcome is read from the Success or Failed
    // ending its line.
    logged_set_rebuild_task(controller(0), 1, 1500, 4);
    logged_set_verify_task(controller(0), 2, 10070, 0);
    logged_set_auto_rebuild_policy(controller(0), 3);
    logged_set_rebuild_rate(controller(0), 9);
    logged_set_selftest_flags(controller(0), 3);
    logged_set_unit_name(unit, "db01");
    logged_set_durasafe_policy(unit, 7);
    logged_enable_bbu(controller(0));
    std::vector<std::string> expected = {
        "Set Rebuild Task(controller=0, slot=1, start=Mon.01:00, duration=4): Success",
        "Set Verify Task(controller=0, slot=2, start=delete: Success",
        "Set Auto Rebuild (controller=0, policy=3(CBOD, JBOD)): Success",
        "Set Rebuild Rate(controller=0, rate=9): Failed",
        "Set Selftest Flags(controller=0, flags=3(DMA|SMART)): Success",
        "Set Unit Name(controller=0, unit=3, name=db01): Success",
        "Set DuraSafe Mode(controller=0, unit=3, mode=illegal): Success",
        "Enable BBU(controller=0): Failed",
    };
    // The whole file is compared, so both the order and the count of lines matter.
    EXPECT_EQ(expected, messages());
}

TEST_F(Logged, OffLogWritesNothingAndKeepsTheResult) {
    // Replaces the log SetUp installed with one whose writing is off.
    CommandLog::install(std::make_unique<CommandLog>("CLI", logPath, false));
    useLab(LabJson{{"controllers", {{{"family", 8}, {"serial", "S"}}}}}, 1);
    EXPECT_EQ(-1, logged_set_rebuild_rate(controller(0), 0));
    EXPECT_EQ(0, logged_set_rebuild_rate(controller(0), 2));
    // With writing off the file is never created, even though one of the calls failed.
    EXPECT_FALSE(std::filesystem::exists(logPath));
}

}  // namespace
