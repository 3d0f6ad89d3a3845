// Building blocks of the help printers: joining blocks and printing them.
#include "help/help_text.h"

#include <algorithm>
#include <ostream>

#include "errors/vx_exception.h"
#include "console/console.h"

namespace help_text {

Lines join(std::initializer_list<const Lines*> parts) {
    Lines joined;
    // Copies the parts' lines in argument order; the result holds views of the same characters the
    // parts view.
    for (const Lines* part : parts) joined.insert(joined.end(), part->begin(), part->end());
    return joined;
}

void printLines(const Lines& lines) {
    std::ostream& out = console().out();
    for (std::string_view line : lines) out << line << '\n';
}

void printBlock(const Lines& lines) {
    console().out() << '\n';
    printLines(lines);
}

void printSubTopic(const TopicTable& table, std::string_view word) {
    // Matches the whole word exactly, and the first entry wins. The lookup comes before any
    // printing, so an unknown word throws with nothing written.
    auto entry = std::ranges::find(table, word, &SubTopic::word);
    if (entry == table.end()) throwCode(CliError::BadHelpArgument);
    for (const Lines* block : entry->blocks) printBlock(*block);
}

}  // namespace help_text
