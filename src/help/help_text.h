// Building blocks of the help printers. A block is a group of lines printed
// after one empty line; a topic table maps each sub-topic word to the blocks
// it prints, in order.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace help_text {

using Lines = std::vector<std::string_view>;

// An empty block: printing it adds one empty line and nothing else.
inline const Lines kEmptyLine{};

// One block made of several parts, printed without empty lines between them.
Lines join(std::initializer_list<const Lines*> parts);

// Each line followed by a line end.
void printLines(const Lines& lines);
// An empty line, then the lines.
void printBlock(const Lines& lines);

struct SubTopic {
    std::string_view word;
    std::vector<const Lines*> blocks;
};
using TopicTable = std::vector<SubTopic>;

// Prints the blocks of `word`'s entry; BadHelpArgument when it has none.
void printSubTopic(const TopicTable& table, std::string_view word);

}  // namespace help_text
