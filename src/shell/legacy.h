// The older flat command syntax: the command word first, then bare
// controller, unit and port names (c0, u1, p3).
#pragma once

#include <sstream>
#include <string>
#include <vector>

class ControllerMgr;

// "info", "alarms", "maint" and "sched": recognised in both input styles.
bool isLegacyCommand(const std::string& word);
void runLegacyCommand(ControllerMgr& registry, const std::string& word, std::istringstream& words);

// The flat action words of the old input style ("show", "set", ...);
// throws BadShellCommand for any other word.
void runFlatWord(ControllerMgr& registry, const std::string& word, std::istringstream& words);

// The words of the older syntax's tables, for the completion and the
// manual's check: the commands both input styles take ("info", ...), the
// flat words of the old input style ("show", "deleteunit", ...), the
// sub-commands of "maint" and the kinds of "sched".
std::vector<std::string> legacyCommandWords();
std::vector<std::string> flatCommandWords();
std::vector<std::string> maintWords();
std::vector<std::string> scheduleKindWords();

// The flat set command ("set rebuild c0 3", "set cache c0 u1 on", ...).
void flatSet(ControllerMgr& registry, std::istringstream& words);
