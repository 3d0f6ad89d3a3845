// Many processes changing one lab at once: unit creation, deletion and
// clock moves side by side. Every change reported done must be in the final
// file, and every failure must be a real refusal, never a lost race.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/sim/lab_store.h"
#include "platform/sim/lab_text.h"
#include "run_process.h"

namespace {

// A command line to run and, after its thread finishes, what running it gave.
struct Writer {
    std::vector<std::string> argv;
    ProcessResult result;
};

// parseLabText returns an empty problem text on success; on failure the mismatch is recorded and
// whatever lab holds is returned.
LabJson readLab(const std::string& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LabJson lab;
    EXPECT_EQ("", parseLabText(text, lab));
    return lab;
}

// Linear search of the controller's units by number; returns a pointer into controller, or nullptr
// when no unit has that number.
const LabJson* unitNumbered(const LabJson& controller, int number) {
    for (const LabJson& unit : controller["units"])
        if (unit["number"] == number) return &unit;
    return nullptr;
}

TEST(LabWriters, EveryReportedChangeIsKeptAndEveryFailureIsARefusal) {
    char pattern[] = "/tmp/lab_writers_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern, lab = folder + "/lab.json";

    // Units 0..5 on ports 0..5 to delete; ports 6..19 free.
    constexpr int kClock = 1767225600, kDeleted = 6, kAdded = 12, kAdvances = 4, kStep = 10;
    LabJson state = {{"clock", kClock}, {"controllers", LabJson::array()}};
    LabJson controller = {{"family", 8}, {"ports", 24}, {"drives", LabJson::array()}, {"units", LabJson::array()}};
    // Drives sit on ports 0 to 19, with serials S0 to S19, on a 24-port controller.
    for (int p = 0; p < 20; ++p) controller["drives"].push_back({{"port", p}, {"serial", "S" + std::to_string(p)}});
    // Units 0 to 5 are single units, each over the drive on the port with its own number.
    for (int u = 0; u < kDeleted; ++u)
        controller["units"].push_back({{"number", u}, {"type", "single"}, {"drives", {u}}});
    state["controllers"].push_back(controller);
    std::ofstream(lab) << labText(state);

    std::vector<Writer> writers;
    for (int u = 0; u < kDeleted; ++u) writers.push_back({{VX_CLI_BINARY, "/c0/u" + std::to_string(u), "del", "quiet"}, {}});
    // Creations use disks 6 + p for p from 0 to 11, so disks 6 to 17; disk 18 is never used.
    for (int p = 0; p < kAdded; ++p)
        writers.push_back({{VX_CLI_BINARY, "/c0", "add", "type=single", "disk=" + std::to_string(6 + p)}, {}});
    // Two creations over the same drive: exactly one can have it.
    for (int twice = 0; twice < 2; ++twice) writers.push_back({{VX_CLI_BINARY, "/c0", "add", "type=single", "disk=19"}, {}});
    for (int a = 0; a < kAdvances; ++a) writers.push_back({{VX_SIM_BINARY, "advance", std::to_string(kStep)}, {}});

    // A minimal environment: HOME and the data folder point into the test folder, and VX_SIM_STATE
    // names the lab directly.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder, "VX_DATA_DIR=" + folder,
                                    "VX_SIM_STATE=" + lab};
    std::vector<std::thread> threads;
    // One thread per writer so all processes run together; each thread writes only its own result,
    // and every thread is joined before any result is read.
    for (Writer& w : writers)
        threads.emplace_back([&w, &env, &folder] { w.result = runProcess(w.argv, env, folder, "", false); });
    for (std::thread& t : threads) t.join();

    LabJson final = readLab(lab);
    const LabJson& c = final["controllers"][0];
    // The clock must have moved by every advance, none lost to another writer.
    EXPECT_EQ(kClock + kAdvances * kStep, final["clock"]);
    std::map<int, int> portOfUnit;  // what the creations reported
    int onPort19 = 0;
    for (const Writer& w : writers) {
        const std::string& all = w.result.out + w.result.err;
        SCOPED_TRACE(w.argv[1] + " " + (w.argv.size() > 2 ? w.argv[2] : "") + ": " + all);
        // Failures from the store carry "lab state file", so no writer may report one.
        EXPECT_EQ(std::string::npos, all.find("lab state file")) << "a lost race reported as a lab failure";
        // Creations have five words; deletions have four and advances three.
        bool isAdd = w.argv.size() == 5;
        // A failing disk 19 creation is passed over here; onPort19 below still requires exactly
        // one success there.
        if (isAdd && w.argv[4] == "disk=19" && w.result.status != 0) continue;  // the loser, checked below
        ASSERT_EQ(0, w.result.status);
        if (!isAdd) continue;
        // "The new unit is /c0/u" is 21 characters long, so stoi reads the unit number that
        // follows it.
        size_t at = all.find("The new unit is /c0/u");
        ASSERT_NE(std::string::npos, at);
        int number = std::stoi(all.substr(at + 21));
        // substr(5) skips the "disk=" prefix.
        int port = std::stoi(w.argv[4].substr(5));
        // emplace fails when the same unit number was already reported by another creation.
        EXPECT_TRUE(portOfUnit.emplace(number, port).second) << "unit number reported twice";
        onPort19 += port == 19;
    }
    EXPECT_EQ(1, onPort19);
    // The unit count tells that every deletion stayed done.
    EXPECT_EQ(portOfUnit.size(), c["units"].size());
    for (const auto& [number, port] : portOfUnit) {
        const LabJson* unit = unitNumbered(c, number);
        ASSERT_NE(nullptr, unit) << "unit " << number;
        // Each reported unit is a single unit over the one drive its command named.
        EXPECT_EQ(LabJson::array({port}), (*unit)["drives"]);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
