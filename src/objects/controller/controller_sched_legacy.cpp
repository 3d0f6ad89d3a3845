// The older sched forms: "sched KIND cN [add dD hH [tT] | remove N |
// enable|disable [sS]]"; with nothing after the controller, the display.
#include <string>

#include "errors/vx_exception.h"
#include "objects/controller/controller_models.h"
#include "objects/controller/controller_schedule.h"
#include "objects/decimal_text.h"
#include "console/console.h"

namespace {

// A "d", "h" or "t" word: its letter, then a number from `low` to `high`;
// else shell error 49.
int timeWord(std::istringstream& words, char letter, int low, int high) {
    std::string word;
    std::optional<uint32_t> n;
    // The letter is checked before the number, so a missing word or one such as "x5" throws like
    // an out-of-range one; "h24" reads 24, above the hour limit of 23, and throws too.
    if (words >> word && word[0] == letter) n = decimalNumber(std::string_view(word).substr(1));
    if (!n || *n < static_cast<uint32_t>(low) || *n > static_cast<uint32_t>(high)) throwCode(CliError::BadTaskTime);
    return static_cast<int>(*n);
}

// Each sched form calls this after its last expected word, so any extra word throws instead of
// being ignored.
void noMoreWords(std::istringstream& words) {
    if (Console::wordsLeft(words)) throwCode(CliError::BadSchedArgument);
}

}  // namespace

void ControllerOsprey::rebuildScheduleCommand(std::istringstream& words) {
    scheduleCommand("rebuild", words);
}

void ControllerOsprey::verifyScheduleCommand(std::istringstream& words) {
    scheduleCommand("verify", words);
}

void ControllerOsprey::selftestScheduleCommand(std::istringstream& words) {
    scheduleCommand("selftest", words);
}

void Controller::scheduleCommand(const std::string& task, std::istringstream& words) {
    // Dereferenced without a check: the three callers above each pass one of the task words kTasks
    // holds.
    const schedule::Task& kind = *schedule::taskNamed(task);
    std::string action;
    if (!(words >> action)) {
        // With no action word, the display for the task is shown and nothing is changed.
        if (task == "rebuild") return showRebuildSchedule();
        if (task == "verify") return showVerifySchedule();
        return showSelftestSchedule();
    }
    if (action == "add") {
        int day = timeWord(words, 'd', 0, 6);
        int hour = timeWord(words, 'h', 0, 23);
        // Self-tests take no "t" word, and their duration goes to addSlot as 0.
        int hours = kind.hasDuration ? timeWord(words, 't', 1, 24) : 0;
        noMoreWords(words);
        return addSlot(task, day, hour, hours);
    }
    if (action == "remove") {
        std::string number;
        words >> number;
        // slotNumber gives 0 for a word that is no number or is above the slot count, so "x" or
        // "8" both fail the range check below with the slot error.
        int slot = schedule::slotNumber(number);
        if (slot < 1 || slot > schedule::kSlots) throwCode(CliError::BadTaskSlot);
        noMoreWords(words);
        return removeScheduleSlot(slot, task);
    }
    if (action != "enable" && action != "disable") throwCode(CliError::BadSchedArgument);
    bool on = action == "enable";
    // Rebuild and verify accept no word after enable or disable.
    if (task == "rebuild" || task == "verify") {
        noMoreWords(words);
        return task == "rebuild" ? switchRebuildSchedule(on) : switchVerifySchedule(on);
    }
    // Self-tests: "s0" names the UDMA self-test, "s1" the SMART self-test.
    std::string which;
    words >> which;
    // An empty `which` means no word followed, and then both self-test kinds are switched.
    if (!which.empty() && which != "s0" && which != "s1") throwCode(CliError::BadSchedArgument);
    noMoreWords(words);
    std::ostream& out = console().out();
    if (which.empty())
        out << "Sending commands to " << action << " all selftest tasks ... " << std::flush;
    else
        out << "Sending commands to " << action << " selftest task " << which.substr(1) << "..." << std::flush;
    // The mask matches the self-test flag bits: 3 switches both kinds, "s0" gives 1 (UDMA) and
    // "s1" gives 2 (SMART).
    switchSelftests(on, which.empty() ? 3u : which == "s0" ? 1u : 2u);
}
