// The //host object's actions: the commands addressed to the whole host.
#include "errors/vx_exception.h"
#include "registry/controller_mgr.h"
#include "registry/system_commands.h"
#include "shell/legacy.h"
#include "shell/shell.h"

int Shell::command(std::istringstream& words) {
    std::string action;
    if (!(words >> action)) throwCode(CliError::ShellCommandSyntax);
    ControllerMgr& registry = *controllerMgr_;
    if (action == "show") {
        showSystem(registry, words);
    } else if (action == "flush") {
        flushAll(registry, words);
    } else if (action == "rescan") {
        rescanAll(registry, words);
    } else if (action == "commit") {
        commitAll(registry, words);
    } else if (action == "set") {
        flatSet(registry, words);
        out() << "\n";
    } else if (action == "update") {
        updateAll(registry, words);
    } else if (action == "help" || action == "?") {
        help_->helpOverview("focus");
    } else {
        throwCode(CliError::BadShellCommand);
    }
    return 0;
}
