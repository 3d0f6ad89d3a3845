// The //host object's actions: the commands addressed to the whole host.
#include "errors/vx_exception.h"
#include "registry/controller_mgr.h"
#include "registry/system_commands.h"
#include "console/console.h"
#include "shell/legacy.h"
#include "shell/shell.h"

namespace {

using Handler = void (*)(ControllerMgr& registry, std::istringstream& words);
// Action words and their handlers; `command` compares each word in this order and runs the first
// one that equals the action exactly, so if a word were listed twice, its later handler would
// never run.
const std::pair<const char*, Handler> kActions[] = {
    {"show", showSystem},
    {"flush", flushAll},
    {"rescan", rescanAll},
    {"commit", commitAll},
    {"set",
     [](ControllerMgr& r, std::istringstream& w) {
         // `flatSet` gets the words left after "set", and then a line end is written on the
         // console.
         flatSet(r, w);
         console().out() << "\n";
     }},
    {"update", updateAll},
};

}  // namespace

std::vector<std::string> Shell::actionWords() {
    return wordsOf(kActions);
}

void Shell::command(std::istringstream& words) {
    std::string action;
    // A line with no action word at all is a syntax error of the shell command, not an unknown
    // command.
    if (!(words >> action)) throwCode(CliError::ShellCommandSyntax);
    // A help word prints the overview of the focus command, and any words after it are ignored.
    if (Console::isHelpWord(action)) {
        help().helpOverview("focus");
        return;
    }
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            // The handler reads its own arguments from `words`, which stand just past the action;
            // `controllerMgr_` must be set before any action runs.
            handler(*controllerMgr_, words);
            return;
        }
    }
    // Reached only when no word of the table matches, for example a misspelt "shw".
    throwCode(CliError::BadShellCommand);
}
