// The Shell: host name rules, settings, the focus and what executeLine returns.
#include <stdlib.h>

#include "library/command_log.h"
#include "shell_fixture.h"

namespace {

class ShellTest : public ShellFixture {};

// A name that is empty or has a blank or tab before its first dot falls back to localhost, while a
// blank after the first dot is kept; the focus is // and the text before the first dot, in its own
// letter case.
TEST_F(ShellTest, HostNameRules) {
    struct Case {
        bool known;
        const char* fqdn;
        const char* longName;
        const char* focus;
        const char* error;
    } cases[] = {
        {true, "Vm.Lab.Example", "Vm.Lab.Example", "//Vm", ""},
        {true, "plain", "plain", "//plain", ""},
        {true, "", "localhost", "//localhost", ""},
        {true, "my host.lab", "localhost", "//localhost", ""},
        {true, "my\thost", "localhost", "//localhost", ""},
        {true, "vm.lab with blank", "vm.lab with blank", "//vm", ""},
        {false, "ignored", "localhost", "//localhost", "could not get hostname\n"},
    };
    for (const Case& c : cases) {
        // Set before makeShell, so each case's newly built shell sees this case's host.
        host.hostKnown = c.known;
        host.fqdn = c.fqdn;
        err.str("");
        Shell& s = makeShell();
        EXPECT_EQ(c.longName, s.hostName(true)) << c.fqdn;
        EXPECT_EQ(c.focus, s.focusPath()) << c.fqdn;
        EXPECT_EQ(std::string(c.focus) + "> ", s.promptText());
        EXPECT_EQ(c.error, err.str());
    }
}

TEST_F(ShellTest, LongHostNamesAreCut) {
    host.fqdn = std::string(300, 'h');
    EXPECT_EQ(254u, makeShell().hostName(true).size());
}

// The values are read without regard to letter case; OLDER is not old, so input stays in the new
// style, and help follows the output style.
TEST_F(ShellTest, SettingsFromTheEnvironment) {
    setenv("VX_CLI_STYLE", "oLd", 1);
    setenv("VX_CLI_INPUT_STYLE", "OLDER", 1);
    setenv("VX_CLI_LOG", "Off", 1);
    Shell& s = makeShell();
    EXPECT_FALSE(s.outputStyleNew());
    EXPECT_TRUE(s.inputStyleNew());
    EXPECT_FALSE(s.logEnabled());
    EXPECT_FALSE(s.help().newStyle());
    // The log lies in the Qelt folder that the fixture creates, and the shared command log points
    // there with source CLI even while logging is off.
    EXPECT_EQ(host.folder + "/Qelt/vx_mgmt.log", s.logPath());
    ASSERT_NE(nullptr, CommandLog::instance());
    EXPECT_EQ("CLI", CommandLog::instance()->source());
    EXPECT_EQ(s.logPath(), CommandLog::instance()->path());
    EXPECT_FALSE(CommandLog::instance()->enabled());
    // The environment is process-wide, so it is cleared before the second shell reads the defaults
    // and before any later test runs.
    unsetenv("VX_CLI_STYLE");
    unsetenv("VX_CLI_INPUT_STYLE");
    unsetenv("VX_CLI_LOG");
    Shell& defaults = makeShell();
    EXPECT_TRUE(defaults.outputStyleNew());
    EXPECT_TRUE(defaults.logEnabled());
}

// In the new input style a line without a leading slash is joined to the focus, //Vm here, so ./u1
// becomes //Vm/u1; the old style passes lines through unchanged.
TEST_F(ShellTest, MakeRelativeAgainstTheFocus) {
    Shell& s = makeShell();
    EXPECT_EQ("//Vm show", s.makeRelative("show"));
    EXPECT_EQ("//Vm/u1 show", s.makeRelative("./u1 show"));
    EXPECT_EQ("/c0 show", s.makeRelative("/c0 show"));
    setenv("VX_CLI_INPUT_STYLE", "old", 1);
    Shell& old = makeShell();
    unsetenv("VX_CLI_INPUT_STYLE");
    EXPECT_EQ("show", old.makeRelative("show"));
    EXPECT_EQ("./u1 show", old.makeRelative("./u1 show"));
}

TEST_F(ShellTest, FocusOnHostPaths) {
    Shell& s = makeShell();
    auto focus = [&](const std::string& words) {
        std::istringstream line(words);
        s.setFocus(line);
        return s.focusPath();
    };
    EXPECT_EQ("//Vm.Lab.Example", focus("//Vm.Lab.Example"));
    // Both / and .. move the focus to the full host name, while //Vm keeps the short form as
    // given.
    EXPECT_EQ("//Vm.Lab.Example", focus("/"));
    EXPECT_EQ("//Vm.Lab.Example", focus(".."));
    EXPECT_EQ("//Vm", focus("//Vm"));
    // The focus command compares the host exactly, letter case included.
    EXPECT_EQ(54, codeOf([&] { focus("//vm"); }));
    EXPECT_EQ(54, codeOf([&] { focus("//Vm.Lab"); }));
    // // and /u1 give 44, no word or two words give 42, an unknown controller gives 3 with or
    // without a slash, and an unknown enclosure gives 112.
    EXPECT_EQ(44, codeOf([&] { focus("//"); }));
    EXPECT_EQ(44, codeOf([&] { focus("/u1"); }));
    EXPECT_EQ(42, codeOf([&] { focus(""); }));
    EXPECT_EQ(42, codeOf([&] { focus("c0 c1"); }));
    EXPECT_EQ(3, codeOf([&] { focus("c0"); }));
    EXPECT_EQ(3, codeOf([&] { focus("/c0"); }));
    EXPECT_EQ(112, codeOf([&] { focus("/e0"); }));
    // None of the failures moved the focus away from the last one that succeeded.
    EXPECT_EQ("//Vm", s.focusPath());
}

TEST_F(ShellTest, ExecuteLineResults) {
    Shell& s = makeShell();
    auto run = [&](const std::string& words) {
        out.str("");
        std::istringstream line(words);
        return s.executeLine(line);
    };
    EXPECT_EQ(Shell::Next::Quit, run("quit"));
    EXPECT_EQ(Shell::Next::Quit, run("q now"));
    // An empty line and a comment after "# " print nothing, but #comment with no blank gives 41.
    EXPECT_EQ(Shell::Next::GoOn, run(""));
    EXPECT_EQ(Shell::Next::GoOn, run("# a comment"));
    EXPECT_EQ("", out.str());
    EXPECT_EQ(Shell::Next::GoOn, run("show ver"));
    EXPECT_EQ("CLI Version = 1.04.07.002\nAPI Version = 1.03.05.008\n\n", out.str());
    EXPECT_EQ(41, codeOf([&] { run("#comment"); }));
    EXPECT_EQ(nullptr, s.controllerMgr());  // released also after a failure
    // Although resolvePath maps //vm to the shell, a line of that word alone gives 43.
    EXPECT_EQ(43, codeOf([&] { run("//vm"); }));
}

// Each command asks the controllers afresh: another program may change them
// between two commands of one shell.
TEST_F(ShellTest, EachCommandReadsTheControllersAfresh) {
    // The same shell runs both commands while the lab file is rewritten between them, and the
    // second show must report the new name.
    LabJson lab = builtinScenario("default");
    std::string path = host.folder + "/lab.json";
    std::ofstream(path) << lab.dump(2);
    Shell& s = makeShell();
    auto run = [&](const std::string& words) {
        out.str("");
        std::istringstream line(words);
        s.executeLine(line);
        return out.str();
    };
    EXPECT_EQ("/c0/u0 name = db01                 \n\n", run("/c0/u0 show name"));
    // Renames only the first unit of the first controller in the copy, then writes the whole lab
    // again.
    lab["controllers"][0]["units"][0]["name"] = "payroll";
    std::ofstream(path) << lab.dump(2);
    EXPECT_EQ("/c0/u0 name = payroll              \n\n", run("/c0/u0 show name"));
}

}  // namespace
