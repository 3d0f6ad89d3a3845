// The older flat command syntax and the legacy words, each dispatched from a table of words.
#include "shell/legacy.h"

#include <set>

#include "errors/vx_exception.h"
#include "registry/controller_mgr.h"
#include "registry/system_commands.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// Gives "" when the words have run out. Callers pass that on to findController or the handlers,
// which then decide what happens.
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
    // The set sorts the names and keeps each once: "rescan c1 c0 c1" rescans c0 and then c1, once
    // each.
    std::set<std::string> names;
    bool scanDrives = true;
    std::string word;
    while (words >> word) {
        // Every word is checked before any controller is rescanned. Names themselves are checked
        // only by findController in the loop below, so an unknown name throws after the names
        // sorted before it have been rescanned.
        foldWord(word);
        if (word[0] == 'c')
            names.insert(word);
        else if (word == "noscan")
            scanDrives = false;
        else
            throwCode(CliError::BadMaintArgument);
    }
    if (names.empty()) {
        // With no names given, every controller in the registry is rescanned, with the same noscan
        // choice.
        for (auto& [name, c] : registry.controllers()) c->rescan(scanDrives);
        return;
    }
    for (const auto& name : names) registry.findController(name).rescan(scanDrives);
}

void info(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    // With no word, the summary is printed. A word starting with 'c' goes to that controller along
    // with the rest of the line.
    if (!(words >> word)) {
        printSummary(registry);
    } else if (word[0] == 'c') {
        registry.findController(word).infoCommand(words);
    } else if (Console::isHelpWord(word)) {
        console().help().helpInfo();
    } else {
        throwCode(CliError::BadInfoArgument);
    }
}

void alarms(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    // alarms takes no words; any word throws before any controller shows its alarms.
    if (words >> word) throwCode(CliError::BadAlarmsArgument);
    for (auto& [name, c] : registry.controllers()) c->showAlarms();
}

// A command word and what it does; `words` holds what follows the word.
using Handler = void (*)(ControllerMgr& registry, std::istringstream& words);
// The handlers in the tables are lambdas without captures, which convert to the Handler function
// pointer.
struct WordRow {
    const char* word;
    Handler handler;
};

// The row of `word` in `rows`; null when none has it.
template <size_t N>
const WordRow* rowOf(const WordRow (&rows)[N], const std::string& word) {
    // A linear search with an exact compare: the first row whose word equals `word` wins.
    for (const WordRow& row : rows)
        if (word == row.word) return &row;
    return nullptr;
}

// The schedule kinds, each handled by the controller named next.
using ScheduleHandler = void (Controller::*)(std::istringstream&);
// The controller is named after the kind: "sched verify c0 ..." calls verifyScheduleCommand on c0
// with the words that follow.
const std::pair<const char*, ScheduleHandler> kScheduleKinds[] = {
    {"rebuild", &Controller::rebuildScheduleCommand},
    {"verify", &Controller::verifyScheduleCommand},
    {"selftest", &Controller::selftestScheduleCommand},
};

void sched(ControllerMgr& registry, std::istringstream& words) {
    std::string kind = nextWord(words);
    // An unknown kind, or no kind at all, ends in BadSchedArgument without reading a controller
    // name.
    for (const auto& [word, handler] : kScheduleKinds) {
        if (kind == word) {
            (nextController(registry, words).*handler)(words);
            return;
        }
    }
    throwCode(CliError::BadSchedArgument);
}

void rebuildOrVerify(ControllerMgr& registry, std::istringstream& words, bool rebuild) {
    // The controller comes first, then the unit: "rebuild c0 u1 ..." passes "u1" and the remaining
    // words to the controller.
    Controller& c = nextController(registry, words);
    std::string unit = nextWord(words);
    if (rebuild)
        c.rebuildUnitLegacy(unit, words);
    else
        c.verifyUnitLegacy(unit, words);
}

// The actions "maint" and the flat words share: each works on the
// controller named next.
const WordRow kControllerActions[] = {
    {"remove", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).removeCommand(w); }},
    {"export", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).removeCommand(w); }},
    {"deleteunit", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).deleteUnitCommand(w); }},
    {"createunit", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).createUnitLegacy(w); }},
    {"mediascan", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).mediaScanCommand(w); }},
    {"rebuild", [](ControllerMgr& r, std::istringstream& w) { rebuildOrVerify(r, w, true); }},
    {"verify", [](ControllerMgr& r, std::istringstream& w) { rebuildOrVerify(r, w, false); }},
};

// The actions of "maint" of its own.
const WordRow kMaintActions[] = {
    {"rescan",
     [](ControllerMgr& r, std::istringstream& w) {
         // The rescan's output ends with a blank line.
         selectiveRescan(r, w);
         console().out() << "\n";
     }},
    {"flush", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).flush(w); }},
    {"commit", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).commit(); }},
    {"shutdown", [](ControllerMgr& r, std::istringstream& w) { nextController(r, w).commit(); }},
};

void maint(ControllerMgr& registry, std::istringstream& words) {
    std::string action = nextWord(words);
    // A help word is answered before any table is searched.
    if (Console::isHelpWord(action)) {
        console().help().helpMaint();
        return;
    }
    // kMaintActions is searched first, so it decides any word that both tables hold.
    const WordRow* row = rowOf(kMaintActions, action);
    if (row == nullptr) row = rowOf(kControllerActions, action);
    if (row == nullptr) throwCode(CliError::BadMaintArgument);
    row->handler(registry, words);
}

bool mentionsHelp(std::istringstream& words) {
    // Searches a copy of the whole buffer, so the caller's read position stays where it was. Words
    // already read are searched too.
    std::istringstream copy(words.str());
    std::string word;
    while (copy >> word)
        if (Console::isHelpWord(word)) return true;
    return false;
}

// "on" or "off" as the last word of a set command; BadSetArgument otherwise.
bool onOffValue(std::istringstream& words) {
    // The value must be exactly "on" or "off" and must be the last word: "set cache c0 u1 on" is
    // accepted, while "… u1 on now" throws BadSetArgument.
    std::string value = nextWord(words);
    if (value != "on" && value != "off") throwCode(CliError::BadSetArgument);
    if (!nextWord(words).empty()) throwCode(CliError::BadSetArgument);
    return value == "on";
}

// The older unit policy settings, with their progress sentence.
void setUnitPolicy(Controller& c, std::istringstream& words, const char* sentence,
                   void (Controller::*set)(const std::string&, bool)) {
    // An Alto family controller is refused before any words are read.
    if (c.family().isAlto()) throwCode(CliError::BadControllerOperation);
    std::string unit = nextWord(words);
    bool on = onOffValue(words);
    std::ostream& out = console().out();
    // The sentence is flushed before the change is made, so it shows even if the call fails. With
    // "Done." or "Failed." it forms the progress sentence that the JSON mode turns into an
    // operation: "Setting AutoVerify Policy on /c0/u1 to on ... Done."
    out << sentence << c.name() << "/" << unit << " to " << (on ? "on" : "off") << " ... "
        << std::flush;
    try {
        (c.*set)(unit, on);
    } catch (const VX_Exception&) {
        // "Failed." completes the sentence, and then the error goes on to the caller.
        out << "Failed.\n";
        throw;
    }
    out << "Done.\n";
}

// The commands of the older syntax that both input styles take.
const WordRow kLegacyCommands[] = {
    {"info", info},
    {"alarms", alarms},
    {"maint", maint},
    {"sched", sched},
};

}  // namespace

bool isLegacyCommand(const std::string& word) {
    // The same table that runLegacyCommand dispatches on, so a word is recognised here exactly
    // when it can be run.
    return rowOf(kLegacyCommands, word) != nullptr;
}

void runLegacyCommand(ControllerMgr& registry, const std::string& word, std::istringstream& words) {
    const WordRow* row = rowOf(kLegacyCommands, word);
    if (row == nullptr) throwCode(CliError::BadShellCommand);
    row->handler(registry, words);
}

void flatSet(ControllerMgr& registry, std::istringstream& words) {
    std::string sub = nextWord(words);
    // Only "?" prints the set help here; other help words fall through to the checks below.
    if (sub == "?") {
        console().help().helpSet();
        return;
    }
    std::string controller = nextWord(words);
    // Something must follow the controller name: "set rebuild c0" throws BadSetArgument before
    // findController is asked. The std::ws extraction skips blanks, so trailing blanks alone also
    // count as nothing left.
    if (words.eof() || (words >> std::ws).eof()) throwCode(CliError::BadSetArgument);
    if (sub == "rebuild") {
        registry.findController(controller).setRebuildRateLegacy(words);
    } else if (sub == "verify") {
        registry.findController(controller).setVerifyRateLegacy(words);
    } else if (sub == "cache") {
        std::string unit = nextWord(words);
        bool on = onOffValue(words);
        Controller& c = registry.findController(controller);
        try {
            // On failure, only "Failed." is written before the error goes on.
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
        throwCode(CliError::BadSetArgument);
    }
}

namespace {

// "commit", "shutdown" and "flush": every controller, or the one named.
void commitOrFlush(ControllerMgr& registry, std::istringstream& words, bool commit) {
    // A help word anywhere on the line hands commitAll or flushAll a stream that holds only
    // "help".
    if (mentionsHelp(words)) {
        std::istringstream help("help");
        commit ? commitAll(registry, help) : flushAll(registry, help);
        return;
    }
    std::string name = nextWord(words);
    // With no controller named, an empty stream goes to commitAll or flushAll.
    if (name.empty()) {
        std::istringstream none;
        commit ? commitAll(registry, none) : flushAll(registry, none);
    } else if (commit) {
        registry.findController(name).commit();
    } else {
        registry.findController(name).flush(words);
    }
}

// The flat words of the old input style that are not controller actions.
const WordRow kFlatWords[] = {
    {"show", showSystem},
    {"set",
     [](ControllerMgr& r, std::istringstream& w) {
         // The set command's output ends with a blank line.
         flatSet(r, w);
         console().out() << "\n";
     }},
    {"update",
     [](ControllerMgr& r, std::istringstream& w) {
         updateAll(r, w);
         console().out() << "\n";
     }},
    {"rescan",
     [](ControllerMgr& r, std::istringstream& w) {
         selectiveRescan(r, w);
         console().out() << "\n";
     }},
    {"commit", [](ControllerMgr& r, std::istringstream& w) { commitOrFlush(r, w, true); }},
    {"shutdown", [](ControllerMgr& r, std::istringstream& w) { commitOrFlush(r, w, true); }},
    {"flush", [](ControllerMgr& r, std::istringstream& w) { commitOrFlush(r, w, false); }},
};

}  // namespace

// The words of `rows`, in order, added to `words`.
template <size_t N>
void addWords(const WordRow (&rows)[N], std::vector<std::string>& words) {
    // The words are appended in the order of the table.
    for (const WordRow& row : rows) words.push_back(row.word);
}

std::vector<std::string> legacyCommandWords() {
    std::vector<std::string> words;
    addWords(kLegacyCommands, words);
    return words;
}

// These are the two tables runFlatWord searches, in the same order, so the completion offers
// exactly the flat words that can be run.
std::vector<std::string> flatCommandWords() {
    std::vector<std::string> words;
    addWords(kFlatWords, words);
    addWords(kControllerActions, words);
    return words;
}

// These are the two tables maint searches, in the same order.
std::vector<std::string> maintWords() {
    std::vector<std::string> words;
    addWords(kMaintActions, words);
    addWords(kControllerActions, words);
    return words;
}

std::vector<std::string> scheduleKindWords() {
    return wordsOf(kScheduleKinds);
}

void runFlatWord(ControllerMgr& registry, const std::string& word, std::istringstream& words) {
    // kFlatWords is searched before kControllerActions. A word in neither table, the empty word
    // included, throws BadShellCommand.
    const WordRow* row = rowOf(kFlatWords, word);
    if (row == nullptr) row = rowOf(kControllerActions, word);
    if (row == nullptr) throwCode(CliError::BadShellCommand);
    row->handler(registry, words);
}
