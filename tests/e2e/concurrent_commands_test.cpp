// Commands that read a controller, decide and write, run by several
// programs at the same moment against one lab: each decision must be made
// on what its write replaces, so no program's change is lost or undone,
// whichever program goes first. The programs are started together (each
// waits at a gate the test opens once all are forked), and every round
// starts from the same lab.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"

namespace fs = std::filesystem;

namespace {

struct Race {
    const char* what;
    std::map<std::string, int> start;  // lab file fields (JSON pointers) set first, on the families lab
    std::vector<std::string> setup;    // vx_cli command lines run then, one after another
    std::vector<std::string> racing;  // vx_cli command lines started together
    // What the racing programs print, in any order; empty where it depends
    // on which program goes first (a warning about what one of them read).
    std::vector<std::string> printed;
    std::string check;    // a vx_cli command line run once they are done
    std::string checked;  // what it prints
    std::map<std::string, int> fields;  // lab file fields and their values at the end
    int rounds;  // more rounds, more chances for the programs to meet
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::string slotTable(const char* title, const std::string& rows) {
    return std::string("\n") + title + " Schedule for Controller /c4\n" + std::string(56, '=') +
           "\nSlot\tDay\tHour\t\tDuration\t" + (title[0] == 'V' ? "AdvVerify" : "Status") + "\n" +
           std::string(56, '-') + "\n" + rows + "\n";
}

std::string allSlots(const std::string& row) {
    std::string rows;
    for (int slot = 1; slot <= 7; ++slot) rows += std::to_string(slot) + row;
    return rows;
}

std::string addedSlot(int slot) {
    return "Adding scheduled rebuild to slot " + std::to_string(slot) + " for [Sun, 1:00AM, 1hr(s)] ... Done.\n\n";
}

const std::string kEmptyVerifyRow = "\t-  \t-   \t\t-          \t\n";

const char kEmptyRebuildTable[] = "/c4 del rebuild=1 rebuild=2 rebuild=3 rebuild=4 rebuild=5 rebuild=6 rebuild=7";

const std::vector<Race> kRaces = {
    {"seven adds to an empty table take the seven slots",
     {},
     {kEmptyRebuildTable},
     std::vector<std::string>(7, "/c4 add rebuild=sun:1:1"),
     {addedSlot(1), addedSlot(2), addedSlot(3), addedSlot(4), addedSlot(5), addedSlot(6), addedSlot(7)},
     "/c4 show rebuild",
     slotTable("Rebuild", allSlots("\tSun\t1:00am\t\t 1 hr(s)\tdisabled\n")),
     {},
     3},
    {"of eight adds one finds the table full",
     {},
     {kEmptyRebuildTable},
     std::vector<std::string>(8, "/c4 add rebuild=sun:1:1"),
     {addedSlot(1), addedSlot(2), addedSlot(3), addedSlot(4), addedSlot(5), addedSlot(6), addedSlot(7),
      "Rebuild schedule full - delete one or more slots before adding.\n\n\n"},
     "/c4 show rebuild",
     slotTable("Rebuild", allSlots("\tSun\t1:00am\t\t 1 hr(s)\tdisabled\n")),
     {},
     2},
    {"one self-test kind switched on beside the other keeps it",
     {},
     {"/c4 set selftest=disable"},
     {"/c4 set selftest=enable task=udma", "/c4 set selftest=enable task=smart"},
     {"Sending commands to enable UDMA selftest ... Done. \n\n",
      "Sending commands to enable SMART selftest ... Done. \n\n"},
     "",
     "",
     {{"/controllers/4/settings/selftest_flags", 3}},
     6},
    {"and switched off beside the other",
     {},
     {"/c4 set selftest=enable"},
     {"/c4 set selftest=disable task=udma", "/c4 set selftest=disable task=smart"},
     {"Sending commands to disable UDMA selftest ... Done.  \n\n",
      "Sending commands to disable SMART selftest ... Done.  \n\n"},
     "",
     "",
     {{"/controllers/4/settings/selftest_flags", 0}},
     6},
    {"a verify slot deleted twice at once is deleted once",
     {},
     {"/c4 del verify=3 verify=4 verify=5 verify=6 verify=7"},
     {"/c4 del verify=1", "/c4 del verify=1"},
     {"Removing scheduled verify slot [1]... Done.\n\n", "Task has already been deleted.\n\n"},
     "/c4 show verify",
     slotTable("Verify", "1" + kEmptyVerifyRow + "2\tMon\t12:00am\t\t24 hr(s)\t\n3" + kEmptyVerifyRow + "4" +
                             kEmptyVerifyRow + "5" + kEmptyVerifyRow + "6" + kEmptyVerifyRow + "7" + kEmptyVerifyRow) +
         "\n",
     {},
     6},
    // Rate 1 goes with mode 2, the faster rates with mode 1: the mode a
    // rate change moves and the mode low latency stores from the rate read
    // end as the final rate's.
    {"a rate and a mode set at once leave the mode that goes with the rate",
     {},
     {"/c4 set rebuildrate=1", "/c4 set rebuildmode=adaptive"},
     {"/c4 set rebuildrate=5", "/c4 set rebuildmode=lowlatency"},
     {},
     "",
     "",
     {{"/controllers/4/settings/rebuild_rate", 20}, {"/controllers/4/settings/rebuild_mode", 1}},
     6},
    // Disabling Quick Resync is final: a setting that read it on must not
    // write it on again after another program disabled it.
    {"a disabled Quick Resync stays disabled",
     {{"/controllers/4/units/0/settings/quick_resync", 1}},
     {},
     {"/c4/u0 set qrs=all", "/c4/u0 set qrs=disable quiet"},
     {},
     "",
     "",
     {{"/controllers/4/units/0/settings/quick_resync", 0}},
     6},
};

class ConcurrentCommands : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_concurrent.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        env_ = {"PATH=/usr/bin:/bin", "HOME=" + folder_, "VX_DATA_DIR=" + folder_, "VX_CLI_LOG=off",
                "VX_SIM_STATE=" + folder_ + "/lab.json"};
    }
    void TearDown() override { fs::remove_all(folder_); }

    ProcessResult cli(const std::string& line) {
        std::vector<std::string> argv = words(line);
        argv.insert(argv.begin(), VX_CLI_BINARY);
        return runProcess(argv, env_, folder_, "", false);
    }

    // Starts one vx_cli per line, held at a gate until all exist, and
    // collects what each printed.
    std::vector<ProcessResult> together(const std::vector<std::string>& lines) {
        int gate[2];
        if (pipe(gate) != 0) return {};
        std::vector<pid_t> children;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> argv = words(lines[i]);
            argv.insert(argv.begin(), VX_CLI_BINARY);
            std::vector<char*> args, vars;
            for (std::string& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            for (std::string& v : env_) vars.push_back(v.data());
            vars.push_back(nullptr);
            std::string out = folder_ + "/out." + std::to_string(i), err = folder_ + "/err." + std::to_string(i);
            pid_t child = fork();
            if (child == 0) {
                close(gate[1]);
                char byte;
                while (::read(gate[0], &byte, 1) < 0) {
                }
                close(gate[0]);
                int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                int n = open("/dev/null", O_RDONLY);
                if (o < 0 || e < 0 || n < 0 || dup2(n, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
                if (chdir(folder_.c_str()) != 0) _exit(126);
                execve(args[0], args.data(), vars.data());
                _exit(127);
            }
            if (child > 0) children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);  // opens the gate: every child reads the end of the pipe
        std::vector<ProcessResult> results;
        for (size_t i = 0; i < children.size(); ++i) {
            int status = 0;
            waitpid(children[i], &status, 0);
            ProcessResult r;
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            r.out = read(folder_ + "/out." + std::to_string(i));
            r.err = read(folder_ + "/err." + std::to_string(i));
            results.push_back(r);
        }
        return results;
    }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder_;
    std::vector<std::string> env_;
};

TEST_F(ConcurrentCommands, EveryDecisionIsMadeOnWhatItsWriteReplaces) {
    for (const Race& race : kRaces) {
        for (int round = 0; round < race.rounds; ++round) {
            std::string what = std::string(race.what) + ", round " + std::to_string(round + 1);
            ProcessResult init = runProcess({VX_SIM_BINARY, "init", "families"}, env_, folder_, "", false);
            ASSERT_EQ(0, init.status) << what << ": " << init.err;
            if (!race.start.empty()) {
                nlohmann::json lab = nlohmann::json::parse(read(folder_ + "/lab.json"));
                for (const auto& [pointer, value] : race.start) lab[nlohmann::json::json_pointer(pointer)] = value;
                std::ofstream(folder_ + "/lab.json") << lab.dump(1);
            }
            for (const std::string& line : race.setup) {
                ProcessResult r = cli(line);
                ASSERT_EQ(0, r.status) << what << ": " << line << ": " << r.err;
            }
            std::vector<ProcessResult> results = together(race.racing);
            ASSERT_EQ(race.racing.size(), results.size()) << what;
            std::vector<std::string> printed;
            for (const ProcessResult& r : results) {
                EXPECT_EQ(0, r.status) << what;
                EXPECT_EQ("", r.err) << what;
                printed.push_back(r.out);
            }
            if (!race.printed.empty()) {
                std::vector<std::string> expected = race.printed;
                std::sort(expected.begin(), expected.end());
                std::sort(printed.begin(), printed.end());
                EXPECT_EQ(expected, printed) << what;
            }
            if (!race.check.empty()) {
                ProcessResult r = cli(race.check);
                EXPECT_EQ(race.checked, r.out) << what;
                EXPECT_EQ("", r.err) << what;
            }
            nlohmann::json lab = nlohmann::json::parse(read(folder_ + "/lab.json"));
            for (const auto& [pointer, value] : race.fields)
                EXPECT_EQ(value, lab.value(nlohmann::json::json_pointer(pointer), -1)) << what << ": " << pointer;
        }
    }
}

}  // namespace
