// A device side that records every request buffer it was sent and answers
// with whatever the test scripts.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_platform.h"

class RecordingPlatform : public FakePlatform {
public:
    struct Call {
        uint32_t controlCode;
        std::vector<uint8_t> buffer;  // as sent
    };
    std::vector<Call> calls;
    // Edits the buffer as the driver would answer; returns the OS error.
    std::function<uint32_t(std::vector<uint8_t>&)> answer = [](std::vector<uint8_t>&) { return 0u; };

    // The operating system's side: what was asked of it, in order, as
    // "remove 0/3", "set 0/3=1" or "delete 0/3" (controller/target).
    std::vector<std::string> osCalls;
    int removeResult = 0;

    int setWriteCacheValue(int c, int t, uint32_t v) override {
        osCalls.push_back("set " + std::to_string(c) + "/" + std::to_string(t) + "=" + std::to_string(v));
        return 0;
    }
    int deleteWriteCacheValue(int c, int t) override {
        osCalls.push_back("delete " + std::to_string(c) + "/" + std::to_string(t));
        return 0;
    }
    int removeDiskNodes(int c, int t) override {
        osCalls.push_back("remove " + std::to_string(c) + "/" + std::to_string(t));
        return removeResult;
    }

    uint32_t openDevice(const std::string&, DeviceHandle& handle) override {
        handle = 7;
        return 0;
    }
    uint32_t closeDevice(DeviceHandle) override { return 0; }
    uint32_t deviceControl(DeviceHandle, uint32_t code, uint8_t* buffer, size_t size) override {
        calls.push_back({code, std::vector<uint8_t>(buffer, buffer + size)});
        std::vector<uint8_t> reply(buffer, buffer + size);
        uint32_t error = answer(reply);
        std::memcpy(buffer, reply.data(), size);
        return error;
    }
};

inline uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void setU32At(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
