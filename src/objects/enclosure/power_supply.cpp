// A power supply of an SES enclosure: its row (status and state, voltage
// and current, identify), show identify and set identify.
#include <ostream>

#include "console/console.h"
#include "console/report.h"
#include "help/help.h"
#include "library/api_enclosures.h"
#include "objects/enclosure/element_words.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"

using namespace element_words;

namespace {

// One supply status code, with its status text and the state column it implies.
struct SupplyState {
    int64_t code;
    const char* status;
    const char* state;
};
const SupplyState kSupplyStates[] = {
    {0, "OK", "on"}, {1, "FAIL", "off"}, {2, "NOT-INSTALLED", "-"}, {3, "OFF", "off"}, {128, "UNKNOWN", "-"},
};

// A supply may report a voltage and a current fault at once.
std::string voltageText(uint32_t flags) {
    // Over-voltage is checked first, so with both voltage flags set the text is OVER-VOLTAGE.
    if (flags & kSupplyOverVoltage) return "OVER-VOLTAGE";
    if (flags & kSupplyUnderVoltage) return "UNDER-VOLTAGE";
    return "OK";
}
std::string currentText(uint32_t flags) {
    return (flags & kSupplyOverCurrent) ? "OVER-CURRENT" : "OK";
}

}  // namespace

void PowerSupply::command(std::istringstream& words) {
    // The badAction refusal here is NoSuchPowerSupply; it also covers any action on an enclosure
    // that is not SES.
    runCommand(words, {CliError::PowerSupplyCommandSyntax, CliError::NoSuchPowerSupply,
                              CliError::PowerSupplyCommandSyntax});
}

void PowerSupply::help(const std::string& sub) {
    console().help().helpPowerSupply(sub);
}

// Only an SES enclosure reports its power supplies.
bool PowerSupply::takesActions() const {
    return enclosure_->isSes();
}

bool PowerSupply::showWord(const std::string& word) {
    if (word != "identify") return false;
    std::string identify = identifyText();
    Shown(facts()).cell(label() + " Identify status = " + identify + "\n", "identify", identifyFact(identify));
    return true;
}

bool PowerSupply::setWord(const std::string& word) {
    std::ostream& out = console().out();
    // identify is the only set word a power supply has; any other word refuses.
    if (word.find("identify=") == std::string::npos) throwCode(CliError::PowerSupplyCommandSyntax);
    std::string value = identifyValue(word, CliError::PowerSupplyCommandSyntax);
    if (!identifySupported()) {
        out << "Power Supply Identify is not supported.\n";
        return false;
    }
    out << "Setting Power Supply Identify on " << label() << " to [" << value << "] ... ";
    out.flush();
    // A failed set throws after "... " has already been printed.
    if (api_set_power_supply_identify(id_, value == "on" ? 1 : 0) != 0) throwLibraryError();
    out << "Done.\n\n";
    return true;
}

std::string PowerSupply::identifyText() {
    if (!identifySupported()) return "N/A";
    uint32_t on = 0;
    // A failed read throws, which stops the whole power supply table.
    if (api_get_power_supply_identify(id_, &on) != 0) throwLibraryError();
    return on == 1 ? "On" : "Off";
}

void PowerSupply::printRow(bool header) {
    // Enclosures that are not SES print no row and no header.
    if (!enclosure_->isSes()) return;
    uint32_t code = 0;
    if (api_get_power_supply_status(id_, &code) != 0) throwLibraryError();
    const char* status = "-";
    const char* state = "-";
    // A code not in the table keeps "-" for both status and state; for example, code 128 gives
    // UNKNOWN and "-".
    for (const SupplyState& s : kSupplyStates)
        if (s.code == code) {
            status = s.status;
            state = s.state;
        }
    std::string voltage = "-", current = "-";
    // Voltage and current are read only for an OK supply; otherwise both stay "-".
    if (std::string(status) == "OK") {
        uint32_t flags = 0;
        if (api_get_power_supply_voltage_current(id_, &flags) != 0) throwLibraryError();
        voltage = voltageText(flags);
        current = currentText(flags);
    }
    std::string identify = identifyText();
    Shown row(facts());
    if (header)
        row.text("\nPowerSupply  Status         State  Voltage        Current        Identify\n" + std::string(75, '-') +
                 "\n");
    row.text(Console::padText(name_, 13) + Console::padText(status, 15) + Console::padText(state, 7) +
             Console::padText(voltage, 15) + Console::padText(current, 15) + Console::padText(identify, 8) + "\n");
    // status_code keeps the raw code alongside the text, even when the text is "-".
    row.fact("status", statusToken(status))
        .fact("status_code", code)
        .fact("status_text", status)
        .fact("state", std::string(state) == "-" ? Json() : Json(std::string(state) == "on"))
        .fact("voltage_status", statusToken(voltage))
        .fact("voltage_status_text", voltage)
        .fact("current_status", statusToken(current))
        .fact("current_status_text", current)
        .fact("identify", identifyFact(identify));
}
