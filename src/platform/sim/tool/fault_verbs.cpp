// The verbs that make things happen to the lab: pulling, inserting and
// failing drives, and moving the lab's clock.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/lab_tasks.h"
#include "platform/sim/tool/verbs.h"

namespace {

struct PortPath {
    size_t controller;
    int port;
};

// "/c0/p2" names controller 0, port 2.
PortPath parsePortPath(const std::string& path) {
    size_t c = 0, p = 0;
    char rest = 0;
    if (std::sscanf(path.c_str(), "/c%zu/p%zu%c", &c, &p, &rest) != 2)
        throw std::runtime_error("\"" + path + "\" is not a drive port path such as /c0/p2");
    return {c, static_cast<int>(p)};
}

// The drive entry of `path` in `state`, whatever its presence.
LabJson& driveEntry(LabJson& state, const std::string& path) {
    PortPath where = parsePortPath(path);
    LabJson& controllers = state["controllers"];
    if (where.controller >= controllers.size()) throw std::runtime_error("the lab has no controller /c" + std::to_string(where.controller));
    LabJson& drives = controllers[where.controller]["drives"];
    if (drives.is_array())
        for (LabJson& drive : drives)
            if (lab::number(drive, "port", UINT64_MAX) == static_cast<uint64_t>(where.port)) return drive;
    throw std::runtime_error("the lab has no drive on " + path);
}

bool healthy(const LabJson& drive) {
    return lab::text(drive, "status", "ok") == "ok";
}

// Applies `change` to the drive of `path` and reports what was done. The
// controller's tasks are brought to the present first; the event `code`
// (0: none) when the drive came, went or failed, and those of units that degrade
// by it, are queued.
int changeDrive(const std::string& path, const std::string& done, uint16_t code,
                void (*change)(LabJson& drive, const std::string& arg), const std::string& arg = "") {
    LabStore store(labStatePath());
    store.modify([&](LabJson& state) {
        driveEntry(state, path);  // checks the path first
        PortPath where = parsePortPath(path);
        LabJson& controller = state["controllers"][where.controller];
        int64_t now = lab::now(state);
        lab::settleTasks(controller, now);
        auto before = lab::unitStatuses(controller);
        // Found only now: settling may add keys, which moves the others.
        LabJson& drive = driveEntry(state, path);
        bool wasPresent = lab::present(drive), wasHealthy = healthy(drive);
        change(drive, arg);
        bool happened = wasPresent != lab::present(drive) || (wasHealthy && !healthy(drive));
        if (code && happened) lab::queueEvent(controller, now, code, lab::portParam(where.port));
        lab::queueUnitTransitions(controller, before, now);
        return true;
    });
    std::cout << done << "\n";
    return 0;
}

}  // namespace

// The drive leaves its port: the port reads as empty and its unit loses it.
int runPull(const VerbArgs& args) {
    return changeDrive(args[0], "Drive " + args[0] + " pulled.", lab::kEventDriveRemoved,
                       [](LabJson& drive, const std::string&) { drive["removed"] = true; });
}

// The drive is back on its port.
int runInsert(const VerbArgs& args) {
    return changeDrive(args[0], "Drive " + args[0] + " inserted.", lab::kEventDriveInserted,
                       [](LabJson& drive, const std::string&) { drive.erase("removed"); });
}

// The drive reports a failure status ("device-error" unless another status
// name is given; "ok" heals it).
int runFail(const VerbArgs& args) {
    std::string status = args.size() > 1 ? args[1] : "device-error";
    if (lab::driveStatusByte(status) == 255 && status != "ok")
        throw std::runtime_error("\"" + status + "\" is not a drive status name");
    return changeDrive(args[0], "Drive " + args[0] + " status " + status + ".", lab::kEventDriveError,
                       [](LabJson& drive, const std::string& name) { drive["status"] = name; }, status);
}

// Moves the lab's clock forward; a lab that follows real time starts its
// own clock at the present moment.
int runAdvance(const VerbArgs& args) {
    long long seconds = 0;
    try {
        size_t used = 0;
        seconds = std::stoll(args[0], &used);
        if (used != args[0].size() || seconds < 0) throw std::invalid_argument("");
    } catch (const std::exception&) {
        throw std::runtime_error("\"" + args[0] + "\" is not a number of seconds");
    }
    int64_t clock = 0;
    LabStore store(labStatePath());
    store.modify([&](LabJson& state) {
        int64_t now = lab::now(state);
        // Both are at most kMaxClock, so the comparison cannot overflow.
        if (seconds > kMaxClock || now > kMaxClock - seconds)
            throw std::runtime_error("the lab's clock cannot go past " + std::to_string(kMaxClock) +
                                     " (2106-02-07 06:28:15 UTC)");
        clock = now + seconds;
        state["clock"] = clock;
        // Tasks that finish meanwhile finish at their own moment.
        for (LabJson& controller : state["controllers"]) lab::settleTasks(controller, clock);
        return true;
    });
    std::cout << "Lab clock at " << clock << ".\n";
    return 0;
}
