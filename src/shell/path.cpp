// Resolving an object path (/c0/u1, //host/c0/e0/slot3, /e1/fan0, ...) to
// the object it names.
#include <vector>

#include "errors/vx_exception.h"
#include "objects/bbu/bbu.h"
#include "objects/port/phy.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "registry/controller_mgr.h"
#include "shell/shell.h"

namespace {

bool startsWith(const std::string& word, const char* prefix) {
    return word.rfind(prefix, 0) == 0;
}

struct ElementWord {
    const char* marker;
    ElementKind kind;
    CliError missingCode;
};

// Element kinds by the text their word contains, tested in this order.
// Enclosures hold no doors, so a door word always ends in "not found".
const ElementWord kElementWords[] = {
    {"slot", ElementKind::Slot, CliError::NoSuchSlot},
    {"slt", ElementKind::Slot, CliError::NoSuchSlot},
    {"fan", ElementKind::Fan, CliError::NoSuchFan},
    {"temp", ElementKind::TempSensor, CliError::NoSuchTempSensor},
    {"pwrs", ElementKind::PowerSupply, CliError::NoSuchPowerSupply},
    {"alm", ElementKind::Alarm, CliError::NoSuchDevice},
    {"door", ElementKind::Door, CliError::NoSuchDevice},
};

// The element kind a word names; null (a syntax error) when none. The short
// slot form "slt" is known only below a controller's enclosures.
const ElementWord* elementKindOf(const std::string& word, bool underController) {
    for (const ElementWord& e : kElementWords) {
        if (!underController && std::string(e.marker) == "slt") continue;
        if (word.find(e.marker) != std::string::npos) return &e;
    }
    return nullptr;
}

Object& element(const Enclosure& enclosure, const ElementWord& kind, const std::string& name) {
    Object* found = enclosure.findElement(kind.kind, name);
    if (found == nullptr) throwCode(kind.missingCode);
    return *found;
}

template <typename T>
T& found(T* object, CliError missingCode) {
    if (object == nullptr) throwCode(missingCode);
    return *object;
}

// The path below a controller: /cW/X[/Y].
Object& underController(ControllerMgr& registry, const std::string& w,
                        const std::vector<std::string>& rest) {
    const std::string& x = rest[0];
    bool more = rest.size() > 1;
    // Every shape check comes before a lookup, so a malformed tail is a
    // syntax error even when the controller does not exist.
    if (startsWith(x, "u")) {
        if (more) throwCode(CliError::Syntax);
        return found(registry.findController(w).findUnit(x), CliError::NoSuchUnit);
    }
    if (startsWith(x, "phy")) {
        if (more) throwCode(CliError::Syntax);
        return found(registry.findController(w).findPhy(x), CliError::BadPhy);
    }
    if (startsWith(x, "e")) {
        if (!more) return found(registry.findController(w).findEnclosure(x), CliError::NoSuchEnclosure);
        const ElementWord* kind = elementKindOf(rest[1], true);
        if (kind == nullptr || rest.size() > 2) throwCode(CliError::Syntax);
        Enclosure& enclosure = found(registry.findController(w).findEnclosure(x), CliError::NoSuchEnclosure);
        return element(enclosure, *kind, rest[1]);
    }
    if (startsWith(x, "p")) {
        if (more) throwCode(CliError::Syntax);
        return found(registry.findController(w).findPort(x), CliError::BadPort);
    }
    if (x == "bbu") return found(registry.findController(w).bbu(), CliError::BadBbu);
    throwCode(CliError::Syntax);
}

}  // namespace

Object& resolvePath(Shell& shell, ControllerMgr& registry, const std::string& path) {
    std::string spaced = path;
    Console::blankOut(spaced, '/');
    std::istringstream in(spaced);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) throwCode(CliError::ShellCommandSyntax);

    size_t next = 0;
    if (startsWith(path, "//")) {
        std::string host = words[next++];
        std::string shortName = shell.hostName(false), longName = shell.hostName(true);
        foldWord(host);
        foldWord(shortName);
        foldWord(longName);
        if (host != shortName && host != longName) throwCode(CliError::NoRemoteServices);
        if (next == words.size()) return shell;
    }
    const std::string& w = words[next++];
    std::vector<std::string> rest(words.begin() + next, words.end());
    if (startsWith(w, "c")) {
        if (rest.empty()) return registry.findController(w);
        return underController(registry, w, rest);
    }
    if (startsWith(w, "e")) {
        if (rest.empty()) return registry.findTenorEnclosure(w);
        const ElementWord* kind = elementKindOf(rest[0], false);
        if (kind == nullptr || rest.size() > 1) throwCode(CliError::Syntax);
        return element(registry.findTenorEnclosure(w), *kind, rest[0]);
    }
    throwCode(CliError::Syntax);
}
