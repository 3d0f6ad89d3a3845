// The command entry of a port and the commands that change its drive:
// set identify and remove (or export).
#include "objects/port/port.h"

#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "library/api_config.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "help/help.h"

Port::Port(Controller* controller, std::string name, int number, uint64_t id)
    : controller_(controller), name_(std::move(name)), number_(number), id_(id),
      path_("/" + controller->name() + "/" + name_) {}

// The actions `command` dispatches on, by their word.
const std::pair<const char*, Port::ActionHandler> Port::kActions[] = {
    {"show", &Port::showCommand},
    {"export", &Port::removeCommand},
    {"remove", &Port::removeCommand},
    {"set", &Port::setCommand},
};

std::vector<std::string> Port::actionWords() {
    return wordsOf(kActions);
}

// "export" and "remove" share one handler. A missing word throws PortCommandSyntax, while an
// unknown word throws BadPortCommand.
void Port::command(std::istringstream& words) {
    std::string action;
    if (!(words >> action)) throwCode(CliError::PortCommandSyntax);
    if (Console::isHelpWord(action)) {
        console().help().helpPort("all");
        return;
    }
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            (this->*handler)(words);
            return;
        }
    }
    throwCode(CliError::BadPortCommand);
}

namespace {

// The only value that pmstat= and dpmstat= accept.
constexpr ValueWord kClearWords[] = {{"clear", 0}};
constexpr ValueWords kClear{kClearWords};

}  // namespace

// "identify=" is taken anywhere in the word; the statistics clears only as
// the whole word.
const Port::SetWord Port::kSetWords[] = {
    {"identify", false, &Port::setIdentify, &value_words::kOnOff},
    {"pmstat", true, &Port::clearPerfStatsWord, &kClear},
    {"dpmstat", true, &Port::clearPerfStatsWord, &kClear},
};

std::vector<std::string> Port::setWords() {
    std::vector<std::string> words;
    for (const SetWord& s : kSetWords) words.push_back(s.keyword);
    return words;
}

// An unknown keyword gives an empty list.
std::vector<std::string> Port::setValues(const std::string& keyword) {
    for (const SetWord& s : kSetWords)
        if (keyword == s.keyword) return s.values->words();
    return {};
}

void Port::setCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) throwCode(CliError::ControllerCommandSyntax);
    for (const SetWord& s : kSetWords) {
        std::string key = std::string(s.keyword) + "=";
        // Entries are tried in table order and the first match wins. "pmstat=clear" matches, but
        // "pmstat=foo" fails and reaches BadPortSet. "identify=" may appear anywhere, so
        // "xidentify=on" passes "on" to setIdentify.
        bool match = s.whole ? word.compare(0, key.size(), key) == 0 && s.values->has(word.substr(key.size()))
                             : word.find(key) != std::string::npos;
        if (match) return (this->*s.handler)(word.substr(word.find('=') + 1), words);
    }
    if (Console::isHelpWord(word)) {
        console().help().helpPort("set");
        return;
    }
    throwCode(CliError::BadPortSet);
}

void Port::clearPerfStatsWord(const std::string&, std::istringstream& words) {
    clearPerfStats(words);
}

void Port::setIdentify(const std::string& value, std::istringstream& words) {
    // Every check runs before anything is printed: family, then value, then no trailing words. A
    // failed check leaves no partial progress line.
    if (!family().atLeastTenorB()) throwCode(CliError::BadControllerPortCommand);
    if (!value_words::kOnOff.has(value)) throwCode(CliError::BadPortSetIdentify);
    std::string extra;
    if (words >> extra) throwCode(CliError::BadPortSetIdentify);
    std::ostream& out = console().out();
    out << "Setting port Identify on " << path_ << " to [" << value;
    // Only a drive in an enclosure slot has a locate indicator to switch.
    if (slotIndex() == 0xFF) {
        out << "] ... N/A\n";
        return;
    }
    // 1 switches the indicator on, 0 switches it off.
    logged_identify_port(id_, value == "on" ? 1 : 0);
    out << "] ... Done.\n";
}

void Port::removeCommand(std::istringstream& words) {
    bool quiet = false;
    // Words may come in any order. "quiet" or "q" skips the confirmation. A help word prints help
    // and returns without removing anything.
    for (std::string word; words >> word;) {
        if (word == "quiet" || word == "q") {
            quiet = true;
        } else if (Console::isHelpWord(word)) {
            console().help().helpPort("remove");
            return;
        } else {
            throwCode(CliError::BadPortRemove);
        }
    }
    removeDrive(quiet);
}

void Port::removeDrive(bool confirmed) {
    // When the user declines, the method returns silently, before any progress line is printed.
    if (!confirmed && !console().confirm("Removing " + path_ + " will take the disk offline.")) return;
    std::ostream& out = console().out();
    out << "Removing port " << path_ << " ... " << std::flush;

    // A migrating unit needs every one of its drives until it is done.
    uint64_t unitId = 0;
    uint8_t number = 0xFF;
    // The unit check runs only if both lookups succeed and the drive has a unit (number not 0xFF).
    // The unit id is rebuilt from the controller index and that number, with the other fields
    // 0xFF. A unit of type 32 is refused.
    if (api_get_drive_unit_id(id_, &unitId) == 0 &&
        api_split_unit_id(unitId, nullptr, &number, nullptr, nullptr, nullptr) == 0 && number != 0xFF) {
        uint64_t composed = 0;
        int type = -1;
        if (api_make_unit_id(controller_->index(), 0xFF, number, 0xFF, 0xFF, &composed) == 0 &&
            api_get_unit_type(composed, &type) == 0 && type == 32) {
            // "Failed." closes the progress line before the throw.
            out << "Failed.\n";
            throwCode(CliError::ExportOfMigratingDrive);
        }
    }
    if (logged_remove_drive(id_) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n\n";
}
