// Unit creation on the controller: the add command (which also takes
// schedule slots), the older createunit command, and the unit types each
// generation can build.
#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "errors/vx_exception.h"
#include "objects/controller/controller_models.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The schedule kind a word of add names, or null for a unit word.
const char* scheduleTaskOf(const std::string& word) {
    for (const char* task : {"rebuild", "verify", "selftest"})
        if (word.find(std::string(task) + "=") != std::string::npos) return task;
    return nullptr;
}

struct TypeWord {
    const char* word;
    bool oldSeries;  // the old series builds it too
};

const TypeWord kTypeWords[] = {
    {"raid0", true},   {"raid1", true},  {"raid10", true}, {"raid5", true},      {"raid50", false},
    {"jbod", true},    {"spare", true},  {"single", false}, {"singledisk", false}, {"raid6", false},
};

// Builds the prototype of `type` and lets it create the unit; the prototype
// goes when the command ends, whether it succeeded or not.
void createUnit(Controller& controller, std::istringstream& words, const std::string& type, CreateSyntax syntax,
                bool oldSeries) {
    auto known = std::find_if(std::begin(kTypeWords), std::end(kTypeWords), [&](const TypeWord& t) {
        return type == t.word && (t.oldSeries || !oldSeries);
    });
    std::unique_ptr<LogicalDisk> prototype =
        known == std::end(kTypeWords) ? nullptr : makePrototype(type, &controller);
    if (!prototype) throwCode(CliError::BadRaidType);
    try {
        prototype->create(words, syntax);
    } catch (const VX_Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw VX_Exception(e.what());
    }
}

}  // namespace

void Controller::addCommand(std::istringstream& words) {
    std::vector<std::string> all;
    for (std::string word; words >> word;) all.push_back(word);
    if (all.empty()) throwCode(CliError::ControllerCommandSyntax);
    if (Console::isHelpWord(all.front())) {
        console().help().helpController("add");
        return;
    }
    std::string type, unitWords;
    bool scheduled = false;
    for (const std::string& word : all) {
        if (const char* task = scheduleTaskOf(word)) {
            std::string value = word.substr(word.find('=') + 1);
            addScheduleSlot(value, task, true);
            scheduled = true;
        } else if (Console::isHelpWord(word)) {
            console().help().helpController("add");
            return;
        } else if (word.find("type=") != std::string::npos) {
            type = word.substr(word.find('=') + 1);
        } else {
            unitWords += " " + word;
        }
    }
    // Schedule words alone ask for no unit.
    if (scheduled && type.empty() && unitWords.empty()) return;
    if (type.empty()) throwCode(CliError::BadAddArgument);
    std::istringstream stream(unitWords);
    addUnit(stream, type, CreateSyntax::Add);
}

void Controller::createUnitLegacy(std::istringstream& words) {
    std::string type, unitWords;
    for (std::string word; words >> word;) {
        if (Console::isHelpWord(word)) {
            console().help().helpCreateUnit();
            return;
        }
        if (word[0] == 'r')
            type = word.substr(1);
        else
            unitWords += " " + word;
    }
    if (type.empty()) throwCode(CliError::BadMaintArgument);
    std::istringstream stream(unitWords);
    addUnit(stream, type, CreateSyntax::Createunit);
}

// A generation that keeps no schedules refuses the slot like any other
// operation it lacks.
void Controller::addScheduleSlot(const std::string&, const std::string&, bool) {
    throwCode(CliError::BadControllerOperation);
}

// The old series has no schedules: add takes the word for a bad unit word.
void ControllerAlto::addScheduleSlot(const std::string&, const std::string&, bool) {
    throwCode(CliError::BadAddArgument);
}

int Controller::toLowerCase(std::string& text) const {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return static_cast<int>(text.size());
}

void ControllerAlto::addUnit(std::istringstream& words, const std::string& type, CreateSyntax syntax) {
    createUnit(*this, words, type, syntax, true);
}

void ControllerOsprey::addUnit(std::istringstream& words, const std::string& type, CreateSyntax syntax) {
    createUnit(*this, words, type, syntax, false);
}

std::vector<std::string> Controller::unitTypeWords() {
    std::vector<std::string> words;
    for (const TypeWord& type : kTypeWords) words.push_back(type.word);
    return words;
}
