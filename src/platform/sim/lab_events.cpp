// Each lab controller's event queue: queuing events and reading them back.
#include "platform/sim/lab_events.h"

#include "platform/sim/lab_model.h"
#include "platform/sim/lab_units.h"
#include "platform/unit_descriptor.h"

namespace lab {

namespace {

enum Severity : uint8_t { kError = 1, kWarning = 2, kInformation = 3 };

struct EventFacts {
    uint16_t code;
    uint8_t severity;
};

const EventFacts kSeverities[] = {
    {kEventDegraded, kError},           {kEventRebuildDone, kInformation},
    {kEventInitializeDone, kInformation}, {kEventRebuildStarted, kInformation},
    {kEventInitializeStarted, kInformation}, {kEventUnitDeleted, kInformation},
    {kEventDriveRemoved, kWarning},     {kEventDriveInserted, kInformation}, {kEventDriveError, kError},
    {kEventInoperable, kError},         {kEventVerifyStarted, kInformation},
    {kEventVerifyDone, kInformation},   {kEventMigrationStarted, kInformation},
    {kEventMigrationDone, kInformation},
};

uint8_t severityOf(uint16_t code) {
    for (const EventFacts& e : kSeverities)
        if (e.code == code) return e.severity;
    return kInformation;
}

uint64_t idOf(const LabJson& event) {
    return number(event, "id", 0);
}

// The place of the first event whose id is above `id` (the queue's size
// when there is none). The ids rise from the oldest, so the queue is
// halved rather than walked: a reader walking the whole queue one event at
// a time pays the same for each event however long the queue is.
size_t firstAbove(const LabJson& queue, uint64_t id) {
    size_t low = 0, high = queue.size();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (idOf(queue[middle]) <= id) low = middle + 1;
        else high = middle;
    }
    return low;
}

}  // namespace

std::string unitParam(int unit) {
    return "unit=" + std::to_string(unit);
}

std::string portParam(int port) {
    return "port=" + std::to_string(port);
}

void queueEvent(LabJson& controller, int64_t time, uint16_t code, const std::string& param) {
    LabJson& queue = controller["events"];
    if (!queue.is_array()) queue = LabJson::array();
    uint64_t id = queue.empty() ? 1 : idOf(queue.back()) + 1;
    if (id > static_cast<uint64_t>(kLastEventId)) {
        // The 32-bit sequence counter ran out: the queue keeps its order
        // under ids that start again from 1.
        id = 1;
        for (LabJson& event : queue) event["id"] = id++;
    }
    queue.push_back({{"id", id}, {"time", time}, {"code", code}, {"severity", severityOf(code)}, {"param", param}});
    while (queue.size() > kEventQueueLimit) queue.erase(queue.begin());
}

void postEvent(LabJson& controller, int64_t time, uint16_t code, uint8_t severity, const std::string& param,
               const std::string& message) {
    queueEvent(controller, time, code, param);
    LabJson& event = controller["events"].back();
    event["severity"] = severity;
    if (!message.empty()) event["message"] = message;
}

const LabJson* findEvent(const LabJson& controller, EventWalk walk, uint32_t sequence) {
    auto it = controller.find("events");
    if (it == controller.end() || !it->is_array() || it->empty()) return nullptr;
    const LabJson& queue = *it;
    switch (walk) {
    case EventWalk::First: return &queue.front();
    case EventWalk::Last: return &queue.back();
    case EventWalk::Before: {
        // The last event below `sequence`: the one before the first at or above it.
        size_t first = sequence == 0 ? 0 : firstAbove(queue, sequence - uint64_t{1});
        return first == 0 ? nullptr : &queue[first - 1];
    }
    case EventWalk::After: {
        size_t first = firstAbove(queue, sequence);
        return first == queue.size() ? nullptr : &queue[first];
    }
    }
    return nullptr;
}

std::map<int, uint8_t> unitStatuses(const LabJson& controller) {
    std::map<int, uint8_t> statuses;
    auto units = controller.find("units");
    if (units == controller.end() || !units->is_array()) return statuses;
    for (const LabJson& unit : *units) {
        std::vector<UnitElement> elements = unitElements(controller, unit);
        if (!elements.empty()) statuses[static_cast<int>(number(unit, "number", 0))] = elements.front().status;
    }
    return statuses;
}

void queueUnitTransitions(LabJson& controller, const std::map<int, uint8_t>& before, int64_t now) {
    for (const auto& [unit, status] : unitStatuses(controller)) {
        auto was = before.find(unit);
        if (was == before.end() || was->second == status) continue;
        if (status == kStatusDegraded) queueEvent(controller, now, kEventDegraded, unitParam(unit));
        if (status == kStatusInoperable) queueEvent(controller, now, kEventInoperable, unitParam(unit));
    }
}

}  // namespace lab
