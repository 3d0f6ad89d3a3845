// What the schedule commands share: the three task kinds, the day names and
// the way a start time is shown.
#pragma once

#include <cstdint>
#include <string>

#include "library/api.h"

namespace schedule {

inline constexpr int kSlots = 7;
inline constexpr int kMinutesPerDay = 1440;
inline constexpr uint16_t kDeleted = 0xFFFF;
// Starts above this show as an empty slot; adding takes a slot whose start
// is above it too.
inline constexpr uint16_t kLastShownStart = 10064;
inline constexpr uint16_t kFirstFreeStart = 10066;
// A verify slot whose start is below this counts as used.
inline constexpr uint16_t kUsedBelow = 10065;

// One kind of scheduled task.
struct Task {
    const char* word;   // "rebuild"
    const char* title;  // "Rebuild", as the schedule full message starts
    bool hasDuration;   // self-tests run without one
    uint16_t api_task_slot::*start;
    uint16_t api_task_slot::*duration;  // null for self-tests
    // Writes slot `slot` (0 to 6) through the command log; self-tests
    // ignore the duration.
    int (*write)(uint64_t controller, uint32_t slot, uint32_t start, uint32_t duration);
};

// The task `word` names ("rebuild", "verify" or "selftest"); null for another.
const Task* taskNamed(const std::string& word);

// "Sun" .. "Sat" and "Sunday" .. "Saturday" for day 0 .. 6.
const char* shortDay(int day);
const char* longDay(int day);
// The day number of a day word ("sun" .. "sat", any case); shell error 61
// for another word.
int dayOf(std::string word);

// A slot number as typed, leading zeros and all; a word that is no number,
// or a number beyond the slots, reads as 0, which no slot has.
int slotNumber(const std::string& text);

// The hour shown when a slot is added: "12" for 0, 1 .. 12 afternoons.
int shownHour(int hour);
// "AM" or "PM" of `hour` (0 .. 23).
const char* amPm(int hour);

// A start as the schedule tables show it: "12:00am", "1:00pm".
std::string tableHour(int start);

// The controller's schedule table; a failed read throws the library error.
api_task_schedule readTable(uint64_t controller);

}  // namespace schedule
