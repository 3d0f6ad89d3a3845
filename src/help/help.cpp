// The help command: topic dispatch, the overview and the shell's own topics.
#include "help/help.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "errors/message_catalog.h"
#include "errors/vx_exception.h"
#include "console/console.h"
#include "console/version.h"
#include "help/help_text.h"

using namespace help_text;

namespace {

// Printed only when the overview's topic is "focus", ahead of the other commands.
const Lines kOverviewFocus{
    "focus     Changes from one object to another.  For Interactive Mode Only!",
};

// Printed under every overview, after the focus line when there is one.
const Lines kOverviewCommands{
    "show      Displays information about controller(s), unit(s) and port(s).",
    "flush     Flush write cache data to units in the system.",
    "rescan    Rescan all empty ports for new unit(s) and disk(s).",
    "update    Update controller firmware from an image file.",
    "commit    Commit dirty DCB to storage on controller(s).     (Windows only)",
    "/cx       Controller specific commands.",
    "/cx/ux    Unit specific commands.",
    "/cx/px    Port specific commands.",
    "/cx/phyx  Phy specific commands.",
    "/cx/bbu   BBU specific commands.                               (Tenor only)",
    "/cx/ex    Enclosure specific commands.                       (Tenor D only)",
    "/ex       Enclosure specific commands.                      (Tenor B/C only)",
};

// Closes every overview after the command list.
const Lines kOverviewClosing{
    "",
    "Certain commands are qualified with constraints of controller type/model",
    "support.  Please consult the vx_cli documentation for explanation of the",
    "controller-qualifiers.",
    "",
    "Type help <command> to get more details about a particular command.",
    "For more detail information see vx_cli's documentation. ",
};

// Shell-level commands (the // object and the words without a path).
const Lines kShellShow{
    "  show          ",
    "  show ver      ",
    "  show alarms [reverse]",
    "  show events [reverse]",
    "  show AENs [reverse]",
    "  show diag     ",
    "  show rebuild                                              (Tenor series)",
    "  show verify                                               (Tenor series)",
    "  show selftest                                             (Tenor series)",
};
const Lines kShellFlush{
    "  flush      ",
};
const Lines kShellRescan{
    "  rescan [noscan]",
};
const Lines kShellUpdate{
    "  update fw=filename_with_path [force]                  (Tenor series)",
};
const Lines kShellCommit{
    "  commit                        (Windows only) (Also known as shutdown)",
};
const Lines kShellFocus{
    "  focus URI    ",
};

// The shell words as sub-topics of helpShell; "all" holds show, flush, rescan and update, so
// commit and focus print only when named.
const TopicTable kShellTopics{
    {"all", {&kShellShow, &kShellFlush, &kShellRescan, &kShellUpdate}},
    {"show", {&kShellShow}},
    {"flush", {&kShellFlush}},
    {"rescan", {&kShellRescan}},
    {"update", {&kShellUpdate}},
    {"commit", {&kShellCommit}},
    {"focus", {&kShellFocus}},
};

// What a topic word of the help command takes from the rest of the line.
enum class Takes {
    Nothing,      // a legacy topic
    Itself,       // a shell topic: the printer gets the topic word
    OneSubTopic,  // the next word, or "all"
    SubTopics,    // every remaining word, or "all"
};

// A kTopics row: Nothing rows call plain with no argument, and every other kind calls withSub;
// oldStyleOnly rows are refused while the new style is on.
struct Topic {
    std::string_view word;
    Takes takes;
    void (Help::*withSub)(const std::string&) = nullptr;
    void (Help::*plain)() = nullptr;
    // Set only for the alarms row in the table below.
    bool oldStyleOnly = false;
};

// Looked up by exact word, case included, and the first match wins. quit, q and exit share one
// printer, and the Itself rows pass their own word to helpShell, where it names a row of
// kShellTopics.
const Topic kTopics[] = {
    {"info", Takes::Nothing, nullptr, &Help::helpInfo},
    {"set", Takes::Nothing, nullptr, &Help::helpSet},
    {"sched", Takes::Nothing, nullptr, &Help::helpSched},
    {"maint", Takes::Nothing, nullptr, &Help::helpMaint},
    {"alarms", Takes::Nothing, nullptr, &Help::helpAlarms, true},
    {"quit", Takes::Nothing, nullptr, &Help::helpQuit},
    {"q", Takes::Nothing, nullptr, &Help::helpQuit},
    {"exit", Takes::Nothing, nullptr, &Help::helpQuit},
    {"error", Takes::Nothing, nullptr, &Help::helpError},
    {"/cx", Takes::OneSubTopic, &Help::helpController},
    {"/cx/ex", Takes::SubTopics, &Help::helpControllerEnclosure},
    {"/ex", Takes::SubTopics, &Help::helpEnclosure},
    {"/cx/bbu", Takes::SubTopics, &Help::helpBbu},
    {"/cx/ux", Takes::SubTopics, &Help::helpUnit},
    {"/cx/px", Takes::SubTopics, &Help::helpPort},
    {"/cx/phyx", Takes::SubTopics, &Help::helpPhy},
    {"/ex/phyx", Takes::SubTopics, &Help::helpPhy},
    {"/cx/ex/slotx", Takes::SubTopics, &Help::helpControllerSlot},
    {"/ex/slotx", Takes::SubTopics, &Help::helpSlot},
    {"/cx/ex/fanx", Takes::SubTopics, &Help::helpFan},
    {"/ex/fanx", Takes::SubTopics, &Help::helpTenorFan},
    {"/cx/ex/tempx", Takes::SubTopics, &Help::helpTemp},
    {"/ex/tempx", Takes::SubTopics, &Help::helpTenorTemp},
    {"/cx/ex/pwrsx", Takes::SubTopics, &Help::helpPowerSupply},
    {"/cx/ex/almx", Takes::SubTopics, &Help::helpAlarm},
    {"show", Takes::Itself, &Help::helpShell},
    {"flush", Takes::Itself, &Help::helpShell},
    {"update", Takes::Itself, &Help::helpShell},
    {"rescan", Takes::Itself, &Help::helpShell},
    {"commit", Takes::Itself, &Help::helpShell},
    {"focus", Takes::Itself, &Help::helpShell},
};

// Unequal lengths give false; each char goes through unsigned char so tolower never sees a
// negative value.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

Help::Help() {
    // Unset, or any value other than OLD in some case, keeps the new style; "old" or "Old" selects
    // the older texts.
    const char* style = std::getenv("VX_CLI_STYLE");
    newStyle_ = style == nullptr || !equalsIgnoringCase(style, "OLD");
}

// Reads topic words one at a time; each row's Takes decides how many following words it consumes
// before the next word is read as a topic again. Example: "help /cx show info /cx/ux" calls
// helpController("show"), then helpInfo(), then helpUnit("all").
void Help::printHelp(std::istringstream& words, const std::string& defaultTopic) {
    std::string word;
    if (!(words >> word)) {
        helpOverview(defaultTopic);
        return;
    }
    do {
        const Topic* topic = std::ranges::find(kTopics, word, &Topic::word);
        // An unknown word throws here, after any earlier topics on the line have already printed.
        if (topic == std::ranges::end(kTopics) || (topic->oldStyleOnly && newStyle_))
            throwCode(CliError::BadHelpArgument);

        std::string sub;
        switch (topic->takes) {
        case Takes::Nothing:
            (this->*topic->plain)();
            break;
        case Takes::Itself:
            (this->*topic->withSub)(word);
            break;
        case Takes::OneSubTopic:
            // The next word is taken as the sub-topic even when it is itself a topic word.
            if (!(words >> sub)) sub = "all";
            (this->*topic->withSub)(sub);
            break;
        case Takes::SubTopics:
            // Every remaining word becomes a sub-topic, so a topic after this one is never
            // reached: "help /cx/ux show /cx" passes "/cx" to helpUnit.
            if (!(words >> sub)) {
                (this->*topic->withSub)("all");
                break;
            }
            do {
                (this->*topic->withSub)(sub);
            } while (words >> sub);
            break;
        }
    } while (words >> word);
}

void Help::helpOverview(const std::string& topic) {
    std::ostream& out = console().out();
    // The version line is printed whatever the topic; only the focus line depends on it.
    out << '\n' << "Qelt/Vexor CLI (version " << kCliVersion << ")\n\n\n";
    out << "Commands  Description\n" << std::string(67, '-') << '\n';
    if (topic == "focus") printLines(kOverviewFocus);
    printLines(kOverviewCommands);
    printLines(kOverviewClosing);
}

// From printHelp the sub-topic is the topic word itself, so "help commit" selects kShellCommit.
void Help::helpShell(const std::string& sub) {
    printSubTopic(kShellTopics, sub);
}

// Reads the shared catalog, building it on first use, and prints to the console's output stream.
void Help::helpError() {
    MessageCatalog::instance().printAll(console().out());
}
