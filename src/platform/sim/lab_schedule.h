// The controller's background task schedule as the lab keeps it: seven
// slots in `settings.schedules` (older lab files hold them in the
// controller's own `schedules`, which is still read and moved on the next
// write), and the weekly windows in which they let rebuilds and verifies run.
#pragma once

#include <cstdint>

#include "platform/sim/lab_store.h"

namespace lab {

inline constexpr int kScheduleSlotCount = 7;
inline constexpr int64_t kMinutesPerWeek = 7 * 1440;

// The slots the controller holds, wherever the state keeps them, or null.
const LabJson* scheduleSlots(const LabJson& controller);

// A field of slot `slot` (0..6): as the state holds it, else as the
// controller ships the slot. Slot N lets rebuilds and verifies run all of
// day N (0 Sunday) from midnight; slot 0 holds one self-test, Sunday at
// midnight.
uint64_t shippedSlotField(int slot, const char* field);
uint64_t slotField(const LabJson& controller, int slot, const char* field);

// The slot for writing, in `settings.schedules`: slots an older file kept
// in the controller itself are moved there first, and slots before it are
// created empty.
LabJson& slotForWrite(LabJson& controller, int slot);

// Moves slots an older file kept in the controller itself into its
// settings, so that a written state holds them in one place only.
void adoptOlderSchedules(LabJson& controller);

// The background task kinds a schedule governs.
enum class TaskSchedule { None, Rebuild, Verify };

// The schedule that holds back a task of status `status` on `controller`
// (family 3 has no schedules; a switched-off schedule holds nothing back).
TaskSchedule governingSchedule(const LabJson& controller, const char* status);

// Seconds of lab time in [from, to) during which `schedule` lets tasks run.
int64_t runSeconds(const LabJson& controller, TaskSchedule schedule, int64_t from, int64_t to);

// The earliest moment by which `schedule` has let tasks run `seconds`
// seconds from `from`; kMaxClock + 1 when that never happens (no window).
int64_t momentAfter(const LabJson& controller, TaskSchedule schedule, int64_t from, int64_t seconds);

// Whether the controller offers basic verify (Tenor B and later, above
// feature level 35), and whether it is selected (`verify_schedule` 2).
bool offersBasicVerify(const LabJson& controller);
bool basicVerifySelected(const LabJson& controller);

// When a verify started at `now` begins: under basic verify at the weekly
// preferred start (`now` itself when that is the moment), else at once.
int64_t verifyBegins(const LabJson& controller, int64_t now);

// Whether `schedule` lets tasks run in the second starting at `now`.
bool windowOpen(const LabJson& controller, TaskSchedule schedule, int64_t now);

}  // namespace lab
