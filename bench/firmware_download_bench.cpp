// The download of a maximum-size firmware image (the lab controller's 8 MiB
// flash) through the whole path: api_* -> transport -> platform -> lab
// driver and firmware, with the device requests it costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "library/api.h"
#include "library/api_firmware.h"
#include "platform/sim/lab_firmware.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"

namespace {

// Builds a temporary lab from the "default" scenario and points VX_SIM_STATE at its state file.
// Each iteration then downloads one image as long as the lab flash. Bytes processed count the
// whole image for every iteration, and requests/download is the growth of the driver's request
// count divided by the iterations.
void MaximumImage(benchmark::State& state) {
    char pattern[] = "/tmp/vx_bench.XXXXXX";
    std::string folder = mkdtemp(pattern);
    std::string path = folder + "/lab.json";
    LabJson lab = builtinScenario("default");
    std::ofstream(path) << lab.dump(2);
    setenv("VX_SIM_STATE", path.c_str(), 1);
    simDriver().reset();
    api_controller_list list{};
    // The controller list is read once so that index 0 can be turned into a controller id, and
    // this happens before the request baseline is taken.
    api_get_controller_list(&list);
    uint64_t controller = 0;
    api_make_controller_id(0, &controller);

    lab::ImageOrder order;
    // A length of kFlashSize makes the synthetic image the largest the lab flash holds.
    order.length = lab::kFlashSize;
    std::vector<uint8_t> image = lab::syntheticImage(lab["controllers"][0], order);
    // The baseline is taken after all setup, so only requests made by the downloads are counted.
    uint64_t before = simDriver().requestCount();
    for (auto _ : state)
        if (api_download_firmware_image(controller, image.data(), static_cast<uint32_t>(image.size())) != 0)
            state.SkipWithError("download failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
    state.counters["requests/download"] =
        static_cast<double>(simDriver().requestCount() - before) / static_cast<double>(state.iterations());
    // The driver is reset before the folder holding its state file is removed.
    simDriver().reset();
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(MaximumImage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
