// Help for the battery backup unit commands (/cx/bbu).
#include "help/help.h"

#include "help/help_text.h"

using namespace help_text;

namespace {

// The first block of "all", ahead of test, enable and disable in that order.
const Lines kShow{
    "  /cx/bbu show                                             (Tenor series)",
    "  /cx/bbu show Attribute [Attribute ...]       where Attribute is:",
    "          batinst|bootloader|cap|fw|lasttest|pcb|ready|serial|status",
    "          [temp|tempstat]|tempval|volt",
    "  /cx/bbu show all                                         (Tenor series)",
};
// Its only path is the "installbat" row; no other entry of kBbuTopics points to it.
const Lines kInstallBat{
    "  /cx/bbu installBat                                       (Tenor series)",
};
const Lines kTest{
    "  /cx/bbu test [quiet]                                     (Tenor series)",
};
const Lines kEnable{
    "  /cx/bbu enable                                           (Tenor series)",
};
const Lines kDisable{
    "  /cx/bbu disable [quiet]                                  (Tenor series)",
};

// "all" leaves out installbat.
const TopicTable kBbuTopics{
    {"all", {&kShow, &kTest, &kEnable, &kDisable}},
    {"show", {&kShow}},
    {"installbat", {&kInstallBat}},
    {"test", {&kTest}},
    {"enable", {&kEnable}},
    {"disable", {&kDisable}},
};

}  // namespace

// Called once per sub-topic word from printHelp: "help /cx/bbu test enable" prints kTest then
// kEnable, and "help /cx/bbu" alone prints the "all" blocks in the table's order.
void Help::helpBbu(const std::string& sub) {
    printSubTopic(kBbuTopics, sub);
}
