// An audible alarm of an enclosure: its row (status, state, audibility)
// and the set alarm=mute|unmute|off|on tone=N requests.
#include <cstdlib>
#include <ostream>

#include "console/console.h"
#include "console/report.h"
#include "help/help.h"
#include "library/api.h"
#include "library/api_enclosures.h"
#include "library/catalog/api_error.h"
#include "objects/code_text.h"
#include "objects/enclosure/element_words.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"

using namespace element_words;

namespace {

// Codes 0 and 3 both read OK, and 1 and 5 both read ACTIVATED; Enclosure::statusText tests the
// same raw codes (1 or 5, then 4), so the two must be changed together.
const CodeText kAlarmStatuses[] = {{0, "OK"},   {3, "OK"},   {1, "ACTIVATED"}, {5, "ACTIVATED"},
                                   {2, "NOT-INSTALLED"}, {4, "FAIL"}, {-1, "-"}};
const CodeText kStates[] = {{0, "OFF"}, {1, "ON"}, {-1, "-"}};
const CodeText kAudibility[] = {{0, "UNMUTE"}, {1, "MUTE"}, {-1, "-"}};

// Asks one alarm property through `query` and turns the number into its text; a failed query gives
// "-", which printRow turns into a null fact.
std::string answer(int (*query)(uint64_t, uint32_t*), uint64_t id, const CodeText (&names)[3]) {
    uint32_t value = 0;
    if (query(id, &value) != 0) return "-";
    return textOrLast(names, value);
}

// Whether the last library failure was "Feature not supported".
bool notSupported() {
    // The layer is checked as well as the code, so a "not supported" code from another layer is
    // not taken for the API's.
    api_last_error record{};
    api_get_last_error(&record);
    return (record.layers & API_ERROR_LAYER_API) && record.api_code == number(ApiError::NotSupported);
}

}  // namespace

// -1 stands for a failed query, so callers can tell it apart from every status the firmware
// reports.
int Alarm::statusCode() {
    uint32_t status = 0;
    if (api_get_alarm_status(id_, &status) != 0) return -1;
    return static_cast<int>(status);
}

void Alarm::help(const std::string& sub) {
    console().help().helpAlarm(sub);
}

// "show" alone prints the row with its header; "show" followed by a help word prints the show
// help; any other word after "show" is a syntax error.
void Alarm::command(std::istringstream& words) {
    std::string word;
    if (!next(words, word)) throwCode(CliError::AlarmCommandSyntax);
    if (Console::isHelpWord(word)) {
        help("all");
    } else if (word == "show") {
        if (!next(words, word)) {
            printRow(true);
            return;
        }
        if (!Console::isHelpWord(word)) throwCode(CliError::AlarmCommandSyntax);
        help("show");
    } else if (word == "set") {
        set(words);
    } else {
        throwCode(CliError::BadAlarmCommand);
    }
    return;
}

void Alarm::printRow(bool header) {
    Shown row(facts());
    if (header) row.text("\nAlarm     Status          State     Audibility\n" + std::string(48, '-') + "\n");
    int code = statusCode();
    std::string status = code < 0 ? "-" : textOrLast(kAlarmStatuses, code);
    std::string state = "-", audibility = "-";
    // State and audibility are only asked of an alarm that is OK or ACTIVATED; a missing or failed
    // alarm keeps "-" in both columns and null facts.
    if (status == "OK" || status == "ACTIVATED") {
        state = answer(api_get_alarm_state, id_, kStates);
        audibility = answer(api_get_alarm_audibility, id_, kAudibility);
    }
    row.text(Console::padText(name_, 10) + Console::padText(status, 16) + Console::padText(state, 10) +
             Console::padText(audibility, 13) + "\n");
    // The facts turn the texts back into booleans: state is true for ON, muted is true for MUTE,
    // and "-" becomes null.
    row.fact("status", statusToken(status))
        .fact("status_code", code < 0 ? Json() : Json(code))
        .fact("status_text", status)
        .fact("state", state == "-" ? Json() : Json(state == "ON"))
        .fact("muted", audibility == "-" ? Json() : Json(audibility == "MUTE"));
}

void Alarm::set(std::istringstream& words) {
    std::ostream& out = console().out();
    std::string word;
    if (!next(words, word)) throwCode(CliError::AlarmCommandSyntax);
    if (Console::isHelpWord(word)) {
        help("set");
        return;
    }
    // The first word only has to contain "alarm", so "alarm=mute" passes, and its value is
    // whatever follows the first "=".
    if (word.find("alarm") == std::string::npos) throwCode(CliError::AlarmCommandSyntax);
    std::string value = valueOf(word);
    std::string further;
    // The following word is read once here, for every branch: mute, unmute and off refuse it, and
    // on requires it.
    bool more = next(words, further);
    if (value == "mute" || value == "unmute") {
        if (more) throwCode(CliError::BadEnclosureAlarmCommand);
        if (value == "mute" ? api_mute_alarm(id_) != 0 : api_unmute_alarm(id_) != 0) {
            // Only a failed mute is checked for "not supported" and given its own message; a
            // failed unmute takes the library's error.
            if (value == "mute" && notSupported()) throwCode(CliError::NoMuteForAlarm);
            throwLibraryError();
        }
        out << "Setting alarm audibility of " << label() << " to [" << value << "] ... Done.\n";
    } else if (value == "off") {
        if (more) throwCode(CliError::BadEnclosureAlarmCommand);
        if (api_turn_alarm_off(id_) != 0) throwLibraryError();
        out << "Setting alarm state of " << label() << " to [" << value << "] ... Done.\n";
    } else if (value == "on") {
        if (!more) throwCode(CliError::BadAlarmState);
        if (further.find("tone") == std::string::npos) throwCode(CliError::BadEnclosureAlarmCommand);
        // "tone=3" gives 3; a value that is not a number reads as 0 through atoi and so fails the
        // 1 to 4 check below.
        int tone = std::atoi(valueOf(further).c_str());
        if (tone < 1 || tone > 4) throwCode(CliError::BadAlarmState);
        if (api_turn_alarm_on(id_, static_cast<uint32_t>(tone)) != 0) throwLibraryError();
        out << "Setting alarm state of " << label() << " to [" << value << "] with tone=[" << tone << "] ... Done.\n";
    } else {
        throwCode(CliError::BadEnclosureAlarmCommand);
    }
}
