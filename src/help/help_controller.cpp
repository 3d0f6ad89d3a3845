// Help for the controller commands (/cx) and their show attributes.
#include "help/help.h"

#include "help/help_text.h"

using namespace help_text;

namespace {

// /cx show, in parts; the show topic prints them all as one block.
const Lines kShowGeneral{
    "  /cx show ",
    "  /cx show Attribute [Attribute ...]           where Attribute is:",
    "           allunitstatus|autocarve(Tenor B/C/D)|bios|firmware|driver|",
    "           autorebuild(Tenor B/C only)|carvesize(Tenor B/C/D)|drivestatus|",
    "           exportjbod|ctlbus(Tenor B/C/D)|memory|model|serial|monitor|",
    "           pcb|achip|pchip|numdrives|numports|numunits|unitstatus|",
    "           ondegrade(Tenor A only)|spinup|stagger",
    "  /cx show all          where all means Attributes and configurations.",
};
// Each part from here to kShowDpmstat is one sub-topic of helpControllerShow and also a slice of
// the joined kShow.
const Lines kShowDiag{
    "  /cx show diag              ",
};
// Alarms, events and AENs share one block, so the "alarms" sub-topic prints all three lines.
const Lines kShowAlarms{
    "  /cx show alarms [reverse]  ",
    "  /cx show events [reverse]  ",
    "  /cx show AENs [reverse]  ",
};
// The rebuild and verify blocks each carry a rate and a mode line; the mode lines point at note 3
// of kNotes.
const Lines kShowRebuild{
    "  /cx show rebuild                                          (Tenor series)",
    "  /cx show rebuildrate                                                   ",
    "  /cx show rebuildmode                                      (see note 3)",
};
const Lines kShowVerify{
    "  /cx show verify                                           (Tenor series)",
    "  /cx show verifyrate                                                    ",
    "  /cx show verifymode                                       (see note 3)",
};
const Lines kShowSelftest{
    "  /cx show selftest                                         (Tenor series)",
};
// Note 4 covers this line, but kNotes follows only when the /cx topic is "all", "set", "show" or
// "add".
const Lines kShowPhy{
    "  /cx show phy                                              (see note 4)",
};
const Lines kShowDpmstat{
    "  /cx show dpmstat [type=<inst|ra|ext>]",
    "           (Tenor B/C/D for type=inst and type=ra; Tenor C/D for type=ext)",
};
// The whole /cx show block: the general part followed by each part in the order given, built at
// start-up from the parts so that every line lives in one place. "help /cx show" and "all" print
// it whole, while helpControllerShow prints the parts one at a time. The parts are defined above
// it in this file, so they are built before join reads them.
const Lines kShow = join({&kShowGeneral, &kShowDiag, &kShowAlarms, &kShowRebuild, &kShowVerify,
                          &kShowSelftest, &kShowPhy, &kShowDpmstat});

// kNotes follows this block for the "add" topic, where notes 1 and 2 explain the cache words.
const Lines kAdd{
    "  /cx add type=<RaidType> disk=<p:p|p-p|p:p-p> (where p = port or drive number)",
    "       [stripe=<size>] [nocache|nowrcache] [nordcache|rdcachebasic] (see note)",
    "       [group=<3|4|5|6|7|8|9|10|11|12|13|14|15|16>] (group=13-16 Tenor D only)",
    "       [name=string (Tenor series)] [ignoreECC] [autoverify|noautoverify]",
    "       [v0=n|vol=a:b:c:d]  (n,a,b,c,d = size of volume in GB)  (Tenor series)",
    "       [noqpolicy] [noscan] [durasafe=<protect|balance|perform>] (Tenor B/C/D)",
    "       [quickresync=<all|rebuild|disable>]  (Tenor C/D only)",
    "       RaidType = { raid0, raid1, raid5, raid10, raid50, single,",
    "                                          spare, raid6 (Tenor C and Tenor D) }",
    "  /cx add rebuild=ddd:hh:duration                           (Tenor series)",
    "  /cx add verify=ddd:hh:duration                            (Tenor series)",
    "  /cx add selftest=ddd:hh                                   (Tenor series)",
};
const Lines kDel{
    "  /cx del rebuild=slot_id                                   (Tenor series)",
    "  /cx del verify=slot_id                                    (Tenor series)",
    "  /cx del selftest=slot_id                                  (Tenor series)",
};
// Printed for "set" and "all"; several lines refer to note 3.
const Lines kSet{
    "  /cx set ondegrade=cacheoff|follow                         (Tenor A only)",
    "  /cx set spinup=nn                                         (Tenor series)",
    "  /cx set stagger=nn                                        (Tenor series)",
    "  /cx set autocarve=on|off                                  (Tenor B/C/D)",
    "  /cx set carvesize=[1024..32768]                           (Tenor B/C/D)",
    "  /cx set rebuild=enable|disable|<1..5>  (enable|disable for Tenor series)",
    "  /cx set rebuildrate=<1..5>",
    "  /cx set rebuildmode=<adaptive|lowlatency>                 (see note 3)",
    "  /cx set verify=enable|disable|<1..5>   (enable|disable for Tenor series)",
    "  /cx set verify=advanced|basic|<1..5>                      (Tenor C/D only)",
    "  /cx set verifyrate=<1..5>",
    "  /cx set verifymode=<adaptive|lowlatency>                  (see note 3)",
    "  /cx set selftest=enable|disable [task=UDMA|SMART]         (Tenor series)",
    "  /cx set autorebuild=on|off                                (Tenor B/C/D)",
    "  /cx set autodetect=on|off disk=<p:-p>|all                 (Tenor series)",
    "  /cx set dpmstat=on|off                                    (Tenor B/C/B)",
    "  /cx set verify=basic [pref=ddd:hh]   where hh= {00..23} and",
    "                      ddd = {mon|tue|wed|thu|fri|sat|sun}   (Tenor C/B only)",
};
const Lines kUpdate{
    "  /cx update fw=filename_with_path [force]                  (Tenor series)",
};
const Lines kFlush{
    "  /cx flush ",
};
const Lines kCommit{
    "  /cx commit                    (Windows only) (Also known as shutdown)",
};
const Lines kStart{
    "  /cx start mediascan                                  (Alto/Basso only)",
};
const Lines kStop{
    "  /cx stop mediascan                                   (Alto/Basso only)",
};
const Lines kRescan{
    "  /cx rescan [noscan] NOTE: Does not import non-JBOD on Alto/Basso models.",
};
// Shared by the "remove" and "export" sub-topics, which print the same two lines.
const Lines kRemove{
    "  /cx remove u<u> [noscan] ",
    "  /cx remove p<p>  ",
};
// Like kRemove and kCreateUnit, not part of "all"; printed only when named.
const Lines kDeleteUnit{
    "  /cx deleteunit u<u> [noscan] ",
};
// The legacy createunit syntax, reachable from this table only by the word "createunit".
const Lines kCreateUnit{
    "  /cx createunit r<RaidType> p<p:-p..> [k<stripe>] [noscan] [nocache] ",
    "                             [g<3|4|5|6|7|8>] [autoverify] [ignoreECC]",
    "       RaidType = { raid0, raid1, raid5, raid10, raid50, single, spare } ",
};
// Numbered to match the "(see note N)" marks in kShow and kSet; printed after those blocks and
// kAdd, never on its own.
const Lines kNotes{
    "  Note:",
    "  (1) 'nowrcache' and 'nocache' disable the write cache and they behave",
    "      identically.",
    "  (2) 'nordcache' is an override to the read cache default; use to",
    "      disable the read cache.  For Read Cache Basic use rdcachebasic.",
    "      Read Cache is supported in the Tenor C or newer controllers with ",
    "      Release 4.2.7 or later.",
    "  (3) 'rebuildmode' and 'verifymode' are supported in the Tenor C or newer",
    "      controllers with Release 4.2.7 or later.",
    "  (4) '/cx show phy' is supported in the Tenor C or newer controllers",
    "      with Release 4.2.7 or later.",
};

// The sub-topics of /cx. "all" prints eleven blocks ending with kNotes and leaves out remove,
// export, deleteunit and createunit. "shutdown" and "commit" print the same block, as do "remove"
// and "export".
const TopicTable kControllerTopics{
    {"all",
     {&kShow, &kAdd, &kDel, &kSet, &kUpdate, &kFlush, &kCommit, &kStart, &kStop, &kRescan, &kNotes}},
    {"set", {&kSet, &kNotes}},
    {"show", {&kShow, &kNotes}},
    {"remove", {&kRemove}},
    {"export", {&kRemove}},
    {"deleteunit", {&kDeleteUnit}},
    {"createunit", {&kCreateUnit}},
    {"flush", {&kFlush}},
    {"commit", {&kCommit}},
    {"shutdown", {&kCommit}},
    {"start", {&kStart}},
    {"stop", {&kStop}},
    {"rescan", {&kRescan}},
    {"add", {&kAdd, &kNotes}},
    {"del", {&kDel}},
    {"update", {&kUpdate}},
};

// Sub-topics of /cx show for helpControllerShow; "all" prints the joined kShow without kNotes, and
// the general attribute part has no row of its own.
const TopicTable kShowTopics{
    {"all", {&kShow}},
    {"diag", {&kShowDiag}},
    {"alarms", {&kShowAlarms}},
    {"rebuild", {&kShowRebuild}},
    {"verify", {&kShowVerify}},
    {"selftest", {&kShowSelftest}},
    {"phy", {&kShowPhy}},
    {"dpmstat", {&kShowDpmstat}},
};

}  // namespace

// printHelp's OneSubTopic row gives one word: "help /cx set" prints kSet then kNotes, and "help
// /cx" alone prints "all".
void Help::helpController(const std::string& sub) {
    printSubTopic(kControllerTopics, sub);
}

// No kTopics row names this printer, so printHelp never reaches it; "help /cx show dpmstat" goes
// to helpController("show") and then reads "dpmstat" as a topic word, which throws
// BadHelpArgument.
void Help::helpControllerShow(const std::string& sub) {
    printSubTopic(kShowTopics, sub);
}
