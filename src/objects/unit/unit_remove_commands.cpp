// The unit's remove (export), del and migrate commands. The controller
// removes, deletes and migrates; the unit reads the command's words.
#include <string>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The options of remove and del.
struct RemoveOptions {
    bool makeOsAware = true;
    bool exportOnly = false;
    bool quiet = false;
    bool help = false;
};

// Reads the options; "unitonly" only where `unitOnlyAllowed`. Any other
// word is the command's syntax error `code`; help ends the reading.
RemoveOptions readRemoveOptions(std::istringstream& words, bool unitOnlyAllowed, CliError code) {
    RemoveOptions options;
    for (std::string word; words >> word;) {
        if (word == "noscan") {
            options.makeOsAware = false;
        } else if (word == "unitonly" && unitOnlyAllowed) {
            options.exportOnly = true;
        } else if (word == "quiet" || word == "q") {
            options.quiet = true;
        } else if (Console::isHelpWord(word)) {
            options.help = true;
            break;
        } else {
            throwCode(code);
        }
    }
    return options;
}

}  // namespace

// Removing and deleting end with this object gone: nothing of it may be
// touched after the controller's call.
void LogicalDisk::removeCommand(std::istringstream& words) {
    RemoveOptions options = readRemoveOptions(words, true, CliError::BadUnitExport);
    if (options.help) return console().help().helpUnitBlock("remove");
    controller_->removeUnit(name_, options.makeOsAware, options.exportOnly, options.quiet);
}

void LogicalDisk::deleteCommand(std::istringstream& words) {
    RemoveOptions options = readRemoveOptions(words, false, CliError::BadUnitDel);
    if (options.help) return console().help().helpUnitBlock("del");
    controller_->deleteUnit(name_, options.makeOsAware, options.quiet);
}

void LogicalDisk::migrateCommand(std::istringstream& words) {
    std::string type;
    std::string rest;
    for (std::string word; words >> word;) {
        if (word.find("type=") != std::string::npos) {
            type = word.substr(word.find('=') + 1);
        } else if (Console::isHelpWord(word)) {
            return console().help().helpUnitBlock("migrate");
        } else {
            rest += (rest.empty() ? "" : " ") + word;
        }
    }
    if (type.empty()) throwCode(CliError::BadUnitCommandValue);
    controller_->migrateUnit(name_, type, rest);
}
