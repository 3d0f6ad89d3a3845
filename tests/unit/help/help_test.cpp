// The help printers: topics, blocks, and the differences between the styles.
#include "help/help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "console/console.h"

namespace {

// The banner and table header that every overview starts with, whichever default topic is in
// force.
const std::string kOverviewTop =
    "\n"
    "Qelt/Vexor CLI (version 1.04.07.002)\n"
    "\n"
    "\n"
    "Commands  Description\n"
    "-------------------------------------------------------------------\n";

// Printed between the header and the rest only when the overview comes from the default topic
// "focus"; with "all" it is left out, as the first two tests show.
const std::string kOverviewFocusLine =
    "focus     Changes from one object to another.  For Interactive Mode Only!\n";

// The tail shared by both overview tests; the trailing space on the last line is part of the
// expected output.
const std::string kOverviewRest =
    "show      Displays information about controller(s), unit(s) and port(s).\n"
    "flush     Flush write cache data to units in the system.\n"
    "rescan    Rescan all empty ports for new unit(s) and disk(s).\n"
    "update    Update controller firmware from an image file.\n"
    "commit    Commit dirty DCB to storage on controller(s).     (Windows only)\n"
    "/cx       Controller specific commands.\n"
    "/cx/ux    Unit specific commands.\n"
    "/cx/px    Port specific commands.\n"
    "/cx/phyx  Phy specific commands.\n"
    "/cx/bbu   BBU specific commands.                               (Tenor only)\n"
    "/cx/ex    Enclosure specific commands.                       (Tenor D only)\n"
    "/ex       Enclosure specific commands.                      (Tenor B/C only)\n"
    "\n"
    "Certain commands are qualified with constraints of controller type/model\n"
    "support.  Please consult the vx_cli documentation for explanation of the\n"
    "controller-qualifiers.\n"
    "\n"
    "Type help <command> to get more details about a particular command.\n"
    "For more detail information see vx_cli's documentation. \n";

// Splits printed text into lines without their newlines; a text ending in a newline gives no empty
// last element, and an empty text gives an empty vector.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class HelpTest : public ::testing::Test {
protected:
    // Points the printers at console_ so their output lands in out_; TearDown clears the pointer
    // so it does not outlive this fixture's console_.
    void SetUp() override { setConsole(&console_); }
    void TearDown() override { setConsole(nullptr); }

    // What one call prints.
    std::string run(const std::function<void()>& call) {
        // Empties the buffer first so the result holds only this call's output. If the call
        // throws, the return is skipped but out_ keeps what was printed before the throw, which
        // the code 13 test reads back.
        out_.str("");
        call();
        return out_.str();
    }

    // What the help command prints for the words after "help".
    std::string help(Help& h, const std::string& line, const std::string& defaultTopic = "all") {
        // The words come from a stream, so spaces and tabs only separate them; an empty or
        // all-blank line leaves no words and printHelp falls back to defaultTopic.
        std::istringstream words(line);
        return run([&] { h.printHelp(words, defaultTopic); });
    }

    // Members initialise in declaration order, so in_ and out_ must stay above console_, which is
    // built from references to them; no test here feeds in_ any input.
    std::istringstream in_;
    std::ostringstream out_;
    Console console_{in_, out_};
    // The flag picks the style: true gives the short new-style text, false the old style with
    // descriptions and legends, as the paired tests below compare.
    Help new_{true};
    Help old_{false};
};

TEST_F(HelpTest, OverviewOnTheArgumentLineHasNoFocusLine) {
    // An empty line with the default "all" prints the overview without the focus line.
    EXPECT_EQ(help(new_, "", "all"), kOverviewTop + kOverviewRest);
}

TEST_F(HelpTest, OverviewAtThePromptHasTheFocusLine) {
    // Blanks alone count as no topic, so the default "focus" applies and adds the interactive-only
    // line.
    EXPECT_EQ(help(new_, "   ", "focus"), kOverviewTop + kOverviewFocusLine + kOverviewRest);
}

// Topic words reach the printers with the right sub-topics.
TEST_F(HelpTest, TopicWordsDispatchToPrinters) {
    // Each case pairs a help line with the direct printer calls it should amount to.
    struct Case {
        const char* line;
        std::function<void(Help&)> same;
    };
    const Case cases[] = {
        // /cx takes one sub-topic; the next word is a topic again.
        {"/cx show set", [](Help& h) { h.helpController("show"); h.helpSet(); }},
        {"/cx add /cx/bbu", [](Help& h) { h.helpController("add"); h.helpBbu("all"); }},
        {"/cx", [](Help& h) { h.helpController("all"); }},
        // The other paths take every remaining word.
        {"/cx/ux show set", [](Help& h) { h.helpUnit("show"); h.helpUnit("set"); }},
        {"/cx/ex/fanx show set", [](Help& h) { h.helpFan("show"); h.helpFan("set"); }},
        {"/ex/phyx", [](Help& h) { h.helpPhy("all"); }},
        {"/cx/phyx set", [](Help& h) { h.helpPhy("set"); }},
        {"/ex/fanx", [](Help& h) { h.helpTenorFan("all"); }},
        {"/cx/ex/pwrsx show", [](Help& h) { h.helpPowerSupply("show"); }},
        {"focus show", [](Help& h) { h.helpShell("focus"); h.helpShell("show"); }},
        {"q exit", [](Help& h) { h.helpQuit(); h.helpQuit(); }},
        {"  info\tsched ", [](Help& h) { h.helpInfo(); h.helpSched(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The expected text comes from calling the printers directly on the same new-style object;
        // the non-empty check keeps a case from passing by comparing two empty outputs.
        const std::string expected = run([&] { c.same(new_); });
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(help(new_, c.line), expected);
    }
}

TEST_F(HelpTest, ControllerShowThenLegacySet) {
    // "show" is taken as the one sub-topic of /cx, so the controller block with its numbered notes
    // prints first and "set" then prints the legacy set topic; no "/cx add" line proves the other
    // controller blocks were skipped.
    const std::string text = help(new_, "/cx show set");
    const auto dpmstat = text.find("  /cx show dpmstat [type=<inst|ra|ext>]\n");
    const auto note4 = text.find("  (4) '/cx show phy' is supported");
    const auto legacySet = text.find("\n  set rebuild c<c> <1..5> \n");
    ASSERT_NE(dpmstat, std::string::npos);
    ASSERT_NE(note4, std::string::npos);
    ASSERT_NE(legacySet, std::string::npos);
    EXPECT_LT(dpmstat, note4);
    EXPECT_LT(note4, legacySet);
    EXPECT_EQ(text.find("  /cx add "), std::string::npos);
}

TEST_F(HelpTest, UnitShowAndSetEachCarryTheNotes) {
    // Unlike /cx, the unit path applies both words and each block brings its own Note, so exactly
    // two Notes appear, one after each usage block.
    const std::string text = help(new_, "/cx/ux show set");
    const auto show = text.find("  /cx/ux show all\n");
    const auto firstNote = text.find("  Note:\n");
    const auto set = text.find("  /cx/ux set autoverify=on|off");
    // Searching from one past the first Note finds the second; the search after it proves there is
    // no third.
    const auto secondNote = text.find("  Note:\n", firstNote + 1);
    ASSERT_NE(secondNote, std::string::npos);
    EXPECT_LT(show, firstNote);
    EXPECT_LT(firstNote, set);
    EXPECT_LT(set, secondNote);
    EXPECT_EQ(text.find("  Note:\n", secondNote + 1), std::string::npos);
}

TEST_F(HelpTest, ErrorTopicListsEveryShellErrorInCodeOrder) {
    // Some texts run over two lines; every error line starts with its code.
    std::vector<std::string> errorLines;
    // Expects codes 1 to 169 without gaps, each error's first line carrying its code; continuation
    // lines lack the prefix and are dropped.
    for (const std::string& line : splitLines(help(new_, "error")))
        if (line.starts_with("Error: (CLI:")) errorLines.push_back(line);
    ASSERT_EQ(errorLines.size(), 169u);
    for (int code = 1; code <= 169; ++code) {
        char prefix[32];
        // %03d pads to three digits, e.g. code 7 gives "Error: (CLI:007) ", and the vector index
        // is the code minus one.
        std::snprintf(prefix, sizeof prefix, "Error: (CLI:%03d) ", code);
        EXPECT_TRUE(errorLines[code - 1].starts_with(prefix)) << errorLines[code - 1];
    }
    // Index 12 holds code 13, the error every unknown help word raises in the next test.
    EXPECT_EQ(errorLines[12], "Error: (CLI:013) Invalid argument in help command.");
}

TEST_F(HelpTest, UnknownWordsFailWithCode13AfterEarlierOutput) {
    // Each case names a line that must fail, the style to use and, when a word before the bad one
    // was valid, a line that word printed before the throw; otherwise nothing may be printed.
    struct Case {
        const char* line;
        bool newStyle;
        const char* printedFirst;  // a line of an earlier word, or nullptr
    };
    const Case cases[] = {
        {"/cx/ux pause verify", true, "  /cx/ux pause rebuild"},
        {"info bogus", true, "  info c<c> diag"},
        {"bogus", true, nullptr},
        {"/cx bogus", true, nullptr},
        {"/cx show diag", true, "  /cx show diag"},
        {"/cx/px dpmstat", true, nullptr},
        {"/ex/fanx set", true, nullptr},
        {"/ex/tempx set", true, nullptr},
        {"/cx/bbu show help", true, "  /cx/bbu show all"},
        {"alarms", true, nullptr},
        {"/cx/ux start rebuild", false, "  /cx/ux start verify"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Help& h = c.newStyle ? new_ : old_;
        // Stays empty when nothing throws, so the comparison below then fails instead of the case
        // passing silently.
        std::optional<std::string> error;
        try {
            help(h, c.line);
        } catch (const VX_Exception& e) {
            error = e.text();
        }
        EXPECT_EQ(error, "Error: (CLI:013) Invalid argument in help command.");
        // help returned nothing because of the throw, so the partial output is read straight from
        // out_.
        const std::string printed = out_.str();
        if (c.printedFirst)
            EXPECT_NE(printed.find(c.printedFirst), std::string::npos);
        else
            EXPECT_EQ(printed, "");
    }
}

TEST_F(HelpTest, UnitTaskBlocks) {
    // One block, optionally narrowed to a task: start with verify keeps that line only, stop
    // without a task lists both tasks, and flush ignores the task.
    EXPECT_EQ(run([&] { new_.helpUnitBlock("start", "verify"); }), "\n  /cx/ux start verify\n");
    EXPECT_EQ(run([&] { new_.helpUnitBlock("stop"); }), "\n  /cx/ux stop rebuild\n  /cx/ux stop verify\n");
    EXPECT_EQ(run([&] { new_.helpUnitBlock("flush", "verify"); }), "\n  /cx/ux flush\n");
    // Pause and resume with verify throw, as does rebuild used as a block name.
    EXPECT_THROW(new_.helpUnitBlock("pause", "verify"), VX_Exception);
    EXPECT_THROW(new_.helpUnitBlock("resume", "verify"), VX_Exception);
    EXPECT_THROW(new_.helpUnitBlock("rebuild"), VX_Exception);
}

TEST_F(HelpTest, PauseResumeAndFlushEndWithAnEmptyLine) {
    // Through helpUnit, pause and flush add a closing empty line that del does not; the pause
    // block holds only the rebuild line.
    EXPECT_EQ(run([&] { new_.helpUnit("pause"); }),
              "\n"
              "  /cx/ux pause rebuild                                 (Alto/Basso only)\n"
              "\n");
    EXPECT_EQ(run([&] { new_.helpUnit("flush"); }), "\n  /cx/ux flush\n\n");
    EXPECT_EQ(run([&] { new_.helpUnit("del"); }), "\n  /cx/ux del [noscan] [quiet]\n");
}

TEST_F(HelpTest, ControllerScheduleDeletionBlock) {
    const std::string expected =
        "\n"
        "  /cx del rebuild=slot_id                                   (Tenor series)\n"
        "  /cx del verify=slot_id                                    (Tenor series)\n"
        "  /cx del selftest=slot_id                                  (Tenor series)\n";
    // The deletion block reads the same in both styles.
    EXPECT_EQ(help(new_, "/cx del"), expected);
    EXPECT_EQ(help(old_, "/cx del"), expected);
}

TEST_F(HelpTest, PhyBlocksEndWithTheReleaseNote) {
    EXPECT_EQ(help(new_, "/cx/phyx show"),
              "\n"
              "  /cx/phyx show\n"
              "\n"
              "  (These commands are for the Tenor D and Tenor C with Release 4.2.7 or later.)\n");
}

TEST_F(HelpTest, AlarmHelpHasOneGroupPerEnclosureKind) {
    // One usage line per enclosure kind, each under its own heading: /ex for SAF-TE or EMU, /cx/ex
    // for SES.
    EXPECT_EQ(help(new_, "/cx/ex/almx set"),
              "\n"
              "For Tenor C w/ EMU or SAF-TE support:\n"
              "  /ex/almx set alarm=<mute|unmute|off>\n"
              "\n"
              "For Tenor D and Tenor C with SES support:\n"
              "  /cx/ex/almx set alarm=<mute|unmute|off>\n");
}

TEST_F(HelpTest, QuitInBothStyles) {
    EXPECT_EQ(help(new_, "quit"),
              "\n"
              "  quit\n"
              "    Synonyms: q exit\n");
    // The old style adds a description and an empty line before the same usage lines.
    EXPECT_EQ(help(old_, "quit"),
              "\n"
              "  This command quits the CLI\n"
              "\n"
              "  quit\n"
              "    Synonyms: q exit\n");
}

TEST_F(HelpTest, SetInBothStyles) {
    const std::string usage =
        "\n"
        "  set rebuild c<c> <1..5> \n"
        "  set cache c<c> u<u> on|off\n"
        "  set verify  c<c> <1..5>                (Note: Tenor series)\n"
        "  set autoverify c<c> u<u> on|off        (Note: Tenor series)\n"
        "  set overwriteECC c<c> u<u> on|off      (Note: Tenor series)\n";
    EXPECT_EQ(help(new_, "set"), usage);
    // The new style prints the usage alone; the old one puts a description before it and a legend
    // with notes after it.
    EXPECT_EQ(help(old_, "set"),
              "\n"
              "  This command will adjust and display certain settings on the controllers\n"
              + usage +
              "\n"
              "  c - the controller id\n"
              "  u - the unit id\n"
              "  - If set is called without a sub-command and only a specified\n"
              "    controller, it will display all the settings for that controller.\n"
              "  - The rebuild and verify sub-commands apply to Tenor controllers only while\n"
              "  - The autoverify and overwriteECC sub-commands apply to Tenor controllers only.\n");
}

TEST_F(HelpTest, MaintOldStyleHasDescriptionFirstAndNotesLast) {
    // The old maint text opens with a description and ends with the notes; the new one opens with
    // the usage and ends after the commit line, with no legend.
    const std::string oldText = help(old_, "maint");
    EXPECT_TRUE(oldText.starts_with(
                  "\n"
                  "  This command will perform certain maintenance functions on the controllers\n"
                  "\n"
                  "maint             \n"
                  "\n"
                  "  rescan [c<c> ...] [noscan] NOTE: Does not import non-JBOD on Alto/Basso models.\n"));
    const std::string lastNote =
        "  - For createunit (RAID 50 only), the g option specifies number of disks per group.\n"
        "\n";
    EXPECT_TRUE(oldText.ends_with(lastNote));

    const std::string newText = help(new_, "maint");
    EXPECT_TRUE(newText.starts_with(
                  "\n"
                  "maint             \n"
                  "\n"
                  "  rescan [c<c> ...] [noscan] NOTE: Does not import non-JBOD on Alto/Basso models.\n"));
    EXPECT_EQ(newText.find("  c - the controller id"), std::string::npos);
    const std::string lastUsage =
        "  commit c<c>             (Windows only) (Also known as shutdown)\n"
        "\n";
    EXPECT_TRUE(newText.ends_with(lastUsage));
}

TEST_F(HelpTest, AlarmsIsATopicOnlyInTheOldStyle) {
    EXPECT_EQ(help(old_, "alarms"),
              "\n"
              "  This command will display alarms for each controller\n"
              "\n"
              "  alarms\n"
              "  alarms c<c> [c<c> ...]\n");
    // alarms is a topic in the old style only; the new style rejects it with an exception.
    EXPECT_THROW(help(new_, "alarms"), VX_Exception);
}

TEST(HelpStyle, ReadFromTheEnvironmentIgnoringCase) {
    // Help() reads VX_CLI_STYLE when constructed, so the earlier value is saved here and put back
    // at the end, leaving the environment as other tests found it.
    const char* saved = std::getenv("VX_CLI_STYLE");
    const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
    struct Case {
        const char* value;  // nullptr: unset
        bool newStyle;
    };
    // Only the word old, in any letter case, selects the old style; unset, empty, padded, longer
    // or other values keep the new one.
    const Case cases[] = {
        {nullptr, true}, {"OLD", false}, {"old", false}, {"oLd", false},
        {"OLDER", true}, {" OLD", true}, {"", true},     {"NEW", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // setenv and unsetenv are the POSIX calls; the 1 makes setenv overwrite the value left by
        // the previous case.
        if (c.value)
            setenv("VX_CLI_STYLE", c.value, 1);
        else
            unsetenv("VX_CLI_STYLE");
        EXPECT_EQ(Help().newStyle(), c.newStyle);
    }
    if (restore)
        setenv("VX_CLI_STYLE", restore->c_str(), 1);
    else
        unsetenv("VX_CLI_STYLE");
}

}  // namespace
