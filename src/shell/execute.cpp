// Running one command line: help, comments and quit are answered here;
// everything else gets a fresh controller registry and is dispatched to a
// path's object, the focus command or an older flat command.
#include "errors/vx_exception.h"
#include "library/command_reads.h"
#include "registry/controller_mgr.h"
#include "console/console.h"
#include "shell/legacy.h"
#include "shell/shell.h"

namespace {

// Releases the command's registry however the command ends.
class RegistryScope {
public:
    RegistryScope(std::unique_ptr<ControllerMgr>& slot, std::unique_ptr<ControllerMgr> registry)
        : slot_(slot) {
        slot_ = std::move(registry);
    }
    ~RegistryScope() { slot_.reset(); }

private:
    std::unique_ptr<ControllerMgr>& slot_;
};

}  // namespace

int Shell::executeLine(std::istringstream& line) {
    std::string first;
    line >> first;
    if (Console::isHelpWord(first)) {
        help().printHelp(line, isInteractive() ? "focus" : "all");
        return 1;
    }
    if (first.empty() || first == "#") return 1;
    if (first == "quit" || first == "exit" || first == "q") return 0;

    // What this command reads it reads once; the next command asks the
    // controllers again.
    CommandReads reads;
    RegistryScope scope(controllerMgr_, buildRegistry());
    ControllerMgr& registry = *controllerMgr_;
    if (isLegacyCommand(first)) {
        runLegacyCommand(registry, first, line);
    } else if (first == "focus" || first == "cf") {
        setFocus(line);
    } else {
        std::istringstream words(makeRelative(line.str()));
        std::string word;
        words >> word;
        if (!word.empty() && word[0] == '/')
            resolvePath(*this, registry, word).command(words);
        else
            ::runFlatWord(registry, word, words);
    }
    out() << "\n";
    return 1;
}
