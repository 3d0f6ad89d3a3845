// The abstract root of every addressable thing: the shell, controllers,
// units, ports, phys, the battery backup unit, enclosures and their elements.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class Object {
public:
    virtual ~Object() = default;
    // Reads the action word and attributes from `words`, positioned just
    // after the path word, and runs them. Failures are thrown as VX_Exception.
    virtual void command(std::istringstream& words) = 0;
};

// The words of an action table (word, handler), in the table's order: what
// each object's actionWords() offers the completion and the manual's check.
template <typename Handler, std::size_t N>
std::vector<std::string> wordsOf(const std::pair<const char*, Handler> (&table)[N]) {
    std::vector<std::string> words;
    for (const auto& row : table) words.push_back(row.first);
    return words;
}
