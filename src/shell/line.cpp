// Turning raw text into a normalised command line.
#include <sstream>
#include <string>

#include "shell/shell.h"

void normalizeLine(std::string& line) {
    if (line.empty()) return;
    std::string spaced;
    for (char c : line) {
        if (c == '=')
            spaced += " = ";
        else
            spaced += c;
    }
    // A lone "=" joins the word before it and the word after it, so that
    // "name = x" becomes the one word "name=x"; runs of blanks collapse.
    std::istringstream words(spaced);
    std::string rebuilt, word;
    while (words >> word) {
        if (word == "=") {
            std::string next;
            words >> next;
            rebuilt += "=" + next;
        } else {
            rebuilt += " " + word;
        }
    }
    size_t first = rebuilt.find_first_not_of(" \t");
    size_t last = rebuilt.find_last_not_of(" \t");
    line = first == std::string::npos ? "" : rebuilt.substr(first, last - first + 1);
}

std::string Shell::prepareLine(const std::string& raw) {
    std::string line = raw;
    normalizeLine(line);
    std::istringstream words(line);
    std::string prepared, typed;
    while (words >> typed) {
        std::string folded = typed;
        foldWord(folded);
        // A unit name keeps the case it was typed in.
        if (folded.find("name=") != std::string::npos)
            prepared += "name=" + typed.substr(typed.find('=') + 1);
        else
            prepared += folded;
        prepared += " ";
    }
    normalizeLine(prepared);
    return prepared;
}
