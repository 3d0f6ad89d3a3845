// The verbs that feed the lab's events and statistics: posting an event of
// any code and severity, and setting a steady workload on a unit or drive.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sim/lab_drive_perf.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/tool/verbs.h"

namespace {

// A whole decimal number from `least` to `most`.
uint64_t numberArg(const std::string& text, const char* what, uint64_t most, uint64_t least = 0) {
    // The 12-digit limit keeps std::stoull within range, and the digit check refuses signs, spaces
    // and "" before any conversion. Both bounds are inclusive: with least 1 and most 0xFFFF, "0"
    // is refused and "007" gives 7.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(text) > most || std::stoull(text) < least)
        throw std::runtime_error("\"" + text + "\" is not " + what + " (" + std::to_string(least) + ".." +
                                 std::to_string(most) + ")");
    return std::stoull(text);
}

LabJson& controllerAt(LabJson& state, size_t index) {
    LabJson& controllers = state["controllers"];
    // Missing or non-array "controllers" and an index past the end both stop the verb before
    // anything is changed.
    if (!controllers.is_array() || index >= controllers.size())
        throw std::runtime_error("the lab has no controller /c" + std::to_string(index));
    return controllers[index];
}

}  // namespace

int runPost(const VerbArgs& args) {
    size_t c = 0;
    char rest = 0;
    // sscanf returns 1 only when nothing follows the number: "/c0" passes, "/c0x" returns 2 and
    // "/c" returns 0, so both are refused.
    if (std::sscanf(args[0].c_str(), "/c%zu%c", &c, &rest) != 1)
        throw std::runtime_error("\"" + args[0] + "\" is not a controller path such as /c0");
    uint16_t code = static_cast<uint16_t>(numberArg(args[1], "an event code", 0xFFFF, 1));
    uint8_t severity = static_cast<uint8_t>(numberArg(args[2], "a severity", 255));
    // args[0] to args[2] are read without a size check; the parameter is the fourth word, empty
    // when it is missing.
    std::string param = args.size() > 3 ? args[3] : "";
    // The message is the rest of the words, so that it needs no quotes.
    std::string message;
    // Words from the fifth on are joined with single spaces, so "disk was replaced" typed unquoted
    // becomes one message.
    for (size_t i = 4; i < args.size(); ++i) message += (i > 4 ? " " : "") + args[i];
    uint64_t id = 0;
    LabStore store(labStatePath());
    store.modify([&](LabJson& state) {
        LabJson& controller = controllerAt(state, c);
        // The oldest series answers an event's code in one byte.
        if (lab::family(controller) == 3 && code > lab::kLastOldestEventCode)
            throw std::runtime_error("\"" + args[1] + "\" is not an event code of the oldest series (1.." +
                                     std::to_string(lab::kLastOldestEventCode) + ")");
        lab::postEvent(controller, lab::now(state), code, severity, param, message);
        // The reported id is read from the last entry of "events", where the posted event is
        // expected to land, and is 0 when that entry has none.
        id = lab::number(controller["events"].back(), "id", 0);
        return true;
    });
    std::cout << "Event " << id << " queued on /c" << c << ".\n";
    return 0;
}

int runWorkload(const VerbArgs& args) {
    size_t c = 0, n = 0;
    char kind = 0, rest = 0;
    // Exactly three fields must match, so "/c0/u1" gives c 0, kind 'u', n 1, while a trailing
    // character or a kind other than u or p is refused.
    if (std::sscanf(args[0].c_str(), "/c%zu/%c%zu%c", &c, &kind, &n, &rest) != 3 || (kind != 'u' && kind != 'p'))
        throw std::runtime_error("\"" + args[0] + "\" is not a unit or drive port path such as /c0/u1 or /c0/p2");
    uint64_t reads = numberArg(args[1], "a number of reads per second", 1000000);
    uint64_t writes = numberArg(args[2], "a number of writes per second", 1000000);
    // A command moves at least a kilobyte; the size only matters to a
    // workload, so "0 0 0 0" still removes one.
    uint64_t kb = numberArg(args[3], "a size in KB", 65536, reads + writes == 0 ? 0 : 1);
    uint64_t ms = numberArg(args[4], "a response time in ms", 1000000);
    // The queue depth is optional and is 1 when absent.
    uint64_t depth = args.size() > 5 ? numberArg(args[5], "a queue depth", 65535) : 1;
    LabStore store(labStatePath());
    store.modify([&](LabJson& state) {
        LabJson& controller = controllerAt(state, c);
        int64_t now = lab::now(state);
        // Tasks are settled to the current time before the counters are folded and the workload is
        // replaced.
        lab::settleTasks(controller, now);
        LabJson* target = kind == 'u' ? lab::unitNumbered(controller, static_cast<int>(n))
                                      : lab::driveAt(controller, static_cast<int>(n));
        if (!target) throw std::runtime_error("the lab has nothing at " + args[0]);
        // The counters keep what the old workload counted.
        if (kind == 'p') {
            // A drive's own counters are folded; for a unit, each member port's counters are
            // folded in turn.
            lab::foldCounters(controller, static_cast<int>(n), now);
        } else if (auto members = target->find("drives"); members != target->end() && members->is_array()) {
            // Members are walked from a copy and the target is looked up again afterwards, so
            // neither relies on the JSON as it stood before the folds.
            for (const LabJson& port : std::vector<LabJson>(members->begin(), members->end()))
                if (port.is_number_unsigned()) lab::foldCounters(controller, port.get<int>(), now);
        }
        target = kind == 'u' ? lab::unitNumbered(controller, static_cast<int>(n))
                             : lab::driveAt(controller, static_cast<int>(n));
        // Zero reads and writes remove the workload whatever the other numbers are; otherwise a
        // new one starts from `now`.
        if (reads + writes == 0) {
            target->erase("workload");
        } else {
            (*target)["workload"] = {{"reads_per_second", reads}, {"writes_per_second", writes},
                                     {"kb_per_command", kb},      {"response_ms", ms},
                                     {"queue_depth", depth},      {"since", now}};
        }
        return true;
    });
    std::cout << "Workload of " << args[0] << (reads + writes ? " set." : " removed.") << "\n";
    return 0;
}
