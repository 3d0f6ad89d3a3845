// vx_sim as its users run it: exact output, errors and exit status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "run_process.h"

namespace {

// The whole usage text: expected on standard output when asked for and on standard error after a
// mistake.
const char kUsage[] =
    "usage: vx_sim VERB [ARGUMENTS]\n"
    "The lab's tool: writes, shows and exports the simulated controllers' state.\n"
    "The lab file is $VX_SIM_STATE, else vx_sim.json in the Qelt data folder.\n"
    "\n"
    "  vx_sim init [SCENARIO|FILE]    write a new lab from a built-in scenario or a JSON file\n"
    "  vx_sim show                    summarise the lab\n"
    "  vx_sim export                  print the lab's JSON\n"
    "  vx_sim pull /cN/pM             pull the drive out of its port\n"
    "  vx_sim insert /cN/pM           put a pulled drive back\n"
    "  vx_sim fail /cN/pM [STATUS]    give the drive a failure status (device-error)\n"
    "  vx_sim advance SECONDS         move the lab's clock forward\n"
    "  vx_sim mount /cN/uM            mark a volume on the unit's disk as in use\n"
    "  vx_sim unmount /cN/uM          mark the unit's disk as having no volume in use\n"
    "  vx_sim post /cN CODE SEVERITY [PARAM [MESSAGE...]]  queue an event of any code and severity\n"
    "  vx_sim workload /cN/uM|/cN/pM READS WRITES KB MS [DEPTH]  set a steady workload (0 0: none)\n"
    "  vx_sim image /cN FILE [WORDS]  write a firmware image (size=, level=, lowest=, version=, damage=)\n"
    "  vx_sim reset /cN               reset the controller: a downloaded firmware runs\n"
    "  vx_sim fault add|list|clear [RULE]  make requests fail (RULE: trace words, error|os-error CODE [after K] "
    "[once|times N])\n"
    "  vx_sim help                    print this text\n"
    "\n"
    "Scenarios: default, empty, families, large (init writes \"default\" when given none).\n"
    "vx_sim --help prints this text, vx_sim --version the version; the manual: man vx_sim.\n";

// The show output after "init families"; "@" is replaced by the test folder.
const char kFamilies[] =
    "Lab: @/vx_sim.json\n"
    "c0: family 3, model VX-3400-4, serial VX3A00031, 4 ports, 2 drives, 1 unit\n"
    "  u0: raid1, ports 0-1\n"
    "c1: family 4, model VX-4800-8, serial VX4A00042, 8 ports, 3 drives, 1 unit\n"
    "  u0: raid5, ports 0-2\n"
    "c2: family 6, model VX-6650-12, serial VX6A00063, 12 ports, 4 drives, 1 unit\n"
    "  u0: raid10, ports 0-3\n"
    "c3: family 7, model VX-7650-12, serial VX7B00456, 12 ports, 3 drives, 1 unit\n"
    "  u0: raid0, ports 0-2\n"
    "c4: family 8, model VX-8850-16i, serial VX8A00123, 16 ports, 5 drives, 1 unit\n"
    "  u0: raid6, ports 0-4\n";

// One run of vx_sim: its arguments, the exact expected output and error text, and the exit status.
struct Invocation {
    std::vector<std::string> args;
    std::string out, err;  // "@" stands for the test's folder
    int status;
    bool dataDir = false;  // locate the lab through VX_DATA_DIR instead of VX_SIM_STATE
};

// Each '@' becomes the folder; the search resumes after the inserted folder, so an '@' inside the
// folder name is never replaced. For example, "Lab: @/vx_sim.json" with folder "/tmp/x" becomes
// "Lab: /tmp/x/vx_sim.json".
std::string expand(std::string text, const std::string& folder) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

// Runs vx_sim with each invocation in turn against the lab in `folder`.
void checkRuns(const std::vector<Invocation>& runs, const std::string& folder) {
    for (const Invocation& run : runs) {
        std::vector<std::string> argv{VX_SIM_BINARY};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        // The environment holds this one variable only; with dataDir the lab is found under
        // folder/data.
        std::vector<std::string> env{run.dataDir ? "VX_DATA_DIR=" + folder + "/data"
                                                 : "VX_SIM_STATE=" + folder + "/vx_sim.json"};
        ProcessResult result = runProcess(argv, env, folder, "", false);
        std::string line;
        // The arguments joined by spaces label any failure; "(none)" labels a run with no
        // arguments.
        for (const std::string& arg : run.args) line += (line.empty() ? "" : " ") + arg;
        if (line.empty()) line = "(none)";
        EXPECT_EQ(expand(run.out, folder), result.out) << line;
        EXPECT_EQ(expand(run.err, folder), result.err) << line;
        EXPECT_EQ(run.status, result.status) << line;
    }
}

TEST(VxSim, Verbs) {
    char pattern[] = "/tmp/vx_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    // Family 5 is one the validator refuses, so initialising from bad.json must fail.
    std::ofstream(folder + "/bad.json") << R"({"controllers": [{"family": 5}]})";
    // A lab with a clock, to check how show prints it.
    std::ofstream(folder + "/clock.json") << R"({"clock": 1767225600, "controllers": []})";

    // In order: each run sees the lab the runs before it left.
    checkRuns({
        {{"init", "empty"}, "Lab @/vx_sim.json initialized from empty.\n", "", 0},
        {{"export"}, "{\n  \"controllers\": []\n}\n", "", 0},
        {{"show"}, "Lab: @/vx_sim.json\nNo controllers.\n", "", 0},
        {{"init", "families"}, "Lab @/vx_sim.json initialized from families.\n", "", 0},
        {{"show"}, kFamilies, "", 0},
        {{"init", "bad.json"}, "", "vx_sim: bad.json: controllers[0].family: must be 3, 4, 6, 7 or 8\n", 1},
        {{"init", "nothing"}, "",
         "vx_sim: \"nothing\" is neither a scenario (default, empty, families, large) nor a file\n", 1},
        {{"show"}, kFamilies, "", 0},
        {{"init", "clock.json"}, "Lab @/vx_sim.json initialized from clock.json.\n", "", 0},
        {{"show"}, "Lab: @/vx_sim.json\nClock: 1767225600 (2026-01-01 00:00:00 UTC)\nNo controllers.\n", "", 0},
        {{"show", "c0"}, "", "usage: vx_sim show\n", 2},
        {{"frobnicate"}, "", std::string("vx_sim: unknown verb \"frobnicate\"\n") + kUsage, 2},
        {{}, "", kUsage, 2},
        // Asked for, the usage goes to standard output; after a mistake to
        // standard error.
        {{"help"}, kUsage, "", 0},
        {{"--help"}, kUsage, "", 0},
        {{"--help", "init"}, "", std::string("vx_sim: unknown verb \"--help\"\n") + kUsage, 2},
        {{"--version"}, "vx_sim 1.04.07.002\n", "", 0},
        {{"init", "empty"}, "Lab @/data/Qelt/vx_sim.json initialized from empty.\n", "", 0, true},
    }, folder);
    std::filesystem::remove_all(folder);
}

// Fault rules given in the words of the request trace: added, listed with
// their counts, refused as the lab file would refuse them, and cleared.
TEST(VxSim, FaultRules) {
    char pattern[] = "/tmp/vx_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    // Prepends "fault add" to the rule's words.
    auto add = [](std::vector<std::string> words) {
        words.insert(words.begin(), {"fault", "add"});
        return words;
    };
    const std::string usage = "usage: vx_sim fault add|list|clear [RULE]\n";
    checkRuns({
        {{"init", "empty"}, "Lab @/vx_sim.json initialized from empty.\n", "", 0},
        {{"fault", "list"}, "No faults.\n", "", 0},
        {add({"c1", "0x108", "op", "0x53", "set", "0x8407/9", "error", "0x0114"}),
         "Fault 1: c1 0x108 op 0x53 set 0x8407/9 -> error 0x0114, always; matched 0\n", "", 0},
        {add({"*", "0x105", "event-after", "os-error", "5", "after", "2", "once"}),
         "Fault 2: * 0x105 event-after -> os error 5, after 2, once; matched 0\n", "", 0},
        {add({"c0", "old", "op", "0x52", "error", "260", "times", "3"}),
         "Fault 3: c0 old op 0x52 -> error 0x0104, 3 times; matched 0\n", "", 0},
        {add({"c7", "ioctl", "os-error", "0x16", "always"}), "Fault 4: c7 ioctl -> os error 22, always; matched 0\n",
         "", 0},
        {{"fault", "list"},
         "Fault 1: c1 0x108 op 0x53 set 0x8407/9 -> error 0x0114, always; matched 0\n"
         "Fault 2: * 0x105 event-after -> os error 5, after 2, once; matched 0\n"
         "Fault 3: c0 old op 0x52 -> error 0x0104, 3 times; matched 0\n"
         "Fault 4: c7 ioctl -> os error 22, always; matched 0\n",
         "", 0},
        // Refused, the lab keeps its rules as they were.
        {add({"c1", "0x108", "error", "0x10000"}), "", "vx_sim: error: must be an integer from 1 to 65535\n", 1},
        {add({"c1", "0x108", "error", "0"}), "", "vx_sim: error: must be an integer from 1 to 65535\n", 1},
        {add({"c1", "0x108", "error", "x"}), "", "vx_sim: \"x\" is not a code\n", 1},
        {add({"c1", "0x108"}), "", "vx_sim: give the answer: error CODE or os-error CODE\n", 1},
        {add({"error", "5"}), "", "vx_sim: request: must name at least the controller, as the trace does (c0, or * for any)\n", 1},
        {add({"c8", "error", "5"}), "", "vx_sim: request: must begin with the controller, c0 to c7, or * for any\n", 1},
        {add({"0x108", "error", "5"}), "", "vx_sim: request: must begin with the controller, c0 to c7, or * for any\n", 1},
        {add({"c1", "ioctl", "error", "5"}), "",
         "vx_sim: error: an ioctl request carries no code to answer with; give os_error\n", 1},
        {add({"c1", "error", "5", "times", "0"}), "", "vx_sim: times: must be an integer from 1 to 4294967295\n", 1},
        {add({"c1", "error", "5", "after"}), "", "vx_sim: \"after\" needs a number\n", 1},
        {add({"c1", "error", "5", "twice"}), "", "vx_sim: \"twice\" is none of after, once, times, always\n", 1},
        {{"fault", "remove"}, "", "vx_sim: \"remove\" is none of add, list, clear\n", 1},
        {{"fault", "list", "all"}, "", "vx_sim: \"list\" takes no more words\n", 1},
        {{"fault"}, "", usage, 2},
        {{"fault", "clear"}, "Faults cleared.\n", "", 0},
        {{"fault", "list"}, "No faults.\n", "", 0},
        {{"fault", "clear"}, "Faults cleared.\n", "", 0},
    }, folder);
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The clock stops at the last second a 32-bit time stamp holds: an advance
// past it is refused and leaves the lab as it was.
TEST(VxSim, AdvanceStaysWithinTheClocksRange) {
    char pattern[] = "/tmp/vx_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern, lab = folder + "/lab.json";
    // 4294967286 is 9 seconds short of 4294967295, the limit the refusal names.
    const std::string start = R"({"clock": 4294967286, "controllers": []})";
    std::ofstream(lab) << start;
    std::vector<std::string> env{"VX_SIM_STATE=" + lab};
    const std::string refusal = "vx_sim: the lab's clock cannot go past 4294967295 (2106-02-07 06:28:15 UTC)\n";
    // 11 seconds overshoots the limit by 2; the largest signed 64-bit number must give the same
    // refusal instead of wrapping.
    for (const char* seconds : {"11", "9223372036854775807"}) {
        ProcessResult r = runProcess({VX_SIM_BINARY, "advance", seconds}, env, folder, "", false);
        EXPECT_EQ(1, r.status) << seconds;
        EXPECT_EQ(refusal, r.err) << seconds;
    }
    std::ifstream in(lab);
    // The file still holds put's exact compact text, so a refused advance rewrote nothing.
    EXPECT_EQ(start, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // 9 seconds lands exactly on the limit and is accepted.
    ProcessResult r = runProcess({VX_SIM_BINARY, "advance", "9"}, env, folder, "", false);
    EXPECT_EQ("Lab clock at 4294967295.\n", r.out);
    EXPECT_EQ(0, r.status);
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// Output that cannot be written is a failure with a message, never a
// silent success: vx_sim's export and vx_cli's tables to a full device.
TEST(VxSim, OutputThatCannotBeWrittenFails) {
    char pattern[] = "/tmp/vx_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    // A shell prefix that sets both variables for each command given to std::system.
    const std::string env = "VX_SIM_STATE=" + folder + "/lab.json VX_DATA_DIR=" + folder + " ";
    ASSERT_EQ(0, std::system((env + VX_SIM_BINARY " init families > /dev/null").c_str()));
    const std::string runs[] = {VX_SIM_BINARY " export", VX_SIM_BINARY " show", VX_CLI_BINARY " /c4 show"};
    for (const std::string& run : runs) {
        std::string err = folder + "/err.txt";
        // Writes to /dev/full fail with ENOSPC; each command must exit with 1 and say so on
        // standard error.
        int status = std::system((env + run + " > /dev/full 2> " + err).c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << run;
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(": cannot write the output: ")) << run << text;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The files vx_sim reads and writes at a user's word are regular files, as
// the lab file is: a FIFO would block it until another program came, a
// device would swallow an image or never end.
TEST(VxSim, FilesGivenAreRegularFiles) {
    char pattern[] = "/tmp/vx_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    // The FIFO is relative to the test folder, the name the runs give.
    ASSERT_EQ(0, mkfifo((folder + "/fifo").c_str(), 0600));
    std::ofstream(folder + "/lab.json") << R"({"controllers": [{"family": 8}]})";
    std::vector<std::string> env{"VX_SIM_STATE=" + folder + "/lab.json"};
    const Invocation runs[] = {
        {{"image", "/c0", "fifo"}, "", "vx_sim: fifo: cannot write: not a regular file\n", 1},
        {{"image", "/c0", "/dev/null"}, "", "vx_sim: /dev/null: cannot write: not a regular file\n", 1},
        {{"init", "fifo"}, "", "vx_sim: fifo: not a regular file\n", 1},
        {{"init", "/dev/zero"}, "", "vx_sim: /dev/zero: not a regular file\n", 1},
        {{"init", "."}, "", "vx_sim: .: not a regular file\n", 1},
    };
    for (const Invocation& run : runs) {
        std::vector<std::string> argv{VX_SIM_BINARY};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        ProcessResult result = runProcess(argv, env, folder, "", false);
        // The first and last words are enough to tell the runs apart.
        std::string line = run.args[0] + " " + run.args.back();
        EXPECT_EQ(run.out, result.out) << line;
        EXPECT_EQ(run.err, result.err) << line;
        EXPECT_EQ(run.status, result.status) << line;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// A number refused names the range that is taken, and every number in that
// range is taken: the edges of each.
TEST(VxSim, RefusedNumbersNameTheRangeTaken) {
    char pattern[] = "/tmp/vx_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    // One drive on port 0, enough for the workload runs.
    std::ofstream(folder + "/lab.json") << R"({"controllers": [{"family": 8, "drives": [{"port": 0}]}]})";
    std::vector<std::string> env{"VX_SIM_STATE=" + folder + "/lab.json"};
    const std::string size = "vx_sim: size must be a number from 64 to 8388608\n";
    const std::string kb = "vx_sim: \"0\" is not a size in KB (1..65536)\n";
    const Invocation runs[] = {
        {{"image", "/c0", "fw.img", "size=0"}, "", size, 1},
        {{"image", "/c0", "fw.img", "size=63"}, "", size, 1},
        {{"image", "/c0", "fw.img", "size=8388609"}, "", size, 1},
        {{"image", "/c0", "fw.img", "size=64", "version=V"},
         "Image fw.img written for /c0: 64 bytes, level 28, lowest level 5, version V.\n", "", 0},
        {{"workload", "/c0/p0", "1", "0", "0", "5"}, "", kb, 1},
        {{"workload", "/c0/p0", "1", "0", "1", "5"}, "Workload of /c0/p0 set.\n", "", 0},
        {{"workload", "/c0/p0", "0", "0", "0", "0"}, "Workload of /c0/p0 removed.\n", "", 0},
    };
    for (const Invocation& run : runs) {
        std::vector<std::string> argv{VX_SIM_BINARY};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        ProcessResult result = runProcess(argv, env, folder, "", false);
        std::string line;
        for (const std::string& a : run.args) line += a + " ";
        EXPECT_EQ(run.out, result.out) << line;
        EXPECT_EQ(run.err, result.err) << line;
        EXPECT_EQ(run.status, result.status) << line;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
