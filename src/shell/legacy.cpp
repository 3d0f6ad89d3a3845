// The older flat command syntax: info, maint, alarms and sched with bare names.
#include "shell/legacy.h"

#include <set>

#include "errors/vx_exception.h"
#include "registry/controller_mgr.h"
#include "registry/system_commands.h"
#include "console/console.h"
#include "help/help.h"

namespace {

std::string nextWord(std::istringstream& words) {
    std::string word;
    words >> word;
    return word;
}

Controller& nextController(ControllerMgr& registry, std::istringstream& words) {
    return registry.findController(nextWord(words));
}

// "rescan [c<c> ...] [noscan]": the named controllers in name order, or all.
void selectiveRescan(ControllerMgr& registry, std::istringstream& words) {
    std::set<std::string> names;
    bool scanDrives = true;
    std::string word;
    while (words >> word) {
        foldWord(word);
        if (word[0] == 'c')
            names.insert(word);
        else if (word == "noscan")
            scanDrives = false;
        else
            throwCode(16);
    }
    if (names.empty()) {
        for (auto& [name, c] : registry.controllers()) c->rescan(scanDrives);
        return;
    }
    for (const auto& name : names) registry.findController(name).rescan(scanDrives);
}

void info(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        printSummary(registry);
    } else if (word[0] == 'c') {
        registry.findController(word).infoCommand(words);
    } else if (word == "?" || word == "help") {
        console().help().helpInfo();
    } else {
        throwCode(12);
    }
}

void alarms(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (words >> word) throwCode(15);
    for (auto& [name, c] : registry.controllers()) c->showAlarms();
}

void sched(ControllerMgr& registry, std::istringstream& words) {
    std::string kind = nextWord(words);
    if (kind != "rebuild" && kind != "verify" && kind != "selftest") throwCode(17);
    Controller& c = nextController(registry, words);
    if (kind == "rebuild")
        c.rebuildScheduleCommand(words);
    else if (kind == "verify")
        c.verifyScheduleCommand(words);
    else
        c.selftestScheduleCommand(words);
}

// The actions "maint" and the flat words share, by their word; false when
// the word is none of them.
bool controllerAction(ControllerMgr& registry, const std::string& action, std::istringstream& words) {
    if (action == "remove" || action == "export") {
        nextController(registry, words).removeCommand(words);
    } else if (action == "deleteunit") {
        nextController(registry, words).deleteUnitCommand(words);
    } else if (action == "createunit") {
        nextController(registry, words).createUnitLegacy(words);
    } else if (action == "mediascan") {
        nextController(registry, words).mediaScanCommand(words);
    } else if (action == "rebuild" || action == "verify") {
        Controller& c = nextController(registry, words);
        std::string unit = nextWord(words);
        if (action == "rebuild")
            c.rebuildUnitLegacy(unit, words);
        else
            c.verifyUnitLegacy(unit, words);
    } else {
        return false;
    }
    return true;
}

void maint(ControllerMgr& registry, std::istringstream& words) {
    std::string action = nextWord(words);
    if (action == "rescan") {
        selectiveRescan(registry, words);
        console().out() << "\n";
    } else if (action == "flush") {
        nextController(registry, words).flush(words);
    } else if (action == "commit" || action == "shutdown") {
        nextController(registry, words).commit();
    } else if (action == "?" || action == "help") {
        console().help().helpMaint();
    } else if (!controllerAction(registry, action, words)) {
        throwCode(16);
    }
}

bool mentionsHelp(std::istringstream& words) {
    std::istringstream copy(words.str());
    std::string word;
    while (copy >> word)
        if (word == "help" || word == "?") return true;
    return false;
}

// "on" or "off" as the last word of a set command; code 14 otherwise.
bool onOffValue(std::istringstream& words) {
    std::string value = nextWord(words);
    if (value != "on" && value != "off") throwCode(14);
    if (!nextWord(words).empty()) throwCode(14);
    return value == "on";
}

// The older unit policy settings, with their progress sentence.
void setUnitPolicy(Controller& c, std::istringstream& words, const char* sentence,
                   void (Controller::*set)(const std::string&, bool)) {
    if (c.family() == 3) throwCode(24);
    std::string unit = nextWord(words);
    bool on = onOffValue(words);
    std::ostream& out = console().out();
    out << sentence << c.name() << "/" << unit << " to " << (on ? "on" : "off") << " ... "
        << std::flush;
    try {
        (c.*set)(unit, on);
    } catch (const VX_Exception&) {
        out << "Failed.\n";
        throw;
    }
    out << "Done.\n";
}

}  // namespace

bool isLegacyCommand(const std::string& word) {
    return word == "info" || word == "alarms" || word == "maint" || word == "sched";
}

void runLegacyCommand(ControllerMgr& registry, const std::string& word, std::istringstream& words) {
    if (word == "info")
        info(registry, words);
    else if (word == "alarms")
        alarms(registry, words);
    else if (word == "maint")
        maint(registry, words);
    else
        sched(registry, words);
}

void flatSet(ControllerMgr& registry, std::istringstream& words) {
    std::string sub = nextWord(words);
    if (sub == "?") {
        console().help().helpSet();
        return;
    }
    std::string controller = nextWord(words);
    if (words.eof() || (words >> std::ws).eof()) throwCode(14);
    if (sub == "rebuild") {
        registry.findController(controller).setRebuildRateLegacy(words);
    } else if (sub == "verify") {
        registry.findController(controller).setVerifyRateLegacy(words);
    } else if (sub == "cache") {
        std::string unit = nextWord(words);
        bool on = onOffValue(words);
        Controller& c = registry.findController(controller);
        try {
            c.setUnitWriteCache(unit, on);
        } catch (const VX_Exception&) {
            console().out() << "Failed.\n";
            throw;
        }
    } else if (sub == "autoverify") {
        setUnitPolicy(registry.findController(controller), words, "Setting AutoVerify Policy on /",
                      &Controller::setUnitAutoVerify);
    } else if (sub == "overwriteecc") {
        setUnitPolicy(registry.findController(controller), words,
                      "Setting Overwrite ECC Policy on /", &Controller::setUnitOverwriteEcc);
    } else {
        throwCode(14);
    }
}

void runFlatWord(ControllerMgr& registry, const std::string& word, std::istringstream& words) {
    std::ostream& out = console().out();
    if (word == "show") {
        showSystem(registry, words);
    } else if (word == "set") {
        flatSet(registry, words);
        out << "\n";
    } else if (word == "update") {
        updateAll(registry, words);
        out << "\n";
    } else if (word == "rescan") {
        selectiveRescan(registry, words);
        out << "\n";
    } else if (word == "commit" || word == "shutdown" || word == "flush") {
        bool commit = word != "flush";
        if (mentionsHelp(words)) {
            std::istringstream help("help");
            commit ? commitAll(registry, help) : flushAll(registry, help);
            return;
        }
        std::string name = nextWord(words);
        if (name.empty()) {
            std::istringstream none;
            commit ? commitAll(registry, none) : flushAll(registry, none);
        } else if (commit) {
            registry.findController(name).commit();
        } else {
            registry.findController(name).flush(words);
        }
    } else if (!controllerAction(registry, word, words)) {
        throwCode(41);
    }
}
