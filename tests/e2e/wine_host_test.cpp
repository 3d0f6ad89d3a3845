// The Windows build under Wine without a lab: no controller driver is
// there, so the tool finds no controller; its prompt shows the Windows
// host name, and the lab tool names the data folder Windows gave it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "wine.h"

namespace {

class WineHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (windowsBuild().empty()) GTEST_SKIP() << "runs only with the Windows build (VX_E2E_WINDOWS)";
        env_ = wineEnvironment();
        env_.push_back("PATH=/usr/bin:/bin");
        if (const char* home = std::getenv("HOME")) env_.push_back(std::string("HOME=") + home);
    }
    ProcessResult run(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
        std::vector<std::string> argv = wineCommand(program);
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessResult r = runProcess(argv, env_, "/tmp", input, true);
        r.out = withoutCarriageReturns(r.out);
        return r;
    }
    std::vector<std::string> env_;
};

// The host name Windows reports: the prompt's text between "//" and "> ".
std::string promptHost(const std::string& out) {
    if (out.rfind("//", 0) != 0 || out.find("> ") == std::string::npos) return "";
    return out.substr(2, out.find("> ") - 2);
}

TEST_F(WineHost, NoControllerWithoutTheLab) {
    ProcessResult r = run("vx_cli", {}, "show\nquit\n");
    std::string host = promptHost(r.out);
    ASSERT_FALSE(host.empty()) << r.out;
    EXPECT_EQ(host.find_first_of(" \t."), std::string::npos) << host;
    std::string prompt = "//" + host + "> ";
    EXPECT_EQ(prompt + "\nNo controller found.\nMake sure appropriate Qelt/Vexor device driver(s) are loaded.\n\n" +
                  prompt,
              r.out);
    EXPECT_EQ(0, r.status);
    std::cout << "Windows host name: " << host << "\n";
}

TEST_F(WineHost, DataFolderIsTheCommonApplicationDataFolder) {
    ProcessResult r = run("vx_sim", {"show"}, "");
    std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ("Lab: C:\\ProgramData\\Qelt\\vx_sim.json", first);
    EXPECT_EQ(0, r.status) << r.out;
    std::cout << "Windows data folder: " << first.substr(5, first.rfind('\\') - 5) << "\n";
}

}  // namespace

namespace {

// Wine's own failures are told from the program's by what they leave.
TEST(WineFailures, Signatures) {
    const std::string loader = "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion `ns != "
                               "LM_ID_BASE || i == nloaded' failed!\n";
    struct Case {
        ProcessResult run;
        bool wine;
    } cases[] = {
        {{"", "", 1}, true},                                    // never started
        {{"Error: (CLI:112) x\n\n", loader, 127}, true},        // the loader, after the program's output
        {{"Error: (CLI:112) x\n\n" + loader, "", 127}, true},   // the same, streams merged
        {{"", "", 0}, false},                                   // a program that prints nothing
        {{"", "Error: (CLI:003) x\n", 1}, false},               // the program's own failure
        {{"", "", 127}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.wine, !wineFailure(c.run).empty()) << c.run.out << c.run.err << c.run.status;
}

// A case that met Wine's own failure runs once more, and says so; a
// second failure of Wine is the answer.
TEST(WineFailures, RunOnceMore) {
    struct Case {
        std::vector<std::string> attempts;  // what each attempt reports
        size_t runs;
        std::string answer;
        bool noted;
    } cases[] = {
        {{""}, 1, "", false},
        {{"loader", ""}, 2, "", true},
        {{"loader", "start"}, 2, "start", true},
    };
    for (const Case& c : cases) {
        size_t runs = 0;
        std::ostringstream note;
        std::string answer = runAgainAfterWineFailure("case x", [&] { return c.attempts[runs++]; }, note);
        EXPECT_EQ(c.runs, runs);
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.noted ? "case x: loader; Wine's own failure, so it runs once more\n" : "", note.str());
    }
}

}  // namespace
