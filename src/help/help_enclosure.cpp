// Help for the enclosures (/ex, /cx/ex) and their elements: slots, fans,
// temperature sensors, power supplies and alarms.
#include "help/help.h"

#include "help/help_text.h"

using namespace help_text;

namespace {

// The /ex show block; "all" and "show" both print just this.
const Lines kEnclosure{
    "  /ex show                                      (Tenor B/C only)    ",
    "  /ex show Attribute [Attribute]               where Attribute is:",
    "           controllers|protocol|fans|slots|temp",
    "  /ex show all       where all means Attributes and configurations.",
};
// Carries its own note on element identify help, so the note prints with the /cx/ex block every
// time.
const Lines kControllerEnclosure{
    "  /cx/ex show                                      (Tenor D only)  ",
    "  /cx/ex show Attribute [Attribute]               where Attribute is:",
    "              controllers|protocol|fans|slots|temp|pwrs|alms",
    "  /cx/ex show all       where all means Attributes and configurations.",
    "",
    "  Note:",
    "  Identify commands apply to enclosure elements, not enclosures.",
    "  For help on enclosure element identify, use 'help /cx/ex/elementx',",
    "  where element={fan, slot, temp, pwrs...}",
};

// Two words, one block: any sub-topic other than "all" or "show" finds no row here.
const TopicTable kEnclosureTopics{
    {"all", {&kEnclosure}},
    {"show", {&kEnclosure}},
};
const TopicTable kControllerEnclosureTopics{
    {"all", {&kControllerEnclosure}},
    {"show", {&kControllerEnclosure}},
};

// Elements with a show and a set block: "all" prints both.
struct ElementText {
    // Printed alone for "show" and first for "all".
    Lines show;
    // Printed alone for "set" and after show for "all".
    Lines set;
};

// The table holds the addresses of text's blocks, not copies, so text must outlive it; every
// caller here passes a namespace-scope constant defined earlier in this file, which is built
// before the table.
TopicTable showAndSet(const ElementText& text) {
    return {
        {"all", {&text.show, &text.set}},
        {"show", {&text.show}},
        {"set", {&text.set}},
    };
}

// Elements of the older enclosures that have only a show block.
TopicTable showOnly(const Lines& show) {
    // Same as showAndSet with one block; show must outlive the table too.
    return {
        {"all", {&show}},
        {"show", {&show}},
    };
}

const ElementText kSlot{
    {
        "  /ex/slotx show                                           ",
        "  /ex/slotx show identify                         (Tenor B/C only)",
    },
    {
        "  /ex/slotx set identify=on|off                (Tenor B/C/B only)",
    },
};
const ElementText kControllerSlot{
    {
        "  /cx/ex/slotx show                                           ",
        "  /cx/ex/slotx show identify                       (Tenor D only)",
    },
    {
        "  /cx/ex/slotx set identify=on|off            (Tenor B/C/B only)",
    },
};
const ElementText kFan{
    {
        "  /cx/ex/fanx show",
        "  /cx/ex/fanx show identify",
    },
    {
        "  /cx/ex/fanx set identify=<on|off>",
        "  /cx/ex/fanx set speed=<0|1|2|3|4|5|6|7>",
        "",
        "  Note: Fan speed 0 = off; Fan speed 7 = highest.",
    },
};
const ElementText kPowerSupply{
    {
        "  /cx/ex/pwsx show",
        "  /cx/ex/pwsx show identify",
    },
    {
        "  /cx/ex/pwsx set identify=<on|off>",
    },
};
const ElementText kTemp{
    {
        "  /cx/ex/tempx show",
        "  /cx/ex/tempx show identify",
    },
    {
        "  /cx/ex/tempx set identify",
    },
};
// The older enclosures' fan has only a show line, so its table has no "set" row.
const Lines kTenorFanShow{
    "  /ex/fanx show",
};
const Lines kTenorTempShow{
    "  /ex/tempx show",
};

// Each of these four tables prints show then set for "all".
const TopicTable kSlotTopics = showAndSet(kSlot);
const TopicTable kControllerSlotTopics = showAndSet(kControllerSlot);
const TopicTable kFanTopics = showAndSet(kFan);
const TopicTable kPowerSupplyTopics = showAndSet(kPowerSupply);
// A sensor's set block is printed only on request.
const TopicTable kTempTopics{
    {"all", {&kTemp.show}},
    {"show", {&kTemp.show}},
    {"set", {&kTemp.set}},
};
// Sub-topic "set" finds no row in these two tables, unlike the /cx/ex elements above.
const TopicTable kTenorFanTopics = showOnly(kTenorFanShow);
const TopicTable kTenorTempTopics = showOnly(kTenorTempShow);

// Alarms: one group for each kind of enclosure, each with its heading.
const Lines kAlarmAll{
    "For Tenor C w/ EMU or SAF-TE support:",
    "  /ex/almx show",
    "  /ex/almx set alarm=<mute|unmute|off>",
};
const Lines kControllerAlarmAll{
    "For Tenor D and Tenor C with SES support:",
    "  /cx/ex/almx show",
    "  /cx/ex/almx set alarm=<mute|unmute|off>",
};
const Lines kAlarmShow{
    "For Tenor C w/ EMU or SAF-TE support:",
    "  /ex/almx show",
};
const Lines kControllerAlarmShow{
    "For Tenor D and Tenor C with SES support:",
    "  /cx/ex/almx show",
};
const Lines kAlarmSet{
    "For Tenor C w/ EMU or SAF-TE support:",
    "  /ex/almx set alarm=<mute|unmute|off>",
};
const Lines kControllerAlarmSet{
    "For Tenor D and Tenor C with SES support:",
    "  /cx/ex/almx set alarm=<mute|unmute|off>",
};

// Only the "/cx/ex/almx" row of kTopics reaches this table, yet each sub-topic prints both the /ex
// and the /cx/ex group, each under its own heading line; "all" takes the combined show-and-set
// groups.
const TopicTable kAlarmTopics{
    {"all", {&kAlarmAll, &kControllerAlarmAll}},
    {"show", {&kAlarmShow, &kControllerAlarmShow}},
    {"set", {&kAlarmSet, &kControllerAlarmSet}},
};

}  // namespace

// Each printer below is reached from a SubTopics row of printHelp, so every remaining word of the
// line becomes a sub-topic of the same printer.
void Help::helpEnclosure(const std::string& sub) {
    printSubTopic(kEnclosureTopics, sub);
}

void Help::helpControllerEnclosure(const std::string& sub) {
    printSubTopic(kControllerEnclosureTopics, sub);
}

void Help::helpSlot(const std::string& sub) {
    printSubTopic(kSlotTopics, sub);
}

void Help::helpControllerSlot(const std::string& sub) {
    printSubTopic(kControllerSlotTopics, sub);
}

void Help::helpFan(const std::string& sub) {
    printSubTopic(kFanTopics, sub);
}

// Serves /ex/fanx; /cx/ex/fanx goes to helpFan.
void Help::helpTenorFan(const std::string& sub) {
    printSubTopic(kTenorFanTopics, sub);
}

// Unlike helpFan, "all" here prints only the show block; the set line needs "help /cx/ex/tempx
// set".
void Help::helpTemp(const std::string& sub) {
    printSubTopic(kTempTopics, sub);
}

void Help::helpTenorTemp(const std::string& sub) {
    printSubTopic(kTenorTempTopics, sub);
}

void Help::helpPowerSupply(const std::string& sub) {
    printSubTopic(kPowerSupplyTopics, sub);
}

// "help /cx/ex/almx show set" prints the two show groups and then the two set groups.
void Help::helpAlarm(const std::string& sub) {
    printSubTopic(kAlarmTopics, sub);
}
