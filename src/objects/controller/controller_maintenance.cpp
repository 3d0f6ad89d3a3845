// Flushing the units' write caches and committing the configuration.
#include <algorithm>
#include <set>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"

namespace {

// "u0:2:5" names u0, u2 and u5; "u" and "u:" name none.
void addUnitNames(const std::string& word, std::set<std::string>& names) {
    if (word.empty() || word[0] != 'u' || word.find_first_not_of("0123456789:", 1) != std::string::npos)
        throwCode(CliError::BadMaintArgument);
    size_t start = 1;
    int count = 0;
    while (start <= word.size() && count < 128) {
        size_t end = word.find(':', start);
        std::string number = word.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!number.empty()) {
            names.insert("u" + number);
            ++count;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace

void Controller::flush(std::istringstream& words) {
    std::ostream& out = console().out();
    // Each unit's failure is reported and the others are still flushed.
    auto flushOne = [&](LogicalDisk* unit) {
        try {
            if (!unit) throwCode(CliError::NoSuchUnit);
            unit->flush();
        } catch (const VX_Exception& e) {
            out << e.messageLine();
        }
    };
    // Selection words that name no unit select nothing: only a command
    // without words flushes every unit.
    std::set<std::string> selection;
    bool selecting = false;
    for (std::string word; words >> word; selecting = true) addUnitNames(word, selection);
    if (!selecting) {
        for (const auto& [name, unit] : units_)
            if (unit->typeCode() != 13) flushOne(unit.get());
        return;
    }
    for (const std::string& name : selection) flushOne(findUnit(name));
}

void Controller::commit() {
    std::ostream& out = console().out();
    out << "Committing transactions on controller /c" << number_ << " ..." << std::flush;
    if (api_commit_controller(handle_) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n\n";
}
