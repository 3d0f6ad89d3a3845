// The firmware's background tasks over the lab's clock: initializing a new
// redundant unit, rebuilding onto a replacement, verifying and migrating.
//
// A running task is a unit whose `status` names a task, with `percent` the
// whole percents and `partial` the part of the next one done at lab time
// `since`. Progress follows from those and the clock, at the speed of the
// controller's task rate, during the time the controller's schedule lets
// it run; nothing moves a task but time. Settling brings the stored state
// exactly up to a given time: percents forward, finished tasks done with
// their events queued at the moment they finished. Writers settle before
// they change anything, so a change of schedule or rate governs only the
// time after it; readers look at a settled copy, so every read sees the
// same state a write at that moment would store.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab {

// Blocks of each member a task covers per second at task rate `rate`
// (1 slowest .. 5 fastest): rate 5 gets through a 1 TB member (10^12 bytes)
// in 1000 seconds, rate 1 in 5000.
inline constexpr uint64_t kBlocksPerSecondPerRate = 390625;

// The controller's rebuild rate (also initialize and migrate) or verify rate, 1..5.
int taskRate(const LabJson& controller, bool verify);

// Whether any unit of the controller has a task that moves with time.
bool hasRunningTasks(const LabJson& controller);

// Brings the controller's tasks to `now`; true when anything changed.
bool settleTasks(LabJson& controller, int64_t now);

// Whether the unit's task would run but waits outside its schedule's
// windows at `now` (see lab_schedule.h).
bool waitsForWindow(const LabJson& controller, const LabJson& unit, int64_t now);

// For a copy that answers reads only: marks the tasks that wait for their
// schedule's window as held, so that the firmware reports them as not
// running (a paused task, to the tool). Never stored.
void holdWaitingTasks(LabJson& controller, int64_t now);

// Starts the task `status` ("initializing", "rebuilding", "verifying",
// "migrating") on `unit` at 0%, running from `now` unless `held` (then it
// waits to be let run), and queues its start event.
void startTask(LabJson& controller, LabJson& unit, const std::string& status, int64_t now, bool held);

// Lets a held or paused task run from `now`, or holds it; false when the
// unit has no task.
bool runTask(LabJson& unit, int64_t now);
bool holdTask(LabJson& unit);

// Ends the unit's task without finishing it (a stopped verify).
void dropTask(LabJson& unit);

}  // namespace lab
