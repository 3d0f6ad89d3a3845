// The schedule commands' shared pieces: task kinds, day names and hours.
#include "objects/controller/controller_schedule.h"

#include <algorithm>
#include <cctype>

#include "errors/vx_exception.h"
#include "library/logged.h"
#include "objects/decimal_text.h"

namespace schedule {

namespace {

// Indexed by nothing but looked up by word; the self-test writer is wrapped in a captureless
// lambda that drops the duration, so all three entries fit the one function-pointer type of
// Task::write.
const Task kTasks[] = {
    {"rebuild", "Rebuild", true, &api_task_slot::rebuild_start, &api_task_slot::rebuild_duration,
     logged_set_rebuild_task},
    {"verify", "Verify", true, &api_task_slot::verify_start, &api_task_slot::verify_duration,
     logged_set_verify_task},
    {"selftest", "Selftest", false, &api_task_slot::selftest_start, nullptr,
     [](uint64_t controller, uint32_t slot, uint32_t start, uint32_t) {
         return logged_set_selftest_task(controller, slot, start);
     }},
};

const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Lower case, matched by dayOf after it lowercases the typed word.
const char* const kDayWords[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

}  // namespace

const Task* taskNamed(const std::string& word) {
    for (const Task& t : kTasks)
        if (word == t.word) return &t;
    return nullptr;
}

const char* shortDay(int day) {
    // The double modulo folds any int into 0 .. 6: day -1 gives -1 % 7 = -1, plus 7 is 6, "Sat";
    // day 8 gives 1, "Mon".
    return kShortDays[((day % 7) + 7) % 7];
}

const char* longDay(int day) {
    return kLongDays[((day % 7) + 7) % 7];
}

// Taken by value so the lowercasing leaves the caller's string as typed: "MON" becomes "mon" and
// returns 1.
int dayOf(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int day = 0; day < 7; ++day)
        if (word == kDayWords[day]) return day;
    throwCode(CliError::BadTaskDay);
}

int slotNumber(const std::string& text) {
    std::optional<uint32_t> n = decimalNumber(text);
    // Example: "007" reads 7 and is returned; "8" exceeds kSlots and returns 0.
    return n && *n <= static_cast<uint32_t>(kSlots) ? static_cast<int>(*n) : 0;
}

int shownHour(int hour) {
    // Example: 0 shows 12, 13 shows 1, 12 stays 12.
    if (hour == 0) return 12;
    return hour > 12 ? hour - 12 : hour;
}

const char* amPm(int hour) {
    return hour >= 12 ? "PM" : "AM";
}

std::string tableHour(int start) {
    // Only the time within the day is used: start 2220 (day 1) gives 2220 % 1440 = 780 minutes,
    // hour 13, shown as "1:00pm".
    int hour = start % kMinutesPerDay / 60;
    int shown = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(shown) + ":00" + (hour > 11 ? "pm" : "am");
}

api_task_schedule readTable(uint64_t controller) {
    // Value-initialized so every slot field is zero before the library fills it.
    api_task_schedule table{};
    if (api_get_task_schedule(controller, &table) != 0) throwLibraryError();
    return table;
}

}  // namespace schedule
