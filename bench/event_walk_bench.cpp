// Walking a controller's event queue as `show alarms` does: the newest
// event, then the one before each, through the whole path (api_* ->
// transport -> lab driver). Items are events, so items per second must not
// fall as the queue grows: reading one event costs the same whatever the
// queue's length. Each queue is walked with the controller idle and with a
// background task running (the lab then answers from the controller
// brought to the present).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "library/api.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"

namespace {

constexpr int64_t kClock = 1767225600;

LabJson labWithEvents(int64_t events, bool runningTask) {
    LabJson controller = {{"family", 8}, {"drives", LabJson::array()}};
    for (int port = 0; port < 3; ++port) controller["drives"].push_back({{"port", port}});
    LabJson unit = {{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}};
    if (runningTask) {
        unit["status"] = "verifying";
        unit["percent"] = 0;
        unit["since"] = kClock;
    }
    controller["units"] = LabJson::array({unit});
    LabJson queue = LabJson::array();
    for (int64_t id = 1; id <= events; ++id)
        queue.push_back({{"id", id}, {"time", kClock}, {"code", 0x0029}, {"severity", 3}, {"param", "unit=0"}});
    controller["events"] = queue;
    return {{"clock", kClock + 10}, {"controllers", {controller}}};
}

struct Lab {
    std::string folder;
    explicit Lab(const LabJson& state) {
        char pattern[] = "/tmp/vx_bench.XXXXXX";
        folder = mkdtemp(pattern);
        std::string path = folder + "/lab.json";
        std::ofstream(path) << state.dump(2);
        setenv("VX_SIM_STATE", path.c_str(), 1);
        simDriver().reset();
        api_controller_list list{};
        api_get_controller_list(&list);
    }
    ~Lab() {
        simDriver().reset();
        std::filesystem::remove_all(folder);
    }
};

void NewestFirstWalk(benchmark::State& state, bool runningTask) {
    int64_t events = state.range(0);
    Lab lab(labWithEvents(events, runningTask));
    uint64_t controller = 0;
    api_make_controller_id(0, &controller);
    uint64_t before = simDriver().requestCount();
    for (auto _ : state) {
        api_event_record record{};
        int64_t seen = 0;
        if (api_get_last_aen(controller, &record) != 0) state.SkipWithError("read failed");
        while (record.code != 0) {
            ++seen;
            if (api_get_previous_aen(controller, record.sequence, &record) != 0) state.SkipWithError("read failed");
        }
        if (seen != events) state.SkipWithError("the walk missed events");
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.counters["requests/event"] = static_cast<double>(simDriver().requestCount() - before) /
                                       static_cast<double>(state.iterations() * events);
}

}  // namespace

BENCHMARK_CAPTURE(NewestFirstWalk, idle, false)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(NewestFirstWalk, task_running, true)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_MAIN();
