// Parameter reads through the whole path: api_* -> transport -> platform ->
// lab driver and firmware, with an unchanged state file; and the same read
// repeated inside one command, answered from the command's read memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "library/api.h"
#include "library/command_reads.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"

namespace {

struct Lab {
    std::string folder;
    Lab(const char* scenario) {
        char pattern[] = "/tmp/vx_bench.XXXXXX";
        folder = mkdtemp(pattern);
        std::string path = folder + "/lab.json";
        std::ofstream(path) << builtinScenario(scenario).dump(2);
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

// One parameter of controller 0 read once per iteration, with the device
// requests that cost.
void readSpinups(benchmark::State& state) {
    uint64_t controller = 0;
    api_make_controller_id(0, &controller);
    uint64_t before = simDriver().requestCount();
    for (auto _ : state) {
        uint32_t spinups = 0;
        if (api_get_spinups_allowed(controller, &spinups) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(spinups);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["requests/read"] =
        static_cast<double>(simDriver().requestCount() - before) / static_cast<double>(state.iterations());
}

void ParameterRead(benchmark::State& state, const char* scenario) {
    Lab lab(scenario);
    readSpinups(state);
}

// Inside a command the first read goes to the controller and every
// repeat is answered from memory: requests/read falls towards 0.
void RepeatedReadInCommand(benchmark::State& state) {
    Lab lab("large");
    CommandReads command;
    readSpinups(state);
}

void TextRead(benchmark::State& state) {
    Lab lab("default");
    uint64_t controller = 0;
    api_make_controller_id(0, &controller);
    for (auto _ : state) {
        char model[64];
        if (api_get_controller_model(controller, model) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(model);
    }
    state.SetItemsProcessed(state.iterations());
}

void Enumeration(benchmark::State& state, const char* scenario) {
    Lab lab(scenario);
    for (auto _ : state) {
        api_controller_list list{};
        api_get_controller_list(&list);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(ParameterRead, default_lab, "default");
BENCHMARK_CAPTURE(ParameterRead, large_lab, "large");
BENCHMARK(RepeatedReadInCommand);
BENCHMARK(TextRead);
BENCHMARK_CAPTURE(Enumeration, large_lab, "large");

}  // namespace

BENCHMARK_MAIN();
