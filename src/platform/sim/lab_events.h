// The controller's queue of asynchronous events: what happened, when (the
// lab's clock), how grave and to which unit or port. Each controller keeps
// its own queue in its state ("events"), oldest first, each event with a
// sequence id one above the one before.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab {

// Event codes the lab queues.
enum EventCode : uint16_t {
    kEventDegraded = 0x0002,
    kEventRebuildDone = 0x0005,
    kEventInitializeDone = 0x0007,
    kEventRebuildStarted = 0x000B,
    kEventInitializeStarted = 0x000C,
    kEventUnitDeleted = 0x000D,
    kEventDriveError = 0x000A,
    kEventDriveRemoved = 0x0019,
    kEventDriveInserted = 0x001A,
    kEventInoperable = 0x001E,
    kEventVerifyStarted = 0x0029,
    kEventVerifyDone = 0x002B,
    kEventMigrationStarted = 0x0033,
    kEventMigrationDone = 0x0035,
};

// The most events a queue keeps; the oldest go first.
inline constexpr size_t kEventQueueLimit = 1024;

// The highest event code the oldest series' event word carries (its low
// byte); code 0 is no event on every series.
inline constexpr uint16_t kLastOldestEventCode = 0xFF;

// The highest sequence id: the record carries it in 32 bits. The event
// after it numbers the queue afresh from 1.
inline constexpr int64_t kLastEventId = 0xFFFFFFFFLL;

// The parameter texts of the events: "unit=N" and "port=N".
std::string unitParam(int unit);
std::string portParam(int port);

// Appends an event stamped `time`, with the severity its code has.
void queueEvent(LabJson& controller, int64_t time, uint16_t code, const std::string& param);

// Appends an event of any code and severity byte, with the driver's
// message text (empty: readers take the catalog's text of the code).
void postEvent(LabJson& controller, int64_t time, uint16_t code, uint8_t severity, const std::string& param,
               const std::string& message);

// The event a driver event request asks for: the oldest (`first`), the
// newest, or the one before or after `sequence`; null when there is none.
enum class EventWalk { First, Last, Before, After };
const LabJson* findEvent(const LabJson& controller, EventWalk walk, uint32_t sequence);

// The top-level status byte of every unit, by unit number.
std::map<int, uint8_t> unitStatuses(const LabJson& controller);

// Queues "Degraded unit" or "Unit inoperable" for each unit that has
// become so since `before`.
void queueUnitTransitions(LabJson& controller, const std::map<int, uint8_t>& before, int64_t now);

}  // namespace lab
