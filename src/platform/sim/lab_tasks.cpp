// Background tasks moved along by the lab's clock: initialize, rebuild, verify, migrate.
#include "platform/sim/lab_tasks.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_schedule.h"
#include "platform/sim/lab_units.h"

namespace lab {

namespace {

struct TaskKind {
    const char* status;
    bool verifyRate;
    uint16_t started, finished;
};

const TaskKind kTasks[] = {
    {"initializing", false, kEventInitializeStarted, kEventInitializeDone},
    {"rebuilding", false, kEventRebuildStarted, kEventRebuildDone},
    {"verifying", true, kEventVerifyStarted, kEventVerifyDone},
    {"migrating", false, kEventMigrationStarted, kEventMigrationDone},
};

const TaskKind* taskOf(const LabJson& unit) {
    std::string status = text(unit, "status", "");
    for (const TaskKind& t : kTasks)
        if (status == t.status) return &t;
    return nullptr;
}

bool running(const LabJson& unit) {
    return unit.contains("since") && taskOf(unit) && number(unit, "paused", 0) == 0;
}

int unitNumber(const LabJson& unit) {
    return static_cast<int>(number(unit, "number", 0));
}

// Members beyond this size (2^48 blocks, far beyond any drive) count as
// this size, which keeps the arithmetic below within 64 bits.
constexpr uint64_t kLargestMember = kMaxBlocks;

// The fields a task keeps while it lasts.
constexpr const char* kTaskFields[] = {"status", "percent", "partial", "since", "paused"};

void finish(LabJson& unit) {
    if (text(unit, "status", "") == "initializing") unit.erase("initialized");
    for (const char* field : kTaskFields) unit.erase(field);
    for (const char* field : {"replacement", "from"}) unit.erase(field);
}

}  // namespace

int taskRate(const LabJson& controller, bool verify) {
    // The firmware keeps a rate as 270 - 50 x rate.
    uint64_t encoded = 120;
    auto settings = controller.find("settings");
    if (settings != controller.end() && settings->is_object())
        encoded = number(*settings, verify ? "verify_rate" : "rebuild_rate", 120);
    int64_t rate = (270 - static_cast<int64_t>(encoded)) / 50;
    return static_cast<int>(std::clamp<int64_t>(rate, 1, 5));
}

bool hasRunningTasks(const LabJson& controller) {
    auto units = controller.find("units");
    if (units == controller.end() || !units->is_array()) return false;
    return std::any_of(units->begin(), units->end(), [](const LabJson& u) { return running(u); });
}

bool settleTasks(LabJson& controller, int64_t now) {
    auto units = controller.find("units");
    if (units == controller.end() || !units->is_array()) return false;
    bool changed = false;
    std::vector<std::tuple<int64_t, int, uint16_t>> finished;  // time, unit, event
    for (LabJson& unit : *units) {
        if (!running(unit)) continue;
        const TaskKind& task = *taskOf(unit);
        int64_t since = unit["since"].get<int64_t>();
        if (now <= since) continue;
        // Progress counts in hundredths of a block of each member: a
        // percent is `blocks` of them, a second at the task's rate brings
        // `perSecond`, and both are whole numbers, so nothing is lost to
        // rounding however often the task is settled.
        uint64_t perSecond = kBlocksPerSecondPerRate * static_cast<uint64_t>(taskRate(controller, task.verifyRate)) * 100;
        uint64_t blocks = std::clamp<uint64_t>(memberBlocks(controller, unit), 1, kLargestMember);
        uint64_t percent = std::min<uint64_t>(number(unit, "percent", 0), 100);
        uint64_t partial = percent == 100 ? 0 : std::min<uint64_t>(number(unit, "partial", 0), blocks - 1);
        uint64_t left = (100 - percent) * blocks - partial;
        // Only the time the task's schedule lets it run counts.
        TaskSchedule schedule = governingSchedule(controller, task.status);
        int64_t ran = runSeconds(controller, schedule, since, now);
        auto needed = static_cast<int64_t>((left + perSecond - 1) / perSecond);
        changed = true;
        if (ran >= needed) {
            finished.emplace_back(momentAfter(controller, schedule, since, needed), unitNumber(unit), task.finished);
            finish(unit);
            continue;
        }
        // Settled up to `now` itself: what the stretch brought under the
        // schedule and rate in force is kept, so a change made now (a
        // switch, a slot, a rate) governs only the time after it.
        uint64_t reached = percent * blocks + partial + static_cast<uint64_t>(ran) * perSecond;
        unit["percent"] = reached / blocks;
        if (reached % blocks != 0) unit["partial"] = reached % blocks;
        else unit.erase("partial");
        unit["since"] = now;
    }
    std::sort(finished.begin(), finished.end());
    for (const auto& [time, unit, code] : finished) queueEvent(controller, time, code, unitParam(unit));
    return changed;
}

bool waitsForWindow(const LabJson& controller, const LabJson& unit, int64_t now) {
    if (!running(unit)) return false;
    // A verify started under basic verify has not begun before its weekly start.
    if (unit.at("since").get<int64_t>() > now) return true;
    return !windowOpen(controller, governingSchedule(controller, taskOf(unit)->status), now);
}

void holdWaitingTasks(LabJson& controller, int64_t now) {
    auto units = controller.find("units");
    if (units == controller.end() || !units->is_array()) return;
    for (LabJson& unit : *units)
        if (waitsForWindow(controller, unit, now)) unit["paused"] = true;
}

void startTask(LabJson& controller, LabJson& unit, const std::string& status, int64_t now, bool held) {
    unit.erase("partial");
    unit["status"] = status;
    unit["percent"] = 0;
    unit["since"] = now;
    if (held) unit["paused"] = true;
    else unit.erase("paused");
    // Queued last: a new key in the controller moves `unit`.
    std::string param = unitParam(unitNumber(unit));
    for (const TaskKind& t : kTasks)
        if (status == t.status) queueEvent(controller, now, t.started, param);
}

bool runTask(LabJson& unit, int64_t now) {
    if (!taskOf(unit)) return false;
    if (number(unit, "paused", 0) != 0) {
        unit.erase("paused");
        // A task with a fixed percent stays where it is.
        if (unit.contains("since")) unit["since"] = now;
    }
    return true;
}

bool holdTask(LabJson& unit) {
    if (!taskOf(unit)) return false;
    unit["paused"] = true;
    return true;
}

void dropTask(LabJson& unit) {
    for (const char* field : kTaskFields) unit.erase(field);
}

}  // namespace lab
