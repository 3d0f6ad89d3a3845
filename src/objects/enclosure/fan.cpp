// A fan of an enclosure: its row (status, state, speed step and RPM,
// identify), show identify, and the identify and speed requests.
#include <ostream>

#include "console/console.h"
#include "console/report.h"
#include "help/help.h"
#include "library/api_enclosures.h"
#include "objects/code_text.h"
#include "objects/enclosure/element_words.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"

using namespace element_words;

namespace {

// Codes 0 to 3 and 128 have texts, and the -1 entry closes the table with "-".
const CodeText kFanStatuses[] = {{0, "OK"}, {1, "FAIL"}, {2, "NOT-INSTALLED"}, {3, "OFF"}, {128, "NOT-REPORTABLE"}, {-1, "-"}};

}  // namespace

void Fan::command(std::istringstream& words) {
    // A show word other than identify refuses with FanCommandSyntax, the same code used for syntax
    // errors.
    runCommand(words, {CliError::FanCommandSyntax, CliError::BadFanCommand, CliError::FanCommandSyntax});
}

bool Fan::showWord(const std::string& word) {
    // Only SES fans have identify, so on other fans every show word is unknown.
    if (!enclosure_->isSes() || word != "identify") return false;
    std::string identify = identifyText();
    Shown(facts()).cell(label() + " Identify status = " + identify + "\n", "identify", identifyFact(identify));
    return true;
}

bool Fan::setWord(const std::string& word) {
    std::ostream& out = console().out();
    // Fans that are not SES take no set words at all.
    if (!enclosure_->isSes()) throwCode(CliError::FanCommandSyntax);
    if (word.find("identify=") != std::string::npos) {
        std::string value = identifyValue(word, CliError::FanCommandSyntax);
        if (!identifySupported()) {
            out << "Fan Identify is not supported.\n\n";
            return false;
        }
        out << "Setting Fan Identify on " << label() << " to [" << value << "] ... ";
        out.flush();
        // Identify uses the same fan control call as speed, with 1 for on and 0 for off. A failure
        // is printed, not thrown.
        if (api_set_fan_control(id_, value == "on" ? 1 : 0) != 0) out << "Identify fan is not supported in API\n";
        else out << "Done.\n\n";
    } else if (word.find("speed=") != std::string::npos) {
        std::string value = valueOf(word);
        // atoi gives 0 for text that is not a number, so "speed=x" sets speed 0; the range check
        // takes 0 to 7.
        int speed = std::atoi(value.c_str());
        if (speed < 0 || speed > 7) {
            out << " Fan speed must be in range of {0..7}\n";
        } else if (api_set_fan_control(id_, static_cast<uint32_t>(speed)) != 0) {
            out << "Setting of fan speed not supported.\n";
        } else {
            out << " Setting fan speed on " << label() << " to [" << speed << "]\n";
        }
    } else {
        throwCode(CliError::FanCommandSyntax);
    }
    // Returns true even after a range or library failure, so later set words still run.
    return true;
}

void Fan::help(const std::string& sub) {
    if (enclosure_->isSes()) console().help().helpFan(sub);
    else console().help().helpTenorFan(sub);
}

std::string Fan::statusText() {
    uint32_t status = 0;
    if (api_get_fan_status(id_, &status) != 0) return "-";
    return textOrLast(kFanStatuses, status);
}

std::string Fan::stepText() {
    uint32_t code = 0;
    if (api_get_fan_speed(id_, &code) != 0) return "-";
    // Codes 0 to 7 print as the step number, and any higher code prints as N/A.
    return code <= 7 ? std::to_string(code) : "N/A";
}

std::string Fan::identifyText() {
    if (!identifySupported()) return "N/A";
    uint32_t on = 0;
    // Unlike onOff, a failed read also prints a message, in the middle of the row output.
    if (api_get_fan_identify(id_, &on) != 0) {
        console().out() << "Identify fan is not supported.\n";
        return "-";
    }
    return on == 1 ? "On" : "Off";
}

void Fan::printRow(bool header) {
    Shown row(facts());
    // A fan that is not SES shows only its name and status.
    if (!enclosure_->isSes()) {
        if (header)
            row.text("\n" + Console::padText("Fan", 10) + Console::padText("Status", 16) + "\n" +
                     "------------------------\n");
        std::string status = statusText();
        row.cell(Console::padText(name_, 10) + Console::padText(status, 16) + "\n", "status", statusToken(status))
            .fact("status_text", status);
        return;
    }
    if (header)
        row.text("\n                                    ---Speed--- \n"
                 "Fan         Status          State   Step   RPM     Identify\n" +
                 std::string(60, '-') + "\n");
    std::string status = statusText(), step = stepText();
    // With step "0" and status OFF the state is OFF. Any other step with OK gives ON, so step "3"
    // and step "-" both give ON when the status is OK. Everything else gives "-".
    std::string state = step == "0" && status == "OFF" ? "OFF" : step != "0" && status == "OK" ? "ON" : "-";
    uint32_t rpm = 0;
    bool rpmRead = api_get_fan_speed_value(id_, &rpm) == 0;
    std::string rpmText = rpmRead ? std::to_string(rpm) : "N/A";
    std::string identify = identifyText();
    row.text(Console::padText(name_, 12) + Console::padText(status, 16) + Console::padText(state, 8) +
             Console::padText(step, 7) + Console::padText(rpmText, 8) + Console::padText(identify, 8) + "\n");
    // In the JSON, state becomes true, false, or null for "-", and an RPM that could not be read
    // becomes null rather than "N/A".
    row.fact("status", statusToken(status))
        .fact("status_text", status)
        .fact("state", state == "-" ? Json() : Json(state == "ON"))
        .fact("speed_step", jsonLeadingNumber(step))
        .fact("speed_rpm", rpmRead ? Json(rpm) : Json())
        .fact("identify", identifyFact(identify));
}
