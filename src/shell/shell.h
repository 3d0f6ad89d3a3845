// The one Shell of the process: the //host object, the three command modes,
// the line executor and the console every object prints through.
#pragma once

#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/object.h"
#include "help/help.h"

class ControllerMgr;
class JsonOutput;
struct JsonCommand;

class Shell : public Object, public Console {
public:
    // Reads the settings, creates the help printer and the command log and
    // learns the host name. Throws ObjectNotCreated when a part cannot be created.
    Shell(std::istream& in = std::cin, std::ostream& out = std::cout,
          std::ostream& err = std::cerr);
    ~Shell() override;

    // The three modes.
    void runInteractive();
    void runCommandFile(const std::string& path);
    void runArgumentLine(int argc, const char* const argv[]);

    // What a line asks of the session after it: go on to the next, or quit.
    enum class Next { GoOn, Quit };
    // Runs one normalised line.
    Next executeLine(std::istringstream& line);
    // Every command prints its JSON document on `json` (null: text).
    void setJsonOutput(JsonOutput* json) { json_ = json; }
    // The //host object's actions.
    void command(std::istringstream& words) override;
    // The //host object's action words, from the table `command` dispatches
    // on: the words the completion offers and the manual must name.
    static std::vector<std::string> actionWords();

    std::string promptText() const { return focusPath_ + "> "; }
    const std::string& focusPath() const { return focusPath_; }
    // The short host name, or the fully qualified one when `longName`.
    std::string hostName(bool longName) const;
    std::string hostNameText() const override { return hostName_; }
    std::string osVersionText() const override;
    const std::string& logPath() const { return logPath_; }
    ControllerMgr* controllerMgr() const { return controllerMgr_.get(); }

    // The focus command: exactly one path after "focus" or "cf".
    void setFocus(std::istringstream& words);
    // Rewrites a line against the focus (new input style only).
    std::string makeRelative(const std::string& line) const;

    // Normalises a typed or argued line and folds its words; a unit name
    // keeps its case.
    static std::string prepareLine(const std::string& raw);

private:
    std::unique_ptr<ControllerMgr> buildRegistry() const;
    // Runs one normalised line as `executeLine` does, in the JSON mode
    // when it is on; `argv` holds the command's words as given.
    Next runLine(std::istringstream& line, const std::vector<std::string>& argv);
    // The object path and action word of the line `executeLine` runs, for
    // the JSON document.
    void noteTarget(const std::string& path, const std::string& action);

    std::ostream& err_;
    std::string hostName_;
    std::unique_ptr<ControllerMgr> controllerMgr_;
    std::string focusPath_;
    std::string logPath_;
    // Owned here; reached through Console::help() like every object does.
    std::unique_ptr<Help> ownedHelp_;
    JsonOutput* json_ = nullptr;
    JsonCommand* target_ = nullptr;  // the JSON document's command while one runs
};

// Normalises a command line in place: blanks around "=" joined, runs of
// blanks collapsed, leading and trailing blanks removed.
void normalizeLine(std::string& line);

// Resolves one path word to its object, or throws the path's error code.
Object& resolvePath(Shell& shell, ControllerMgr& registry, const std::string& path);
