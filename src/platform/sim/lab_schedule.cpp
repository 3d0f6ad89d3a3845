// Where the lab keeps the schedule slots, and the weekly windows they open for background tasks.
#include "platform/sim/lab_schedule.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sim/lab_model.h"

namespace lab {

namespace {

constexpr int64_t kSecondsPerWeek = kMinutesPerWeek * 60;
// Lab time is seconds since 1970-01-01 00:00 UTC, a Thursday; the week of
// the schedule starts on Sunday 00:00, the first of which came three days in.
constexpr int64_t kFirstSunday = 3 * 86400;

const LabJson* arrayAt(const LabJson& holder, const char* key) {
    if (!holder.is_object()) return nullptr;
    auto it = holder.find(key);
    return it != holder.end() && it->is_array() ? &*it : nullptr;
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The open stretches of one week, in seconds from Sunday 00:00: sorted,
// apart and within the week (a slot running past Saturday midnight goes on
// from Sunday 00:00).
using Windows = std::vector<std::pair<int64_t, int64_t>>;

Windows windowsOf(const LabJson& controller, TaskSchedule schedule) {
    const char* startField = schedule == TaskSchedule::Verify ? "verify_start" : "rebuild_start";
    const char* durationField = schedule == TaskSchedule::Verify ? "verify_duration" : "rebuild_duration";
    Windows pieces;
    for (int slot = 0; slot < kScheduleSlotCount; ++slot) {
        auto start = static_cast<int64_t>(slotField(controller, slot, startField));
        auto minutes = std::min<int64_t>(static_cast<int64_t>(slotField(controller, slot, durationField)),
                                         kMinutesPerWeek);
        // An empty slot (start 65535) and a start past the week open nothing.
        if (start >= kMinutesPerWeek || minutes == 0) continue;
        int64_t from = start * 60, to = from + minutes * 60;
        if (to <= kSecondsPerWeek) {
            pieces.emplace_back(from, to);
        } else {
            pieces.emplace_back(from, kSecondsPerWeek);
            pieces.emplace_back(0, to - kSecondsPerWeek);
        }
    }
    std::sort(pieces.begin(), pieces.end());
    Windows merged;
    for (const auto& piece : pieces) {
        if (!merged.empty() && piece.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, piece.second);
        else merged.push_back(piece);
    }
    return merged;
}

int64_t openPerWeek(const Windows& windows) {
    int64_t total = 0;
    for (const auto& [from, to] : windows) total += to - from;
    return total;
}

// Open seconds from the first Sunday 00:00 up to `t` (negative before it).
int64_t openUpTo(const Windows& windows, int64_t t) {
    int64_t weeks = floorDiv(t - kFirstSunday, kSecondsPerWeek);
    int64_t into = t - kFirstSunday - weeks * kSecondsPerWeek;
    int64_t open = weeks * openPerWeek(windows);
    for (const auto& [from, to] : windows) open += std::clamp<int64_t>(into - from, 0, to - from);
    return open;
}

}  // namespace

const LabJson* scheduleSlots(const LabJson& controller) {
    if (!controller.is_object()) return nullptr;
    auto settings = controller.find("settings");
    if (settings != controller.end())
        if (const LabJson* slots = arrayAt(*settings, "schedules")) return slots;
    return arrayAt(controller, "schedules");
}

uint64_t shippedSlotField(int slot, const char* field) {
    constexpr uint64_t kDay = 1440, kNone = 0xFFFF;
    if (std::strcmp(field, "selftest_start") == 0) return slot == 0 ? 0 : kNone;
    if (std::strstr(field, "start")) return static_cast<uint64_t>(slot) * kDay;
    return kDay;
}

uint64_t slotField(const LabJson& controller, int slot, const char* field) {
    uint64_t shipped = shippedSlotField(slot, field);
    const LabJson* slots = scheduleSlots(controller);
    if (!slots || slot < 0 || static_cast<size_t>(slot) >= slots->size()) return shipped;
    return number((*slots)[slot], field, shipped);
}

void adoptOlderSchedules(LabJson& controller) {
    if (!controller.is_object()) return;
    auto older = controller.find("schedules");
    if (older == controller.end()) return;
    LabJson slots = std::move(*older);
    controller.erase("schedules");
    LabJson& settings = controller["settings"];
    if (!settings.is_object()) settings = LabJson::object();
    // A state holding both is refused when read, so none reaches here.
    if (!settings.contains("schedules")) settings["schedules"] = std::move(slots);
}

LabJson& slotForWrite(LabJson& controller, int slot) {
    adoptOlderSchedules(controller);
    LabJson& settings = controller["settings"];
    if (!settings.is_object()) settings = LabJson::object();
    LabJson& slots = settings["schedules"];
    if (!slots.is_array()) slots = LabJson::array();
    while (slots.size() <= static_cast<size_t>(slot)) slots.push_back(LabJson::object());
    return slots[slot];
}

TaskSchedule governingSchedule(const LabJson& controller, const char* status) {
    if (family(controller) == 3) return TaskSchedule::None;
    auto settings = controller.find("settings");
    bool hasSettings = settings != controller.end() && settings->is_object();
    if (std::strcmp(status, "verifying") == 0) {
        // 1 is the slot timetable (advanced verify); basic verify (2) and
        // off let a verify run at any time.
        bool on = hasSettings && number(*settings, "verify_schedule", 0) == 1;
        return on ? TaskSchedule::Verify : TaskSchedule::None;
    }
    bool rebuildKind = std::strcmp(status, "rebuilding") == 0 || std::strcmp(status, "initializing") == 0 ||
                       std::strcmp(status, "migrating") == 0;
    if (!rebuildKind || !hasSettings) return TaskSchedule::None;
    uint64_t state = number(*settings, "rebuild_schedule", 0);
    return state == 0 || state == 2 ? TaskSchedule::None : TaskSchedule::Rebuild;
}

int64_t runSeconds(const LabJson& controller, TaskSchedule schedule, int64_t from, int64_t to) {
    if (to <= from) return 0;
    if (schedule == TaskSchedule::None) return to - from;
    Windows windows = windowsOf(controller, schedule);
    return openUpTo(windows, to) - openUpTo(windows, from);
}

int64_t momentAfter(const LabJson& controller, TaskSchedule schedule, int64_t from, int64_t seconds) {
    if (seconds <= 0) return from;
    if (schedule == TaskSchedule::None) return from + seconds;
    Windows windows = windowsOf(controller, schedule);
    int64_t perWeek = openPerWeek(windows);
    if (perWeek == 0) return kMaxClock + 1;
    // The moment the open count since the first Sunday reaches `target`:
    // inside week `weeks`, `rest` (1..perWeek) open seconds in.
    int64_t target = openUpTo(windows, from) + seconds;
    int64_t weeks = floorDiv(target - 1, perWeek);
    int64_t rest = target - weeks * perWeek;
    int64_t weekStart = kFirstSunday + weeks * kSecondsPerWeek;
    for (const auto& [start, end] : windows) {
        if (rest <= end - start) return std::min(weekStart + start + rest, kMaxClock + 1);
        rest -= end - start;
    }
    return kMaxClock + 1;  // not reached: rest is at most perWeek
}

bool offersBasicVerify(const LabJson& controller) {
    return family(controller) >= 6 && number(controller, "feature_level", 37) > 35;
}

bool basicVerifySelected(const LabJson& controller) {
    auto settings = controller.find("settings");
    bool two = settings != controller.end() && settings->is_object() && number(*settings, "verify_schedule", 0) == 2;
    return two && offersBasicVerify(controller);
}

int64_t verifyBegins(const LabJson& controller, int64_t now) {
    if (!basicVerifySelected(controller)) return now;
    auto settings = controller.find("settings");
    // Starts past the week (the field holds 16 bits) wrap into it.
    int64_t start = static_cast<int64_t>(number(*settings, "basic_verify_start", 8640)) % kMinutesPerWeek * 60;
    int64_t into = now - kFirstSunday - floorDiv(now - kFirstSunday, kSecondsPerWeek) * kSecondsPerWeek;
    int64_t wait = start - into;
    if (wait < 0) wait += kSecondsPerWeek;
    return std::min(now + wait, kMaxClock);
}

bool windowOpen(const LabJson& controller, TaskSchedule schedule, int64_t now) {
    return runSeconds(controller, schedule, now, now + 1) == 1;
}

}  // namespace lab
