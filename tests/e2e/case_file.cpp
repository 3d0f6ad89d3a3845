// Parsing an end-to-end case file into what to run and what to expect.
#include "case_file.h"

#include <sstream>
#include <stdexcept>

namespace {

// Callers check the prefix with rfind(prefix, 0) first. Leading blanks are dropped but trailing
// ones are kept, so "arg:  two words" gives "two words" and a bare "arg:" gives "".
std::string afterPrefix(const std::string& line, const std::string& prefix) {
    std::string rest = line.substr(prefix.size());
    size_t start = rest.find_first_not_of(' ');
    return start == std::string::npos ? "" : rest.substr(start);
}

}  // namespace

// A "--- " line opens a section, and every later line, blank or "#" ones included, is added to it
// with a "\n" until the next "--- " line. Header lines are read only before the first section or
// after "--- status", which leaves no section open.
CaseFile parseCaseFile(const std::string& name, const std::string& text) {
    CaseFile c;
    c.name = name;
    std::istringstream in(text);
    std::string line;
    std::string* section = nullptr;
    bool dropEol = false;
    int lineNumber = 0;
    // Drops only the last line end of a section marked noeol, so "ok\n" becomes "ok".
    auto closeSection = [&] {
        if (section && dropEol && !section->empty() && section->back() == '\n') section->pop_back();
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.rfind("--- ", 0) == 0) {
            closeSection();
            std::istringstream words(line.substr(4));
            std::string kind, value, flag;
            // "noeol" counts whether it comes as the value ("--- stdout noeol") or after a name
            // ("--- file a.txt noeol").
            words >> kind >> value >> flag;
            dropEol = value == "noeol" || flag == "noeol";
            // Repeating stdin, stdout, stderr, file, made or link appends to the same text, while
            // a second output or log section starts again from empty through `emplace`.
            if (kind == "stdin") section = &c.stdinText;
            else if (kind == "stdout") section = &c.stdoutText;
            else if (kind == "stderr") section = &c.stderrText;
            else if (kind == "output") section = &c.outputText.emplace();
            else if (kind == "file") section = &c.files[value];
            else if (kind == "made") section = &c.madeFiles[value];
            else if (kind == "link") section = &c.links[value];
            else if (kind == "log") section = &c.logText.emplace();
            else if (kind == "status") { c.status = std::stoi(value); section = nullptr; }
            else throw std::runtime_error(name + ":" + std::to_string(lineNumber) + ": unknown section");
            continue;
        }
        if (section) {
            *section += line + "\n";
        } else if (line.empty() || line[0] == '#') {
            continue;
        } else if (line.rfind("args:", 0) == 0) {
            std::istringstream words(afterPrefix(line, "args:"));
            // A bare "args:" adds no argument; each blank-separated word becomes one argument.
            for (std::string w; words >> w;) c.args.push_back(w);
        } else if (line.rfind("arg:", 0) == 0) {
            c.args.push_back(afterPrefix(line, "arg:"));
        } else if (line.rfind("env:", 0) == 0) {
            c.env.push_back(afterPrefix(line, "env:"));
        } else if (line.rfind("program:", 0) == 0) {
            c.program = afterPrefix(line, "program:");
        } else if (line.rfind("before:", 0) == 0) {
            std::istringstream words(afterPrefix(line, "before:"));
            std::vector<std::string> command;
            for (std::string w; words >> w;) command.push_back(w);
            // A "before:" line without words adds no command.
            if (!command.empty()) c.before.push_back(command);
        } else if (line.rfind("windows:", 0) == 0) {
            c.notOnWindows = afterPrefix(line, "windows:");
            if (c.notOnWindows.empty())
                throw std::runtime_error(name + ":" + std::to_string(lineNumber) + ": windows: needs its reason");
        } else if (line.rfind("closed:", 0) == 0) {
            std::istringstream words(afterPrefix(line, "closed:"));
            // Reading stops quietly at the first word that is not a number. Each number must be 0,
            // 1 or 2.
            for (int fd; words >> fd;) {
                if (fd < 0 || fd > 2)
                    throw std::runtime_error(name + ":" + std::to_string(lineNumber) + ": closed: takes 0, 1 or 2");
                c.closed.push_back(fd);
            }
        } else if (line.rfind("user:", 0) == 0) {
            c.user = afterPrefix(line, "user:");
        } else {
            throw std::runtime_error(name + ":" + std::to_string(lineNumber) + ": unknown header line");
        }
    }
    // Closes the last section at the end of the text, since no "--- " line follows it.
    closeSection();
    return c;
}
