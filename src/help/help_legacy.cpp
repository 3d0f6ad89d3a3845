// Help for the older flat commands: info, alarms, set, maint, sched, quit.
// The older style adds a description before the usage lines and
// explanations after them.
#include "help/help.h"

#include <ostream>

#include "console/console.h"
#include "help/help_text.h"

using namespace help_text;

namespace {

// Holds and prints the help pages of the flat commands info, alarms, set, maint, sched and quit.
// Each page is a LegacyText made of a description block, a list of usage blocks and a notes block.
// printLegacy prints the description and notes only in the older style, while the usage blocks
// print in both styles, each after one empty line. The Help methods pass their page and the
// object's newStyle_ flag to printLegacy, with three exceptions: alarms prints its blocks directly
// and only in the older style, maint adds a closing line end, and createunit prints one maint
// usage block on its own.
struct LegacyText {
    Lines description;                // older style only
    std::vector<const Lines*> usage;  // one block each
    Lines notes;                      // older style only
};

// Prints the description, then the usage blocks in list order, then the notes. An empty
// description or notes block is skipped rather than printed as a lone empty line, so kQuit, whose
// notes are empty, ends right after its usage block in both styles.
void printLegacy(const LegacyText& text, bool newStyle) {
    if (!newStyle && !text.description.empty()) printBlock(text.description);
    for (const Lines* block : text.usage) printBlock(*block);
    if (!newStyle && !text.notes.empty()) printBlock(text.notes);
}

const Lines kInfoUsage{
    "  info ",
    "  info c<c> [driver|model|firmware|bios|monitor|serial|pcb|pchip|achip",
    "             numports|numunits|numdrives|unitstatus|drivestatus|allunitstatus",
    "             ondegrade|spinup|stagger]",
    "  info c<c> u<u> [status|rebuildstatus|verifystatus|initializestatus]",
    "  info c<c> p<p> [status|model|serial|capacity|smart|firmware]",
    "  info c<c> diag",
};
// In the new style only kInfoUsage appears; the description and the item explanations below show
// only when newStyle is false.
const LegacyText kInfo{
    {
        "  This command will show you various pieces of information about controllers",
    },
    {&kInfoUsage},
    {
        "  c - the controller id",
        "  u - the unit id",
        "  p - the port id",
        "  - If u is specified, item can be one of the following:",
        "    status, rebuildstatus, verifystatus, initializestatus",
        "  - If p is specified, item can be one of the following: ",
        "    status, model, serial, capacity, smart",
        "  - If neither u or p is specified, item can be one of the following",
        "    driver, model, firmware, bios, monitor, serial, pcb, pchip, achip,",
        "    numports, numunits, numdrives, unitstatus, drivestatus",
    },
};

// Alarms has no LegacyText page: helpAlarms prints this description and the usage below itself,
// and there are no notes.
const Lines kAlarmsDescription{
    "  This command will display alarms for each controller",
};
const Lines kAlarmsUsage{
    "  alarms",
    "  alarms c<c> [c<c> ...]",
};

const Lines kSetUsage{
    "  set rebuild c<c> <1..5> ",
    "  set cache c<c> u<u> on|off",
    "  set verify  c<c> <1..5>                (Note: Tenor series)",
    "  set autoverify c<c> u<u> on|off        (Note: Tenor series)",
    "  set overwriteECC c<c> u<u> on|off      (Note: Tenor series)",
};
// One usage block sits between the description and the notes, so set in the new style prints just
// kSetUsage after one empty line.
const LegacyText kSet{
    {
        "  This command will adjust and display certain settings on the controllers",
    },
    {&kSetUsage},
    {
        "  c - the controller id",
        "  u - the unit id",
        "  - If set is called without a sub-command and only a specified",
        "    controller, it will display all the settings for that controller.",
        "  - The rebuild and verify sub-commands apply to Tenor controllers only while",
        "  - The autoverify and overwriteECC sub-commands apply to Tenor controllers only.",
    },
};

// The command word is its own usage block, so it stands on a line of its own, and each sub-command
// block below follows after an empty line.
const Lines kMaintWord{
    "maint             ",
};
const Lines kMaintRescan{
    "  rescan [c<c> ...] [noscan] NOTE: Does not import non-JBOD on Alto/Basso models.",
};
const Lines kMaintRemove{
    "  remove c<c> u<u> [noscan] ",
    "  remove c<c> p<p>  ",
};
const Lines kMaintDeleteUnit{
    "  deleteunit c<c> u<u> [noscan] ",
};
// The maint page and helpCreateUnit share this block, so an edit here changes both outputs.
const Lines kMaintCreateUnit{
    "  createunit c<c> r<RaidType> p<p:-p..> [k<stripe>] [noscan] [nocache] [g<3|4|5|6|7|8|9|10|11|12>] [autoverify] [ignoreECC]",
    "        RaidType = { raid0, raid1, raid5, raid10, raid50, single, spare } ",
};
const Lines kMaintRebuild{
    "  rebuild c<c> u<u> p<p:-p...> [ignoreECC] ",
    "  rebuild c<c> u<u> pause  (Alto/Basso only)",
    "  rebuild c<c> u<u> resume  (Alto/Basso only)",
};
const Lines kMaintFlush{
    "  flush c<c> [u<u>] ",
};
const Lines kMaintVerify{
    "  verify c<c> u<u> [stop]",
};
const Lines kMaintMediascan{
    "  mediascan c<c> start|stop (Alto/Basso only)",
};
const Lines kMaintCommit{
    "  commit c<c>             (Windows only) (Also known as shutdown)",
};
// Ten usage blocks print in this order, each after one empty line; reordering the list reorders
// the printed sub-commands.
const LegacyText kMaint{
    {
        "  This command will perform certain maintenance functions on the controllers",
    },
    {&kMaintWord, &kMaintRescan, &kMaintRemove, &kMaintDeleteUnit, &kMaintCreateUnit, &kMaintRebuild,
     &kMaintFlush, &kMaintVerify, &kMaintMediascan, &kMaintCommit},
    {
        "  c - the controller id",
        "  u - the unit id",
        "  p - the port id, use '-' to specify a range, eg 1:4-7",
        "  - For createunit, RAID50 & 'single disk' are not valid for Alto/Basso series models.",
        "  - For createunit, the k argument (stripe) is only valid for the following:",
        "    raid0, raid10, raid5, and raid50",
        "    raid0, raid10, and raid5",
        "    Valid values for the k argument (stripe) are the following (in KB):",
        "    64, 128, 256, 512, 1024. *NOTE* RAID5 on Alto/Basso series models, can only be 64.",
        "    Tenor currently only supports 16, 64, 256.",
        "    64, 128, 256, 512, 1024.  *NOTE* RAID5 can only be 64.",
        "    k64 is default stripe size if not specified.",
        "  - If no unit is specified for flush, it will flush the cache on all units",
        "  - For remove if p is specified, it will remove a drive from the controller,",
        "    if u is specified, it will remove a unit, and all the drives that make up",
        "    the unit, from the controller",
        "  - The \"noscan\" option for createunit, deleteunit and remove prevents CLI from",
        "    notifying the operating system of the unit change.  *NOTE* for remove, if a",
        "    port p is specified, \"noscan\" cannot be used.",
        "  - For createunit (RAID 50 only), the g option specifies number of disks per group.",
    },
};

// Each of rebuild, verify and selftest has a show form plus add, remove and enable/disable forms;
// selftest add takes no duration.
const Lines kSchedUsage{
    "  sched rebuild c<c> ",
    "  sched rebuild c<c> add d<d> h<h> t<t> ",
    "  sched rebuild c<c> remove <n> ",
    "  sched rebuild c<c> enable|disable",
    "  sched verify c<c> ",
    "  sched verify c<c> add d<d> h<h> t<t> ",
    "  sched verify c<c> remove <n> ",
    "  sched verify c<c> enable|disable",
    "  sched selftest c<c>",
    "  sched selftest c<c> add d<d> h<h> ",
    "  sched selftest c<c> remove <n> ",
    "  sched selftest c<c> enable|disable [s<s>]",
};
// The notes explain the d, h, t, n and s placeholders used in kSchedUsage, and they print only in
// the older style.
const LegacyText kSched{
    {
        "  This command will set the schedule on the controllers",
    },
    {&kSchedUsage},
    {
        "  c - the controller id",
        "  d - the day of the schedule (0=Sunday - 6=Saturday)",
        "  h - the hour of the schedule (0=12am - 23=11pm)",
        "  t - the duration of the schedule (1 - 24)",
        "  n - the schedule slot you want to remove (1 - 7)",
        "  s - the selftest task you wish to enable or disable (see list below)",
        "      0 - Upgrade UDMA mode",
        "      1 - Check S.M.A.R.T. threshholds",
        "  - If nothing is specified after the controller number, then either the",
        "    rebuild, verify or selftest schedule will be displayed",
    },
};

const Lines kQuitUsage{
    "  quit",
    "    Synonyms: q exit",
};
// The notes are empty, so printLegacy skips them and quit prints only the description and the
// usage.
const LegacyText kQuit{
    {
        "  This command quits the CLI",
    },
    {&kQuitUsage},
    {},
};

}  // namespace

void Help::helpInfo() {
    printLegacy(kInfo, newStyle_);
}

// The alarms topic exists only in the older style.
void Help::helpAlarms() {
    // In the new style alarms produces no output at all, not even an empty line.
    if (newStyle_) return;
    printBlock(kAlarmsDescription);
    printBlock(kAlarmsUsage);
}

void Help::helpSet() {
    printLegacy(kSet, newStyle_);
}

void Help::helpMaint() {
    printLegacy(kMaint, newStyle_);
    // Only maint ends with this extra line end after its last block.
    console().out() << '\n';
}

void Help::helpSched() {
    printLegacy(kSched, newStyle_);
}

void Help::helpQuit() {
    printLegacy(kQuit, newStyle_);
}

void Help::helpCreateUnit() {
    // Prints the createunit lines alone, after one empty line, with no description or notes,
    // whatever newStyle_ says.
    printBlock(kMaintCreateUnit);
}
