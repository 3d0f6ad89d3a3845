// Running one command line: help, comments and quit are answered here;
// everything else gets a fresh controller registry and is dispatched to a
// path's object, the focus command or an older flat command.
#include <algorithm>

#include "errors/vx_exception.h"
#include "library/command_reads.h"
#include "registry/controller_mgr.h"
#include "console/console.h"
#include "shell/json_output.h"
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

void Shell::noteTarget(const std::string& path, const std::string& action) {
    if (target_ == nullptr) return;
    target_->path = path;
    target_->action = action;
}

Shell::Next Shell::runLine(std::istringstream& line, const std::vector<std::string>& argv) {
    if (json_ == nullptr) return executeLine(line);
    Next result = Next::GoOn;
    JsonCommand command;
    command.argv = argv;
    json_->run(*this, command, [&](JsonCommand& running) {
        target_ = &running;
        try {
            result = executeLine(line);
        } catch (...) {
            target_ = nullptr;
            throw;
        }
        target_ = nullptr;
    });
    return result;
}

Shell::Next Shell::executeLine(std::istringstream& line) {
    std::string first;
    line >> first;
    if (!first.empty() && first != "#") noteTarget("", first);
    if (Console::isHelpWord(first)) {
        help().printHelp(line, isInteractive() ? "focus" : "all");
        return Next::GoOn;
    }
    if (first.empty() || first == "#") return Next::GoOn;
    if (first == "quit" || first == "exit" || first == "q") return Next::Quit;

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
        if (!word.empty() && word[0] == '/') {
            // The host part of "//host/c0" is left out: "/c0", or "/" for the host.
            std::string path = word.rfind("//", 0) == 0 ? word.substr(std::min(word.find('/', 2), word.size())) : word;
            std::istringstream peek(words.str());
            std::string skipped, action;
            peek >> skipped >> action;
            noteTarget(path.empty() ? "/" : path, action);
        }
        if (!word.empty() && word[0] == '/')
            resolvePath(*this, registry, word).command(words);
        else
            ::runFlatWord(registry, word, words);
    }
    out() << "\n";
    return Next::GoOn;
}
