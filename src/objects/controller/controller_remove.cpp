// Taking units and drives out of the configuration: the controller's remove
// (or export) and deleteunit commands, and the removal and deletion of a
// unit that the unit's own commands ask for as well.
#include <cctype>
#include <memory>

#include "errors/vx_exception.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"

namespace {

bool startsWithDigitAfter(const std::string& word, char letter) {
    return word.size() > 1 && word[0] == letter && std::isdigit(static_cast<unsigned char>(word[1]));
}

bool digitsAfterFirst(const std::string& word) {
    return word.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The optional "noscan" after a unit name, and nothing after it: whether
// the operating system is told (make-OS-aware).
bool readNoscan(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) return true;
    if (word != "noscan" || Console::wordsLeft(words)) throwCode(CliError::BadMaintArgument);
    return false;
}

}  // namespace

void Controller::removeCommand(std::istringstream& words) {
    if (!Console::wordsLeft(words)) throwCode(CliError::BadMaintArgument);
    for (std::string word; words >> word;) {
        if (startsWithDigitAfter(word, 'u')) {
            if (!digitsAfterFirst(word)) throwCode(CliError::BadMaintArgument);
            removeUnit(word, readNoscan(words), false, true);
        } else if (startsWithDigitAfter(word, 'p')) {
            if (Console::wordsLeft(words)) throwCode(CliError::BadMaintArgument);
            Port* port = digitsAfterFirst(word) ? findPort(word) : nullptr;
            if (!port) throwCode(CliError::BadPort);
            port->removeDrive(true);
        } else {
            throwCode(CliError::BadMaintArgument);
        }
    }
}

void Controller::deleteUnitCommand(std::istringstream& words) {
    std::string unit;
    words >> unit;
    deleteUnit(unit, readNoscan(words), true);
}

void Controller::removeUnit(const std::string& unit, bool makeOsAware, bool exportOnly, bool confirmed) {
    LogicalDisk* found = findUnit(unit);
    if (!found) throwCode(CliError::NoSuchUnit);
    uint64_t id = found->id();
    if (!confirmed) {
        std::string warning = "Removing " + found->pathText() + " will take the unit offline.";
        // An inoperable unit may still hold data in the cache that can no
        // longer be written to it.
        if (found->statusText() == "INOPERABLE")
            warning += "\nAny unflushed cache associated with this unit will be deleted.";
        if (!console().confirm(warning)) return;
    }
    std::ostream& out = console().out();
    out << "Removing /" << name_ << "/" << unit << " ... " << std::flush;
    int aware = makeOsAware ? 1 : 0;
    if ((exportOnly ? logged_export_unit(id, aware) : logged_remove_unit(id, aware)) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    // The unit may be the object whose command called here: it goes when
    // this function returns, and its caller touches it no more.
    std::unique_ptr<LogicalDisk> gone = std::move(units_[unit]);
    units_.erase(unit);
    out << "Done.\n\n";
}

void Controller::deleteUnit(const std::string& unit, bool makeOsAware, bool confirmed) {
    if (!confirmed &&
        !console().confirm("Deleting /" + name_ + "/" + unit + " will cause the data on the unit to be permanently lost."))
        return;
    std::ostream& out = console().out();
    out << "Deleting unit c" << number_ << "/" << unit << " ..." << std::flush;
    LogicalDisk* found = findUnit(unit);
    if (!found) throwCode(CliError::NoSuchUnit);
    if (logged_delete_unit(found->id(), makeOsAware ? 1 : 0) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    std::unique_ptr<LogicalDisk> gone = std::move(units_[unit]);
    units_.erase(unit);
    out << "Done.\n\n";
}
