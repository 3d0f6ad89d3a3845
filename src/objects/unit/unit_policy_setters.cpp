// The unit settings as the set command runs them: check the value, print
// the progress line, change the setting, and finish the line.
#include <algorithm>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_label.h"
#include "text/printable_text.h"
#include "objects/unit/unit_settings.h"
#include "objects/unit/unit_values.h"
#include "console/console.h"

namespace {

constexpr size_t kMaxName = 20;

bool isOnOff(const std::string& value) {
    return value_words::kOnOff.has(value);
}

// Prints `lead`, runs `change`, and finishes the line with "Done." or, when
// the change throws, "Failed." before the error travels on.
template <typename F>
void withProgress(const std::string& lead, F change) {
    // Only a VX_Exception prints Failed.; any other exception leaves the line unfinished. The
    // flush makes the lead visible before a slow change runs.
    std::ostream& out = console().out();
    out << lead << std::flush;
    try {
        change();
    } catch (const VX_Exception&) {
        out << "Failed.\n";
        throw;
    }
    out << "Done.\n";
}

// Example: lead("Naming unit ", unit, " to [", "db") gives "Naming unit " followed by the unit's
// pathText and then " to [db] ... ".
std::string lead(const char* what, LogicalDisk& unit, const char* to, const std::string& value) {
    return std::string(what) + unit.pathText() + to + value + "] ... ";
}

}  // namespace

void setAutoVerifyPolicy(LogicalDisk& unit, const std::string& value) {
    // The word is checked before anything is printed, so a refused value leaves no progress line;
    // any accepted word other than exactly on passes false.
    if (!isOnOff(value)) throwCode(CliError::BadUnitSetAutoverify);
    withProgress(lead("Setting Auto-Verify Policy on ", unit, " to [", value),
                 [&] { unit.setAutoVerify(value == "on"); });
}

void setIgnoreEccPolicy(LogicalDisk& unit, const std::string& value) {
    if (!isOnOff(value)) throwCode(CliError::BadUnitSetIgnoreEcc);
    withProgress(lead("Setting Ignore ECC Policy on ", unit, " to [", value),
                 [&] { unit.setIgnoreEcc(value == "on"); });
}

void setQueuingPolicy(LogicalDisk& unit, const std::string& value) {
    if (!isOnOff(value)) throwCode(CliError::BadUnitSetQpolicy);
    withProgress(lead("Setting Command Queuing Policy for unit ", unit, " to [", value),
                 [&] { applyQueuing(unit, value); });
}

void setDurasafePolicy(LogicalDisk& unit, const std::string& value, SetMode mode) {
    if (!unit_values::kDurasafe.has(value)) throwCode(CliError::BadUnitSetDurasafe);
    // Both spellings ask first, and only in Confirm mode; declining returns quietly, with no
    // progress line and no error.
    if ((value == "perform" || value == "performance") && mode == SetMode::Confirm) {
        std::string warning = "Warning: Unit " + unit.pathText() + " durasafe policy is set to Performance" +
                              " which may cause data loss in the event of power failure.";
        if (!console().confirm(warning)) return;
    }
    withProgress(lead("Setting Command Durasafe Policy for unit ", unit, " to [", value),
                 [&] { unit.setDurasafe(value); });
}

void setIdentify(LogicalDisk& unit, const std::string& value) {
    if (!unit.controller()->family().atLeastTenorB() || !isOnOff(value)) throwCode(CliError::BadUnitSetIdentify);
    std::ostream& out = console().out();
    out << lead("Setting unit Identify on ", unit, " to [", value) << std::flush;
    // Unlike the other setters, a failed identify call prints N/A and returns normally instead of
    // throwing.
    bool ok = api_identify_unit(unit.id(), value == "on" ? 1 : 0) == 0;
    out << (ok ? "Done." : "N/A") << "\n";
}

void setWriteDpoPolicy(LogicalDisk& unit, const std::string& value) {
    // The firmware check comes before the word is mapped, so an unsupported controller reports
    // Unsupported whatever the word.
    if (!firmwareAbove35(*unit.controller())) throwCode(CliError::Unsupported);
    // The caller has checked the word.
    uint32_t policy = unit_values::kWriteDpo.choose(value, CliError::BadUnitSet);
    std::ostream& out = console().out();
    out << lead("Setting Write DPO policy on ", unit, " to [", value) << std::flush;
    if (api_set_write_dpo_policy(unit.id(), policy) != 0) throwLibraryError();
    out << "Done.\n";
}

void setUnitName(LogicalDisk& unit, const std::string& value) {
    // The name is echoed before it is checked: escaped, so that a refused
    // name cannot drive the terminal.
    withProgress(lead("Naming unit ", unit, " to [", printableText(value)), [&] {
        // These checks run inside the change, so a refused name still ends its progress line with
        // Failed.
        if (unit.controller()->family().isAlto()) throwCode(CliError::BadUnitSetName);
        checkUnitLabel(value);
        char name[kMaxName + 1] = {};
        value.copy(name, kMaxName);
        if (logged_set_unit_name(unit.id(), name) != 0) throwLibraryError();
    });
}
