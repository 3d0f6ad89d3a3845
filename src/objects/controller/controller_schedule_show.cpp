// The three schedule displays: "show rebuild", "show verify" and "show
// selftest" (also the older "sched KIND cN" with nothing after it).
#include <iomanip>
#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller_models.h"
#include "objects/controller/controller_schedule.h"
#include "console/console.h"

namespace {

// Values of the verify schedule mode and bits of the self-test flags as the library reports them.
constexpr uint32_t kAdvancedVerify = 1, kBasicVerify = 2;
constexpr uint32_t kUdma = 1, kSmart = 2;

// The getter is passed in so every single-value query shares one error path.
uint32_t query(uint64_t controller, int (*get)(uint64_t, uint32_t*)) {
    uint32_t value = 0;
    if (get(controller, &value) != 0) throwLibraryError();
    return value;
}

// The column line is passed with its own newline; both rules are 56 characters wide.
void heading(std::ostream& out, const char* title, int number, const char* columns) {
    out << title << " Schedule for Controller /c" << number << "\n"
        << std::string(56, '=') << "\n"
        << columns << std::string(56, '-') << "\n";
}

// The day and hour columns of a used slot.
std::string when(uint16_t start) {
    // The day is the whole number of days in the start: start 2220 gives day 1, "Mon", and
    // "1:00pm".
    return std::string(schedule::shortDay(start / schedule::kMinutesPerDay)) + "\t" + schedule::tableHour(start) +
           "\t\t";
}

// One row of the rebuild or verify timetable.
void timetableRow(std::ostream& out, int slot, uint16_t start, uint16_t duration, const std::string& status) {
    // Starts above kLastShownStart, which covers both kDeleted and kFirstFreeStart, print as an
    // empty row of dashes, though the status column is still filled.
    if (start > schedule::kLastShownStart) {
        out << slot << "\t-  \t-   \t\t-          \t" << status << "\n";
        return;
    }
    // Durations are held in minutes and shown in whole hours, padded to two places: 180 shows as "
    // 3".
    out << slot << "\t" << when(start) << std::setw(2) << duration / 60 << " hr(s)\t" << status << "\n";
}

}  // namespace

void ControllerOsprey::showRebuildSchedule() {
    uint32_t state = query(handle_, api_get_rebuild_schedule_enabled);
    api_task_schedule table = schedule::readTable(handle_);
    // Both 0 and 2 read as disabled; any other state reads as enabled, for every row.
    std::string status = state == 0 || state == 2 ? "disabled" : "enabled";
    std::ostream& out = console().out();
    out << "\n";
    heading(out, "Rebuild", number_, "Slot\tDay\tHour\t\tDuration\tStatus\n");
    for (int i = 0; i < schedule::kSlots; ++i)
        timetableRow(out, i + 1, table.slots[i].rebuild_start, table.slots[i].rebuild_duration, status);
}

void ControllerOsprey::showVerifySchedule() {
    uint32_t mode = query(handle_, api_get_verify_schedule_enabled);
    std::ostream& out = console().out();
    // In basic mode on a controller with the extended features, only the preferred start is shown
    // and no table: start 8700 gives day 6, "Saturday", and 8700 % 1440 = 60 minutes, "1:00AM".
    if (extendedFeatures_ && mode == kBasicVerify) {
        uint32_t start = query(handle_, api_get_basic_verify_start);
        int hour = static_cast<int>(start % schedule::kMinutesPerDay / 60);
        out << "/c" << number_ << " basic verify weekly preferred start: "
            << schedule::longDay(static_cast<int>(start / schedule::kMinutesPerDay)) << ", "
            << (hour % 12 == 0 ? 12 : hour % 12) << ":00" << (hour > 11 ? "PM\n" : "AM\n");
        return;
    }
    api_task_schedule table = schedule::readTable(handle_);
    // With extended features the column is headed AdvVerify and reads "on" only in advanced mode,
    // blank otherwise.
    std::string status = extendedFeatures_ ? (mode == kAdvancedVerify ? "on" : "")
                                           : (mode == kAdvancedVerify ? "enabled" : "disabled");
    out << "\n";
    heading(out, "Verify", number_,
            extendedFeatures_ ? "Slot\tDay\tHour\t\tDuration\tAdvVerify\n" : "Slot\tDay\tHour\t\tDuration\tStatus\n");
    for (int i = 0; i < schedule::kSlots; ++i)
        timetableRow(out, i + 1, table.slots[i].verify_start, table.slots[i].verify_duration, status);
    out << "\n";
}

void ControllerOsprey::showSelftestSchedule() {
    uint32_t mask = query(handle_, api_get_selftest_flags);
    api_task_schedule table = schedule::readTable(handle_);
    // Each column comes from its own flag bit and is the same on every row.
    std::string udma = mask & kUdma ? "enabled" : "disabled", smart = mask & kSmart ? "enabled" : "disabled";
    std::ostream& out = console().out();
    out << "\n";
    heading(out, "Selftest", number_, "Slot\tDay\tHour\t\tUDMA\t\tSMART\n");
    for (int i = 0; i < schedule::kSlots; ++i) {
        uint16_t start = table.slots[i].selftest_start;
        out << i + 1 << "\t" << (start > schedule::kLastShownStart ? "-  \t-   \t\t" : when(start)) << udma << "   \t"
            << smart << "\n";
    }
}
