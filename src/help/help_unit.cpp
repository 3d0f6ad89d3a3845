// Help for the unit commands (/cx/ux).
#include "help/help.h"

#include <algorithm>

#include "errors/vx_exception.h"
#include "help/help_text.h"

using namespace help_text;

namespace {

const Lines kShow{
    "  /cx/ux show",
    "  /cx/ux show Attribute [Attribute ...]       where Attribute is:",
    "              initializestatus|rebuildstatus|verifystatus|",
    "              cache|wrcache(1)|rdcache(2)|name(Tenor series)|",
    "              qpolicy(Tenor B/C/D)|volumes(Tenor series)|",
    "              serial(Tenor series)|status|durasafe(Tenor B/C/D)|",
    "              autoverify(Tenor series)|ignoreECC(Tenor series)|",
    "              identify(Tenor B/C/D)|quickresync(Tenor C/D only)|",
    "              parity(RAID-6 only)",
    "  /cx/ux show all",
};
const Lines kStartRebuild{
    "  /cx/ux start rebuild disk=<p:-p...> [ignoreECC] ",
};
const Lines kStartVerify{
    "  /cx/ux start verify",
};
// kStart is one block holding the rebuild and verify lines. The two parts stay separate objects so
// that kTaskBlocks can print either one alone.
const Lines kStart = join({&kStartRebuild, &kStartVerify});
const Lines kPause{
    "  /cx/ux pause rebuild                                 (Alto/Basso only)",
};
const Lines kResume{
    "  /cx/ux resume rebuild                                (Alto/Basso only)",
};
const Lines kStopRebuild{
    "  /cx/ux stop rebuild",
};
const Lines kStopVerify{
    "  /cx/ux stop verify",
};
// Same layout as kStart: stop with task all prints both lines, and a named task prints only its
// own line.
const Lines kStop = join({&kStopRebuild, &kStopVerify});
const Lines kFlush{
    "  /cx/ux flush",
};
const Lines kDel{
    "  /cx/ux del [noscan] [quiet]",
};
const Lines kRemove{
    "  /cx/ux remove [noscan] [quiet]",
};
const Lines kSet{
    "  /cx/ux set autoverify=on|off                         (Tenor series)",
    "  /cx/ux set cache=on|off [quiet]",
    "  /cx/ux set wrcache=on|off [quiet]                    (see note 1)",
    "  /cx/ux set rdcache=basic|intelligent|off             (see note 2)",
    "  /cx/ux set ignoreECC=on|off                          (Tenor series)",
    "  /cx/ux set name=string                               (Tenor series)",
    "  /cx/ux set qpolicy=on|off                            (Tenor B/C/D)",
    "  /cx/ux set durasafe=protect|balance|perform [quiet]  (Tenor B/C/D)",
    "  /cx/ux set identify=on|off                           (Tenor B/C/D)",
    "  /cx/ux set quickresync=all|rebuild|disable         (Tenor C/D only)",
    "                                [quiet] for 'disable' option",
};
const Lines kMigrate{
    "  /cx/ux migrate type=<RaidType> [disk=<p:-p..>]          (Tenor series)",
    "     [group=<3|4|5|6|7|8|9|10|11|12|13|14|15|16>] (group=13-16 Tenor D only)",
    "     [stripe=<size>] [noscan] [nocache] [autoverify]",
    "     RaidType = { raid0, raid1, raid5, raid10, raid50, single,",
    "                                               raid6 (Tenor C and Tenor D) }",
};
// Explains the numbered marks (1) and (2) in kShow and kSet, which is why both of those topics
// print this block after their own.
const Lines kNotes{
    "  Note:",
    "  (1) 'wrcache' and 'cache' affect the write cache and they behave",
    "      identically.  'wrcache' was introduced with 'rdcache'.",
    "  (2) 'nordcache' is an override to the read cache default; use to",
    "      disable the read cache.  For Read Cache Basic use rdcachebasic.",
    "      Read Cache is supported in the Tenor C or newer controllers with",
    "      Release 4.2.7 or later.",
};

// Sub-topic words for helpUnit. pause, resume and flush append kEmptyLine, which prints one empty
// line and nothing else, so their output ends with an extra blank line; 'all' prints every block,
// with the notes last.
const TopicTable kUnitTopics{
    {"all",
     {&kShow, &kStart, &kPause, &kResume, &kStop, &kFlush, &kDel, &kSet, &kRemove, &kMigrate, &kNotes}},
    {"show", {&kShow, &kNotes}},
    {"migrate", {&kMigrate}},
    {"start", {&kStart}},
    {"pause", {&kPause, &kEmptyLine}},
    {"resume", {&kResume, &kEmptyLine}},
    {"stop", {&kStop}},
    {"del", {&kDel}},
    {"set", {&kSet, &kNotes}},
    {"remove", {&kRemove}},
    {"flush", {&kFlush, &kEmptyLine}},
};

// The blocks of the background task commands, by task.
struct TaskBlock {
    // command and task together select one row; the task 'all' selects the command's whole block.
    std::string_view command;
    std::string_view task;
    const Lines* lines;
};

// pause and resume list only rebuild, so asking for their verify task throws, and for them 'all'
// and 'rebuild' print the same block. Example: ('start','verify') prints only the verify line,
// while ('start','all') prints both lines.
const TaskBlock kTaskBlocks[] = {
    {"start", "all", &kStart},
    {"start", "rebuild", &kStartRebuild},
    {"start", "verify", &kStartVerify},
    {"pause", "all", &kPause},
    {"pause", "rebuild", &kPause},
    {"resume", "all", &kResume},
    {"resume", "rebuild", &kResume},
    {"stop", "all", &kStop},
    {"stop", "rebuild", &kStopRebuild},
    {"stop", "verify", &kStopVerify},
};

// The other commands have one block whatever the task.
const TopicTable kSingleBlocks{
    {"show", {&kShow}},
    {"flush", {&kFlush}},
    {"del", {&kDel}},
    {"remove", {&kRemove}},
    {"set", {&kSet}},
    {"migrate", {&kMigrate}},
};

// True when any row names this command, that is start, pause, resume or stop. The result picks
// which of the two tables helpUnitBlock searches.
bool isTaskCommand(std::string_view command) {
    return std::ranges::find(kTaskBlocks, command, &TaskBlock::command) != std::ranges::end(kTaskBlocks);
}

}  // namespace

void Help::helpUnit(const std::string& sub) {
    printSubTopic(kUnitTopics, sub);
}

void Help::helpUnitBlock(const std::string& block, const std::string& task) {
    // For show, flush, del, remove, set and migrate the task argument is ignored.
    if (!isTaskCommand(block)) {
        printSubTopic(kSingleBlocks, block);
        return;
    }
    // Both words must match one row exactly. For example, ('stop','rebuild') finds kStopRebuild,
    // while ('stop','pause') matches nothing and throws below.
    auto entry = std::ranges::find_if(kTaskBlocks, [&](const TaskBlock& b) {
        return b.command == block && b.task == task;
    });
    if (entry == std::ranges::end(kTaskBlocks)) throwCode(CliError::BadHelpArgument);
    // Unlike helpUnit, no notes and no kEmptyLine follow the block here.
    printBlock(*entry->lines);
}
