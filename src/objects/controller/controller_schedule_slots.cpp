// Adding and deleting schedule slots: "add rebuild=DAY:HOUR:HOURS", "del
// verify=N" and the slot operations the older sched forms share.
#include <algorithm>
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/configuration_lock.h"
#include "objects/controller/controller_models.h"
#include "objects/controller/controller_schedule.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The verify schedule mode that means basic verify, as showVerifySchedule also reads it.
constexpr uint32_t kBasicVerify = 2;

// Whether verifies run in basic mode, where the slot timetable is not used.
bool basicVerify(const Controller& c) {
    // Controllers without the extended features are never asked and never count as basic.
    if (!c.extendedFeatures()) return false;
    uint32_t mode = 0;
    if (api_get_verify_schedule_enabled(c.id(), &mode) != 0) throwLibraryError();
    return mode == kBasicVerify;
}

}  // namespace

// The third parameter is not used.
void ControllerOsprey::addScheduleSlot(const std::string& value, const std::string& task, bool) {
    const schedule::Task& kind = *schedule::taskNamed(task);
    if (value.empty()) throwCode(CliError::BadTaskSlot);
    std::string text = value;
    // With the colons blanked, the fields read as words: "mon:2:4" gives day word "mon", hour 2
    // and 4 hours.
    Console::blankOut(text, ':');
    std::istringstream fields(text);
    std::string dayWord;
    int hour = -1, hours = 0;
    fields >> dayWord;
    // The day word is read first but checked last, so a bad hour or duration is reported even when
    // the day is bad too.
    if (!(fields >> hour) || hour < 0 || hour > 23) throwCode(CliError::BadTaskTime);
    // Self-tests read no duration, and `hours` stays 0 for them.
    if (kind.hasDuration && (!(fields >> hours) || hours < 1 || hours > 24)) throwCode(CliError::BadTaskTime);
    if (Console::wordsLeft(fields)) throwCode(CliError::BadSchedArgument);
    int day = schedule::dayOf(dayWord);
    // A warning only: the slot is still added to the timetable that basic verify does not use.
    if (task == "verify" && basicVerify(*this))
        console().out() << "WARNING: A background verify task will be added to the schedule,\n"
                           "however, this operation is associated with Advanced Verify only,\n"
                           "and not Basic Verify.\n\n";
    addSlot(task, day, hour, hours);
}

void Controller::addSlot(const std::string& task, int day, int hour, int hours) {
    const schedule::Task& kind = *schedule::taskNamed(task);
    std::ostream& out = console().out();
    // The free slot is chosen on the table as it stands under the lock:
    // programs adding at the same time take different slots instead of all
    // writing the same one.
    withConfigurationLock(handle_, [&] {
        api_task_schedule table = schedule::readTable(handle_);
        // The first slot whose start is at or above kFirstFreeStart is taken; a full table prints
        // the message and writes nothing.
        auto free = std::find_if(std::begin(table.slots), std::end(table.slots),
                                 [&](const api_task_slot& s) { return s.*kind.start >= schedule::kFirstFreeStart; });
        if (free == std::end(table.slots)) {
            out << kind.title << " schedule full - delete one or more slots before adding.\n\n";
            return;
        }
        // A zero-based index for the library; it is shown to the user as one higher.
        uint32_t slot = static_cast<uint32_t>(free - std::begin(table.slots));
        out << "Adding scheduled " << kind.word << " to slot " << slot + 1 << " for " << std::flush;
        // Minutes from the start of the week: day 2, hour 5 and 4 hours give 2 * 1440 + 300 = 3180
        // and a duration of 240.
        uint32_t start = static_cast<uint32_t>(day * schedule::kMinutesPerDay + hour * 60);
        if (kind.write(handle_, slot, start, static_cast<uint32_t>(hours * 60)) != 0) throwLibraryError();
        out << "[" << schedule::shortDay(day) << ", " << schedule::shownHour(hour) << ":00" << schedule::amPm(hour);
        if (kind.hasDuration) out << ", " << hours << "hr(s)";
        out << "] ... Done.\n";
    });
}

void ControllerOsprey::removeScheduleSlot(int slot, const std::string& task) {
    const schedule::Task& kind = *schedule::taskNamed(task);
    // Checked again here because delCommand passes the raw slotNumber result, which is 0 for a bad
    // word.
    if (slot < 1 || slot > schedule::kSlots) throwCode(CliError::BadTaskSlot);
    std::ostream& out = console().out();
    auto clear = [&] {
        // A slot is cleared by writing kDeleted as its start with no duration, to the zero-based
        // slot.
        if (kind.write(handle_, static_cast<uint32_t>(slot - 1), schedule::kDeleted, 0) != 0) throwLibraryError();
        out << "Done.\n";
    };
    // Rebuild and self-test slots are cleared without any count of the slots in use.
    if (task != "verify") {
        out << "Removing scheduled " << kind.word << " slot [" << slot << "] ... " << std::flush;
        return clear();
    }
    // A warning only: the deletion goes on.
    if (basicVerify(*this))
        out << "WARNING: A background verify task may be deleted from the schedule,\n"
               "however, this operation is associated with Advanced Verify only,\n"
               "and not Basic Verify.\n\n";
    // Without the extended features, a verify slot is cleared with no last-slot check.
    if (!extendedFeatures_) {
        out << "Removing scheduled verify slot " << slot << " ... " << std::flush;
        return clear();
    }
    // Advanced verify keeps at least one slot. The slots in use are counted
    // under the lock, so that deletions at the same time cannot together
    // take the last one.
    withConfigurationLock(handle_, [&] {
        api_task_schedule table = schedule::readTable(handle_);
        long used = std::count_if(std::begin(table.slots), std::end(table.slots),
                                  [](const api_task_slot& s) { return s.verify_start < schedule::kUsedBelow; });
        // Only a start of exactly kDeleted counts as already deleted; this is checked before the
        // last-slot rule.
        if (table.slots[slot - 1].verify_start == schedule::kDeleted) {
            out << "Task has already been deleted.\n";
            return;
        }
        if (used == 1) {
            out << "Cannot delete last scheduled task. At least one task must remain.\n";
            return;
        }
        out << "Removing scheduled verify slot [" << slot << "]... " << std::flush;
        clear();
    });
}

// The old series keeps no schedules; add and del take the word for a bad one.
void ControllerAlto::removeScheduleSlot(int, const std::string&) {
    throwCode(CliError::BadAddArgument);
}

// The base controller has no schedules, so every removal is refused.
void Controller::removeScheduleSlot(int, const std::string&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::delCommand(std::istringstream& words) {
    std::vector<std::string> all;
    // All words are collected first, so a help word anywhere shows help and removes nothing.
    for (std::string word; words >> word;) all.push_back(word);
    if (all.empty()) throwCode(CliError::ControllerCommandSyntax);
    for (const std::string& word : all) {
        if (Console::isHelpWord(word)) {
            console().help().helpController("del");
            return;
        }
    }
    // Words are handled in order, so in "rebuild=1 foo" slot 1 is removed before "foo" throws.
    for (const std::string& word : all) {
        size_t eq = word.find('=');
        if (eq == std::string::npos || !schedule::taskNamed(word.substr(0, eq)))
            throwCode(CliError::BadControllerCommandValue);
        // The part after '=' goes through slotNumber, so "verify=x" arrives as slot 0 and is
        // refused as a bad slot.
        removeScheduleSlot(schedule::slotNumber(word.substr(eq + 1)), word.substr(0, eq));
    }
}
