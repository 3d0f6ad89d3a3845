// Fuzz target: any bytes as a device-control buffer to the lab driver,
// mostly behind a sound header so that the firmware's decoding is reached.
// The driver must answer every buffer without a crash or an out-of-bounds
// access, and the lab must stay sound; the request trace must describe
// every buffer as safely.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/driver_interface.h"
#include "platform/sim/sim_driver.h"
#include "platform/sim/sim_trace.h"

namespace {

DeviceHandle handles[5];
std::string folder;

void removeLab() {
    std::filesystem::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // On a memory file system the lab's synced writes stay cheap.
    char pattern[] = "/dev/shm/vx_fuzz_sim.XXXXXX";
    char fallback[] = "/tmp/vx_fuzz_sim.XXXXXX";
    folder = access("/dev/shm", W_OK) == 0 ? mkdtemp(pattern) : mkdtemp(fallback);
    std::atexit(removeLab);
    std::string path = folder + "/lab.json";
    // Fault rules of each kind, so that fuzzed buffers also meet the
    // matching of trace words and the refusals a rule answers with: a
    // firmware command refused always and a counted one, a driver request
    // with a return code, a device call failing, the oldest series.
    LabJson lab = builtinScenario("families");
    lab["faults"] = LabJson::parse(R"([
        {"request": "c2 0x108 op 0x52 get 0x8402", "error": 276},
        {"request": "c3 0x108 * 0x53", "error": 259, "after": 2, "times": 3},
        {"request": "c4 0x105", "error": 32775},
        {"request": "c1 0x101", "os_error": 5},
        {"request": "c0 old op 0x52", "error": 20}])");
    std::ofstream(path) << lab.dump(2);
    setenv("VX_SIM_STATE", path.c_str(), 1);
    for (int i = 0; i < 5; ++i) simDriver().openDevice(simDevicePath(i), handles[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int controller = data[0] % 5;
    bool raw = data[1] & 0x80;
    std::vector<uint8_t> buffer(data + 2, data + size);
    if (!raw) {
        // A sound header in front of the fuzzed payload.
        std::vector<uint8_t> framed(28, 0);
        framed.insert(framed.end(), buffer.begin(), buffer.end());
        MiniportHeader header{};
        header.headerLength = 28;
        std::memcpy(header.signature, controller == 0 ? "Vexor  " : "<Vexor>", 8);
        static const uint32_t controls[] = {1, 0xE0000001, 0xD0000000, 0xD0000001, 0xF000E000, 0xF0000000, 0};
        header.controlCode = controls[data[1] % 7];
        header.length = static_cast<uint32_t>(framed.size() - 28);
        std::memcpy(framed.data(), &header, sizeof header);
        buffer.swap(framed);
    }
    if (buffer.empty()) return 0;
    traceLine(controller, kIoctlScsiMiniport, ByteView(buffer.data(), buffer.size()));
    simDriver().deviceControl(handles[controller], kIoctlScsiMiniport, buffer.data(), buffer.size());
    return 0;
}
