// Completion words: what the line has reached (the first word, an object's
// action, a setting or creation keyword, a fixed value) and the table that
// holds the words there.
#include "shell/completion.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "console/console.h"
#include "library/host.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"
#include "objects/port/phy.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "registry/controller_mgr.h"
#include "shell/legacy.h"
#include "shell/shell.h"

namespace {

// The kinds of object a path names, read from its text alone.
enum class Kind { None, Host, Controller, Unit, Port, Phy, Bbu, Enclosure, Element };

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The path's components after the host prefix: "//h/c0/u1" and "/c0/u1"
// both give {c0, u1}; `host` tells whether the prefix was there.
std::vector<std::string> components(const std::string& path, bool& host) {
    std::string rest = path;
    host = startsWith(rest, "//");
    std::vector<std::string> parts;
    std::istringstream words(rest);
    for (std::string part; std::getline(words, part, '/');)
        if (!part.empty()) parts.push_back(part);
    if (host && !parts.empty()) parts.erase(parts.begin());
    return parts;
}

Kind kindOf(const std::string& path) {
    bool host = false;
    std::vector<std::string> parts = components(path, host);
    if (parts.empty()) return host ? Kind::Host : Kind::None;
    const std::string& first = parts[0];
    if (startsWith(first, "e")) return parts.size() == 1 ? Kind::Enclosure : Kind::Element;
    if (!startsWith(first, "c")) return Kind::None;
    if (parts.size() == 1) return Kind::Controller;
    const std::string& second = parts[1];
    if (startsWith(second, "u")) return Kind::Unit;
    if (startsWith(second, "phy")) return Kind::Phy;
    if (second == "bbu") return Kind::Bbu;
    if (startsWith(second, "e")) return parts.size() == 2 ? Kind::Enclosure : Kind::Element;
    if (startsWith(second, "p")) return Kind::Port;
    return Kind::None;
}

std::vector<std::string> actionWordsOf(Kind kind) {
    switch (kind) {
    case Kind::Host: return Shell::actionWords();
    case Kind::Controller: return Controller::actionWords();
    case Kind::Unit: return LogicalDisk::actionWords();
    case Kind::Port: return Port::actionWords();
    case Kind::Phy: return Phy::actionWords();
    case Kind::Bbu: return BBU::actionWords();
    case Kind::Enclosure: return Enclosure::actionWords();
    case Kind::Element: return EnclosureElement::actionWords();
    case Kind::None: break;
    }
    return {};
}

std::vector<std::string> withEquals(std::vector<std::string> words) {
    for (std::string& word : words) word += "=";
    return words;
}

// "KEY=" before each value: the word is completed whole, as bash sees one
// word in "key=value".
std::vector<std::string> withKey(const std::string& key, const std::vector<std::string>& values) {
    std::vector<std::string> words;
    for (const std::string& value : values) words.push_back(key + "=" + value);
    return words;
}

// The fixed values of the keyword `key` after `action`, from the table
// whose handler takes them.
std::vector<std::string> valuesAfterAction(Kind kind, const std::string& action, const std::string& key) {
    if (kind == Kind::Controller && action == "add")
        return key == "type" ? Controller::unitTypeWords() : LogicalDisk::addValues(key);
    if (action != "set") return {};
    if (kind == Kind::Controller) return Controller::setValues(key);
    if (kind == Kind::Unit) return LogicalDisk::setValues(key);
    if (kind == Kind::Port) return Port::setValues(key);
    return {};
}

// The words after `action` on an object of `kind`, when a table holds them.
std::vector<std::string> wordsAfterAction(Kind kind, const std::string& action, const std::string& current) {
    size_t equals = current.find('=');
    if (equals != std::string::npos) {
        std::string key = current.substr(0, equals);
        return withKey(key, valuesAfterAction(kind, action, key));
    }
    if (kind == Kind::Controller && action == "add") {
        std::vector<std::string> words = LogicalDisk::addWords();
        words.insert(words.begin(), "type=");
        return words;
    }
    if (action != "set") return {};
    if (kind == Kind::Controller) return withEquals(Controller::setWords());
    if (kind == Kind::Unit) return withEquals(LogicalDisk::setWords());
    if (kind == Kind::Port) return withEquals(Port::setWords());
    return {};
}

// The words that may begin a command: the host's actions (at the top focus
// every such line goes to the host), the older commands, the focus command
// and help.
std::vector<std::string> firstWords() {
    std::vector<std::string> words = Shell::actionWords();
    for (const std::string& word : legacyCommandWords()) words.push_back(word);
    for (const char* word : {"focus", "cf", "help"}) words.push_back(word);
    return words;
}

// Sends the standard error stream to `sink` while it lives: what the
// registry reports of a controller it leaves out is no candidate.
class QuietErrors {
public:
    explicit QuietErrors(std::ostream& sink) : kept_(std::cerr.rdbuf(sink.rdbuf())) {}
    ~QuietErrors() { std::cerr.rdbuf(kept_); }

private:
    std::streambuf* kept_;
};

// The battery unit's path takes commands only when a unit is fitted.
bool bbuPresent(const Controller& controller) {
    try {
        return controller.bbu() && controller.bbu()->isPresent(false);
    } catch (const VX_Exception&) {
        return false;
    }
}

void addElements(const Enclosure& enclosure, const std::string& base, std::vector<std::string>& paths) {
    paths.push_back(base);
    for (const auto& [kind, elements] : enclosure.elements())
        for (const auto& element : elements) paths.push_back(base + "/" + element.first);
}

// The paths of the objects the hardware holds now, named as the registry
// names them, so a path offered is one a command finds. Discovery reads
// and never writes; what it would print goes nowhere.
std::vector<std::string> objectPaths() {
    std::vector<std::string> paths;
    std::istringstream noInput;
    std::ostringstream discarded;
    Console quiet(noInput, discarded);
    setConsole(&quiet);
    {
        QuietErrors silence(discarded);
        try {
            ControllerMgr registry;
            for (const auto& [name, controller] : registry.controllers()) {
                std::string base = "/" + name;
                paths.push_back(base);
                for (const auto& unit : controller->units()) paths.push_back(base + "/" + unit.first);
                for (const auto& port : controller->ports()) paths.push_back(base + "/" + port.first);
                for (const auto& phy : controller->phys()) paths.push_back(base + "/" + phy.first);
                if (bbuPresent(*controller)) paths.push_back(base + "/bbu");
                for (const auto& [enclosureName, enclosure] : controller->enclosures())
                    addElements(*enclosure, base + "/" + enclosureName, paths);
            }
            for (const auto& [name, enclosure] : registry.tenorEnclosures()) addElements(*enclosure, "/" + name, paths);
        } catch (const VX_Exception&) {
            // No controller list: no path to offer.
        }
    }
    setConsole(nullptr);
    return paths;
}

// True for the words after which an object path stands.
bool takesPath(const std::vector<std::string>& before) {
    return before.empty() || (before.size() == 1 && (before[0] == "focus" || before[0] == "cf"));
}

bool isJsonOption(const std::string& word) {
    return word == "--json" || word == "-j" || word == "--json=pretty";
}

}  // namespace

std::vector<std::string> completionWords(const std::string& line) {
    std::vector<std::string> before;
    std::istringstream split(line);
    for (std::string word; split >> word;) before.push_back(word);
    std::string current;
    if (!line.empty() && line.back() != ' ' && line.back() != '\t' && !before.empty()) {
        current = before.back();
        before.pop_back();
    }
    // The JSON option stands before the command and changes no word of it.
    while (!before.empty() && isJsonOption(before.front())) before.erase(before.begin());

    std::vector<std::string> words;
    if (startsWith(current, "/") && takesPath(before)) {
        words = objectPaths();
    } else if (before.empty()) {
        words = firstWords();
    } else if (before[0] == "maint" && before.size() == 1) {
        words = maintWords();
    } else if (before[0] == "sched" && before.size() == 1) {
        words = scheduleKindWords();
    } else if (startsWith(before[0], "/")) {
        Kind kind = kindOf(before[0]);
        if (before.size() == 1) {
            words = actionWordsOf(kind);
            if (kind != Kind::None) words.push_back("help");
        } else {
            words = wordsAfterAction(kind, before[1], current);
        }
    }
    std::vector<std::string> matching;
    for (const std::string& word : words)
        if (startsWith(word, current)) matching.push_back(word);
    std::sort(matching.begin(), matching.end());
    matching.erase(std::unique(matching.begin(), matching.end()), matching.end());
    return matching;
}

int runComplete(const std::string& line, std::ostream& out) {
    if (!api_is_administrator()) return 1;
    for (const std::string& word : completionWords(line)) out << word << "\n";
    return 0;
}
