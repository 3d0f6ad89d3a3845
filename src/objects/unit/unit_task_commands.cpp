// The unit's start, stop, pause and resume commands: which task they name
// and what else the command line holds.
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The words of a task command: the task word, whether help was asked for,
// and every other word in order.
struct TaskLine {
    std::string task;
    bool help = false;
    std::vector<std::string> rest;
};

// Reads the words after the command word. `tasks` lists the task words
// the command knows; no word at all, or a second task word, is the
// command's syntax error `code`. Help ends the reading.
TaskLine readTaskLine(std::istringstream& words, const std::vector<std::string>& tasks, CliError code) {
    TaskLine line;
    if (!Console::wordsLeft(words)) throwCode(code);
    for (std::string word; words >> word;) {
        if (Console::isHelpWord(word)) {
            line.help = true;
            break;
        }
        bool isTask = false;
        for (const std::string& task : tasks) isTask = isTask || word == task;
        if (!isTask) {
            line.rest.push_back(word);
            continue;
        }
        if (!line.task.empty()) throwCode(code);
        line.task = word;
    }
    return line;
}

}  // namespace

void LogicalDisk::startCommand(std::istringstream& words) {
    TaskLine line = readTaskLine(words, {"rebuild", "verify"}, CliError::BadStart);
    if (line.help) return console().help().helpUnitBlock("start", "all");
    if (line.task == "rebuild") return startRebuildWords(line.rest);
    // Help never reaches the task's own words: reading stopped at it.
    if (line.task != "verify" || !line.rest.empty()) throwCode(CliError::BadStart);
    startVerify();
}

void LogicalDisk::stopCommand(std::istringstream& words) {
    TaskLine line = readTaskLine(words, {"verify"}, CliError::BadStop);
    if (line.help) return console().help().helpUnitBlock("stop", "all");
    if (line.task != "verify" || !line.rest.empty()) throwCode(CliError::BadStop);
    stopVerify();
}

void LogicalDisk::pauseCommand(std::istringstream& words) {
    TaskLine line = readTaskLine(words, {"rebuild"}, CliError::BadPause);
    if (line.help) return console().help().helpUnitBlock("pause", "all");
    if (line.task != "rebuild" || !line.rest.empty()) throwCode(CliError::BadPause);
    pauseRebuild();
}

void LogicalDisk::resumeCommand(std::istringstream& words) {
    TaskLine line = readTaskLine(words, {"rebuild"}, CliError::BadResume);
    if (line.help) return console().help().helpUnitBlock("resume", "all");
    if (line.task != "rebuild" || !line.rest.empty()) throwCode(CliError::BadResume);
    resumeRebuild();
}
