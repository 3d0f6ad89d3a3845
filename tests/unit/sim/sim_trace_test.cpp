// The lab's request trace: the line each kind of request gives, and lines
// appended whole by the driver and by several processes at once.
#include "platform/sim/sim_trace.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/driver_interface.h"
#include "platform/sim/sim_driver.h"
#include "support/temp_lab.h"

namespace {

// Builds a request: a 28-byte header holding 28 at byte 0, the signature at 4, 60 at 12, the
// control code at 16 and the payload length at 24, then zeroed payload. For example, size 512
// gives a stored length of 484.
std::vector<uint8_t> newer(size_t size, uint32_t control) {
    std::vector<uint8_t> b(size, 0);
    ByteView v(b.data(), b.size());
    v.setU32(0, 28);
    v.copyIn(4, "<Vexor>", 8);
    v.setU32(12, 60);
    v.setU32(16, control);
    v.setU32(24, static_cast<uint32_t>(size - 28));
    return b;
}

// A firmware command: `command` from packet byte 128 on, `data` after the
// packet.
std::vector<uint8_t> passThrough(std::vector<uint8_t> command, std::vector<uint8_t> data = {}) {
    // The payload is a 152-byte packet followed by the data rounded up to whole 512-byte blocks: 6
    // data bytes take 512, none take 0 and 600 take 1024. The cases below show traceLine printing
    // control 0xF000E000 as 0x108.
    std::vector<uint8_t> b = newer(28 + 152 + (data.size() + 511) / 512 * 512, 0xF000E000);
    std::copy(command.begin(), command.end(), b.begin() + 28 + 128);
    std::copy(data.begin(), data.end(), b.begin() + 28 + 152);
    return b;
}

std::vector<uint8_t> oldest(std::vector<uint8_t> packet, std::vector<uint8_t> data = {}) {
    // The size is always 544 + 512 bytes, whatever is passed, so the data must be at most 512
    // bytes to fit. The packet starts at byte 32 and the data at byte 544.
    std::vector<uint8_t> b(544 + 512, 0);
    ByteView v(b.data(), b.size());
    v.setU32(0, 28);
    v.copyIn(4, "Vexor  ", 8);
    v.setU32(12, 10);
    v.setU32(24, static_cast<uint32_t>(b.size() - 28));
    std::copy(packet.begin(), packet.end(), b.begin() + 32);
    std::copy(data.begin(), data.end(), b.begin() + 544);
    return b;
}

// Uses the miniport code unless told otherwise; any other code gives an "ioctl" line, as the check
// after the cases shows.
std::string lineOf(int controller, std::vector<uint8_t> b, uint32_t code = kIoctlScsiMiniport) {
    return traceLine(controller, code, ByteView(b.data(), b.size()));
}

// Lines come back without their newlines. A file that cannot be opened gives an empty vector.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The parameter id is read little-endian from the data: bytes 0x02, 0x84 give 0x8402, then 9 is
// the parameter and 20 the size. A set value is printed in buffer order, so 0x34, 0x12 reads
// "3412".
TEST(SimTrace, LineOfEachKindOfRequest) {
    struct Case {
        int controller;
        std::vector<uint8_t> request;
        const char* line;
    } cases[] = {
        {0, passThrough({0x52, 2, 0, 0, 0, 0, 1}, {0x02, 0x84, 9, 0, 20, 0}), "c0 0x108 op 0x52 get 0x8402/9 size 20"},
        {2, passThrough({0x53, 2, 0, 0, 0, 0, 1}, {0x03, 0x84, 7, 0, 2, 0, 0, 0, 0x34, 0x12}),
         "c2 0x108 op 0x53 set 0x8403/7 size 2 value 3412"},
        {2, passThrough({0x53, 2, 0, 0, 0, 0, 1}, {0x03, 0x84, 56, 0, 2, 0, 0, 0, 0x01, 0x00}),
         "c2 0x108 op 0x53 set 0x8403/56 size 2 value 0100"},
        {0, passThrough({0x15, 2, 0, 1, 0, 0, 0, 0x80}), "c0 0x108 op 0x15 cmd 1502000100000080"},
        {1, passThrough({0x74, 3, 0, 0, 0, 0, 20, 0, 1}, {1, 5, 7}), "c1 0x108 op 0x74 cmd 740300000000140001 data 010507"},
        {0, newer(512, 0x00000001), "c0 0x101 driver-info"},
        {0, newer(512, 0xE0000002), "c0 0x102 first-event"},
        {0, [] {
             auto b = newer(512, 0xE0000004);
             b[28] = 7;
             return b;
         }(),
         "c0 0x105 event-after 7"},
        {0, [] {
             auto b = newer(512, 0xD0000000);
             ByteView(b.data(), b.size()).setU32(28, 5000);
             return b;
         }(),
         "c0 0x106 lock 5000"},
        {0, newer(512, 0xD0000001), "c0 0x107 release"},
        {0, newer(512, 0xFFFF0002), "c0 0x109 commit"},
        {3, oldest({0x52, 2, 0, 0, 0, 0, 1}, {0x02, 0x04, 9, 20}), "c3 old op 0x52 get 0x0402/9 size 20"},
        {3, oldest({0x5C, 4}), "c3 old op 0x5C cmd 5c04"},
        {-1, newer(512, 0x00000001), "c? 0x101 driver-info"},
        {0, newer(512, 0x12345678), "c0 control 0x12345678"},
    };
    // Controller -1 is printed as "c?". An unknown control code falls back to "control" followed
    // by its hex value.
    for (const Case& c : cases) EXPECT_EQ(c.line, lineOf(c.controller, c.request));
    EXPECT_EQ("c0 ioctl 0x12345", lineOf(0, newer(512, 1), 0x12345));
    // Ten bytes are shorter than the 28-byte header, so the line is just "short".
    EXPECT_EQ("c0 short", lineOf(0, std::vector<uint8_t>(10, 0)));
}

TEST(SimTrace, TheDriverAppendsALinePerRequest) {
    TempLab lab("vx_sim_trace");
    lab.write(builtinScenario("families").dump(2));
    std::string trace = lab.folder + "/trace";
    // The file already holds a line, which shows that the driver appends to it rather than
    // truncating it.
    std::ofstream(trace) << "kept\n";
    setenv("VX_SIM_TRACE", trace.c_str(), 1);
    DeviceHandle handle = 0;
    ASSERT_EQ(0u, simDriver().openDevice(simDevicePath(1), handle));
    auto request = passThrough({0x52, 2, 0, 0, 0, 0, 1}, {0x02, 0x84, 14, 0, 4, 0});
    // A fresh copy each time, so that every call starts from the unchanged request.
    for (int i = 0; i < 2; ++i) {
        auto b = request;
        simDriver().deviceControl(handle, kIoctlScsiMiniport, b.data(), b.size());
    }
    simDriver().closeDevice(handle);
    // With the variable unset, the request after this point must add nothing, leaving exactly the
    // three lines expected below.
    unsetenv("VX_SIM_TRACE");
    auto b = request;
    ASSERT_EQ(0u, simDriver().openDevice(simDevicePath(1), handle));
    simDriver().deviceControl(handle, kIoctlScsiMiniport, b.data(), b.size());  // not traced
    simDriver().closeDevice(handle);
    EXPECT_EQ((std::vector<std::string>{"kept", "c1 0x108 op 0x52 get 0x8402/14 size 4",
                                        "c1 0x108 op 0x52 get 0x8402/14 size 4"}),
              linesOf(trace));
}

// Four forked children each write 200 lines to the same file. Any interleaving of writes would
// show up as a wrong line or a wrong count.
TEST(SimTrace, SeveralProcessesAppendWholeLines) {
    TempLab lab("vx_sim_trace");
    std::string trace = lab.folder + "/trace";
    setenv("VX_SIM_TRACE", trace.c_str(), 1);
    // A long line (a create with its descriptor) is where mixing would show.
    std::vector<uint8_t> descriptor(600, 0xAB);
    // 600 descriptor bytes make the data part of the line long.
    auto request = passThrough({0x74, 3}, descriptor);
    std::string expected = lineOf(0, request);
    constexpr int kProcesses = 4, kLines = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kLines; ++i) traceRequest(0, kIoctlScsiMiniport, ByteView(request.data(), request.size()));
            // _exit ends the child without running the test framework's teardown or exit handlers
            // in the copied process.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    unsetenv("VX_SIM_TRACE");
    std::vector<std::string> lines = linesOf(trace);
    EXPECT_EQ(static_cast<size_t>(kProcesses * kLines), lines.size());
    // ASSERT stops at the first mixed line instead of reporting hundreds of them.
    for (const std::string& line : lines) ASSERT_EQ(expected, line);
}

}  // namespace
