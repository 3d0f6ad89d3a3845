// Writes fuzz_sim's seed corpus: the request buffers the library really sends.
//
// Runs a representative set of operations against the lab's "families"
// scenario (one controller of each family, the oldest series first) through
// a platform that records every device-control buffer before the lab
// answers it. Each step's first buffer of each kind (control code and
// firmware opcode), unless sent before, becomes one seed file in fuzz_sim's
// raw form: the controller index, the selector 0x80, then the whole buffer,
// header included. The set is the same on every run. Regenerate it after a
// change to the request formats:
//
//   build/tests/capture_sim_seeds tests/fuzz/corpus_sim
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/api.h"
#include "library/api_config.h"
#include "library/api_queries.h"
#include "library/controllers.h"
#include "library/transport.h"
#include "platform/driver_interface.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"
#include "support/fake_platform.h"

namespace {

constexpr uint8_t kRawSelector = 0x80;  // fuzz_sim: the buffer follows whole

// Passes every request to the lab and keeps a copy of it as sent.
class CapturePlatform : public FakePlatform {
public:
    struct Request {
        int controller;
        std::vector<uint8_t> buffer;
    };
    std::vector<Request> requests;

    uint32_t openDevice(const std::string& path, DeviceHandle& handle) override {
        uint32_t error = hostPlatform().openDevice(path, handle);
        if (error == 0) controllers_[handle] = controllerOf(path);
        return error;
    }
    uint32_t deviceControl(DeviceHandle handle, uint32_t code, uint8_t* buffer, size_t size) override {
        // fuzz_sim sends only the controller request code.
        if (code == kIoctlScsiMiniport && controllers_.count(handle))
            requests.push_back({controllers_[handle], std::vector<uint8_t>(buffer, buffer + size)});
        return hostPlatform().deviceControl(handle, code, buffer, size);
    }

private:
    static int controllerOf(const std::string& path) {
        for (int i = 0; i < 8; ++i)
            if (simDevicePath(i) == path) return i;
        return -1;
    }
    std::map<DeviceHandle, int> controllers_;
};

// The families scenario's controllers, by list index.
constexpr uint8_t kOldestAt = 0;   // family 3
constexpr uint8_t kFamily4At = 1;
constexpr uint8_t kFamily7At = 3;
constexpr uint8_t kNewestAt = 4;   // family 8

uint64_t controllerId(uint8_t c) {
    uint64_t id = 0;
    api_make_controller_id(c, &id);
    return id;
}
uint64_t unitId(uint8_t c, uint8_t unit) {
    uint64_t id = 0;
    api_make_unit_id(c, 0xFF, unit, 0xFF, 0xFF, &id);
    return id;
}
uint64_t driveId(uint8_t c, uint8_t port) {
    uint64_t id = 0;
    api_make_drive_id(c, port, &id);
    return id;
}

// No operation walks the driver's event queue yet; its requests come
// straight from the transport that every operation uses.
void walkEvents(uint8_t c) {
    const ControllerEntry* entry = controllerEntry(c);
    if (!entry) return;
    Device device(entry->path);
    if (!device.ok()) return;
    // Each request names the event it starts from by its sequence id alone:
    // the rest of a returned record holds the lab's time.
    uint8_t record[112] = {};
    for (uint32_t request : {kRequestFirstEvent, kRequestNextEvent, kRequestLastEvent, kRequestPreviousEvent}) {
        uint8_t sequence[4];
        std::memcpy(sequence, record, sizeof sequence);
        std::memset(record, 0, sizeof record);
        std::memcpy(record, sequence, sizeof sequence);
        sendNewer(device, request, nullptr, record, sizeof record);
    }
}

// A request's kind: its control code and firmware opcode.
std::pair<uint32_t, uint8_t> kindOf(const std::vector<uint8_t>& buffer) {
    auto at = [&](size_t offset) -> uint8_t { return offset < buffer.size() ? buffer[offset] : 0; };
    uint32_t control = at(16) | at(17) << 8 | at(18) << 16 | static_cast<uint32_t>(at(19)) << 24;
    bool oldest = at(4) != '<';
    uint8_t opcode = at(oldest ? kOldPacketOffset : kHeaderSize + kCommandBlockOffset) & 0x1F;
    return {control, opcode};
}

struct Step {
    const char* name;
    std::function<void()> run;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);

    char pattern[] = "/tmp/vx_capture_sim.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string lab = std::string(pattern) + "/lab.json";
    std::ofstream(lab) << builtinScenario("families").dump(2);
    setenv("VX_SIM_STATE", lab.c_str(), 1);

    CapturePlatform capture;
    setPlatform(&capture);

    uint32_t value = 0;
    int number = 0;
    uint8_t byte = 0;
    char text[128];
    uint8_t smart[512];
    const Step steps[] = {
        {"list", [] { api_controller_list list{}; api_get_controller_list(&list); }},
        {"driver-info-old", [&] { api_get_driver_version(controllerId(kOldestAt), text); }},
        {"driver-info", [&] { api_get_driver_version(controllerId(kNewestAt), text); }},
        {"get-param-old", [&] { api_get_rebuild_rate(controllerId(kOldestAt), &number); }},
        {"set-param-old", [&] { api_set_rebuild_rate(controllerId(kOldestAt), 3); }},
        {"get-param-f4", [&] { api_get_rebuild_rate(controllerId(kFamily4At), &number); }},
        {"set-param-f4", [&] { api_set_rebuild_rate(controllerId(kFamily4At), 3); }},
        {"get-param", [&] { api_get_stagger_time(controllerId(kNewestAt), &value); }},
        {"set-param", [&] { api_set_stagger_time(controllerId(kNewestAt), 4); }},
        {"unit-descriptor-old", [&] { api_get_unit_status(unitId(kOldestAt, 0), &byte); }},
        {"unit-descriptor", [&] { api_get_unit_status(unitId(kNewestAt, 0), &byte); }},
        {"smart-old", [&] { api_get_drive_smart_data(driveId(kOldestAt, 0), smart); }},
        {"smart", [&] { api_get_drive_smart_data(driveId(kNewestAt, 0), smart); }},
        {"write-cache-locked", [&] { api_disable_write_cache(unitId(kNewestAt, 0)); }},
        {"event-capture", [&] { api_get_event_capture_state(controllerId(kNewestAt), &value, &value); }},
        {"delete-unit", [&] { api_delete_unit(unitId(kFamily7At, 0), 0); }},
        {"create-unit",
         [&] {
             api_id_list drives{};
             for (uint8_t port = 0; port < 3; ++port) drives.ids[drives.count++] = driveId(kFamily7At, port);
             uint64_t unit = 0;
             api_create_unit(&drives, 0, 7, 0, &unit);
         }},
        {"events", [] { walkEvents(kFamily7At); }},
        {"commit", [&] { api_commit_controller(controllerId(kNewestAt)); }},
    };

    std::set<std::pair<int, std::vector<uint8_t>>> seen;
    int written = 0;
    for (const Step& step : steps) {
        capture.requests.clear();
        step.run();
        // One seed per kind of request a step sends (an operation mostly
        // repeats its reads), and never one buffer twice.
        std::set<std::pair<uint32_t, uint8_t>> kinds;
        int count = 0;
        for (const CapturePlatform::Request& r : capture.requests) {
            if (r.controller < 0 || !kinds.insert(kindOf(r.buffer)).second) continue;
            if (!seen.insert({r.controller, r.buffer}).second) continue;
            std::string name = step.name;
            if (++count > 1) name += "-" + std::to_string(count);
            std::ofstream file(out / name, std::ios::binary);
            file.put(static_cast<char>(r.controller));
            file.put(static_cast<char>(kRawSelector));
            file.write(reinterpret_cast<const char*>(r.buffer.data()), static_cast<std::streamsize>(r.buffer.size()));
            ++written;
        }
        std::printf("%-20s %zu requests, %d new\n", step.name, capture.requests.size(), count);
    }
    std::printf("%d seeds in %s\n", written, out.c_str());

    setPlatform(nullptr);
    std::filesystem::remove_all(pattern);
    return 0;
}
