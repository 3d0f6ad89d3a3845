// Help for the drive port commands (/cx/px) and the phy commands (/cx/phyx).
#include "help/help.h"

#include "help/help_text.h"

using namespace help_text;

namespace {

const Lines kShowGeneral{
    "  /cx/px show                                                      ",
    "  /cx/px show Attribute [Attribute ...]       where Attribute is:  ",
    "              status|model|firmware|serial|capacity|smart(SATA only)|",
    "              ncq|identify|lspeed|(Tenor B/C/D only)",
    "              driveinfo|ports|connections|drvintf|wwn|(Tenor D only)",
    "              rasect|pohrs|temperature|spindlespd|(Tenor C/D only)",
    "  /cx/px show all                                                  ",
};
const Lines kShowDpmstat{
    "  /cx/px show dpmstat [type=<inst|ra|lct|histdata|ext>]",
    "          (Tenor B/C/D, except for type=ext which is Tenor C/D only)",
    "          (default: same as type=ra)",
};
// join appends the dpmstat lines to the general ones as one block, with no empty line between
// them. kShowDpmstat stays a separate object so the 'show dpmstat' block entry can print it alone.
const Lines kShow = join({&kShowGeneral, &kShowDpmstat});
const Lines kRemove{
    "  /cx/px remove [quiet]",
};
const Lines kSetGeneral{
    "  /cx/px set identify=on|off                      (Tenor B/C/D)",
};
const Lines kSetDpmstat{
    "  /cx/px set dpmstat=clear [type=<ra|lct|ext>]",
    "         (Tenor B/C/D, except for type=ext which is Tenor C/D only)",
    "         (default: same as type=ra)",
};
const Lines kSet = join({&kSetGeneral, &kSetDpmstat});

// Sub-topic words for helpPort. 'all' prints show, remove and set as three blocks, and any word
// not listed throws BadHelpArgument from printSubTopic.
const TopicTable kPortTopics{
    {"all", {&kShow, &kRemove, &kSet}},
    {"show", {&kShow}},
    {"remove", {&kRemove}},
    {"set", {&kSet}},
};

// Keys for helpPortBlock. A two-word key matches only as the exact whole string, so 'show dpmstat'
// needs exactly one space between its words.
const TopicTable kPortBlocks{
    {"show", {&kShow}},
    {"remove", {&kRemove}},
    {"set", {&kSet}},
    {"show dpmstat", {&kShowDpmstat}},
    {"set dpmstat", {&kSetDpmstat}},
};

const Lines kPhyShow{
    "  /cx/phyx show",
};
const Lines kPhySet{
    "  /cx/phyx set link=<auto|1.5|3.0>",
};
const Lines kPhyNote{
    "  (These commands are for the Tenor D and Tenor C with Release 4.2.7 or later.)",
};

// kPhyNote follows every entry; for 'all' it prints once, after both command blocks, rather than
// after each one.
const TopicTable kPhyTopics{
    {"all", {&kPhyShow, &kPhySet, &kPhyNote}},
    {"show", {&kPhyShow, &kPhyNote}},
    {"set", {&kPhySet, &kPhyNote}},
};

}  // namespace

void Help::helpPort(const std::string& sub) {
    printSubTopic(kPortTopics, sub);
}

void Help::helpPortBlock(const std::string& block) {
    printSubTopic(kPortBlocks, block);
}

void Help::helpPhy(const std::string& sub) {
    printSubTopic(kPhyTopics, sub);
}
