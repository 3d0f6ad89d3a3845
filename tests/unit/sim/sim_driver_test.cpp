// The lab driver facing bad requests: every malformed buffer gets the
// driver's error answer, never a crash or a read beyond the buffer.
#include "platform/sim/sim_driver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/bytes.h"
#include "platform/driver_interface.h"
#include "support/temp_lab.h"

namespace {

class SimDriverTest : public ::testing::Test {
protected:
    // Each test gets a temporary lab holding the built-in "families" scenario with five
    // controllers. `path` is kept for tests that rewrite or reread the file.
    void SetUp() override {
        lab = std::make_unique<TempLab>("vx_sim_driver");
        path = lab->path;
        lab->write(builtinScenario("families").dump(2));
    }
    void TearDown() override { lab.reset(); }

    // Uses EXPECT, so a failed open still returns the handle 0 and the test goes on.
    DeviceHandle open(int index) {
        DeviceHandle h = 0;
        EXPECT_EQ(0u, simDriver().openDevice(simDevicePath(index), h));
        return h;
    }

    // A well-formed newer-series request of `size` bytes.
    static std::vector<uint8_t> request(size_t size, uint32_t control, const char* signature = "<Vexor>") {
        std::vector<uint8_t> b(size, 0);
        ByteView v(b.data(), b.size());
        v.setU32(0, 28);
        v.copyIn(4, signature, 8);
        v.setU32(12, 60);
        v.setU32(16, control);
        v.setU32(24, static_cast<uint32_t>(size - 28));
        return b;
    }
    // Offset 20 is where the driver writes its answer to a request.
    static uint32_t returnCode(std::vector<uint8_t>& b) { return ByteView(b.data(), b.size()).u32(20); }

    std::unique_ptr<TempLab> lab;
    std::string path;
};

// Only c0–c4 exist, so c5, a missing or non-digit index, another folder and c123 all give ENOENT.
// An unknown ioctl code, a buffer shorter than the 28-byte header and a null buffer give EINVAL. A
// closed handle gives EBADF.
TEST_F(SimDriverTest, DevicesAndHandles) {
    std::vector<ControllerDevice> devices;
    ASSERT_EQ(0u, simDriver().enumerateControllers(devices));
    ASSERT_EQ(5u, devices.size());
    EXPECT_EQ(1, devices[0].kind);  // the oldest series
    EXPECT_EQ(5, devices[4].kind);
    DeviceHandle h = 0;
    for (const char* bad : {"/dev/vx_lab/c5", "/dev/vx_lab/c", "/dev/vx_lab/cx", "/dev/other", "/dev/vx_lab/c123"})
        EXPECT_EQ(static_cast<uint32_t>(ENOENT), simDriver().openDevice(bad, h)) << bad;
    h = open(4);
    std::vector<uint8_t> b = request(512, 1);
    EXPECT_EQ(static_cast<uint32_t>(EINVAL), simDriver().deviceControl(h, 0x1234, b.data(), b.size()));
    EXPECT_EQ(static_cast<uint32_t>(EINVAL), simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), 27));
    EXPECT_EQ(static_cast<uint32_t>(EINVAL), simDriver().deviceControl(h, kIoctlScsiMiniport, nullptr, 512));
    EXPECT_EQ(0u, simDriver().closeDevice(h));
    EXPECT_EQ(static_cast<uint32_t>(EBADF), simDriver().closeDevice(h));
    EXPECT_EQ(static_cast<uint32_t>(EBADF), simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), b.size()));
}

// deviceControl returns 0 for each of these cases, and the fault is reported only in the return
// code. Setting b[24] to 1 changes the low byte of 484, so the length no longer matches. Each
// "short" case is below the size its request needs. For a pass-through that size is 28+152, and
// for an oldest packet it is the 1056 used in the lab tests.
TEST_F(SimDriverTest, MalformedHeadersGetTheDriversAnswer) {
    DeviceHandle newest = open(4), oldest = open(0);
    struct Case {
        const char* what;
        DeviceHandle handle;
        std::vector<uint8_t> buffer;
        uint32_t returned;
    } cases[] = {
        {"header length", newest, [] { auto b = request(512, 1); b[0] = 27; return b; }(), kReturnBadLength},
        {"length field", newest, [] { auto b = request(512, 1); b[24] = 1; return b; }(), kReturnBadLength},
        {"signature", newest, request(512, 1, "<vexor>"), kReturnInvalidParameter},
        {"oldest signature to a newer controller", newest, request(1056, 0, "Vexor  "), kReturnInvalidParameter},
        {"newer signature to the oldest", oldest, request(512, 1), kReturnInvalidParameter},
        {"unknown request", newest, request(512, 0x12345678), kReturnUnknownRequest},
        {"short driver information", newest, request(100, 1), kReturnBadLength},
        {"short lock", newest, request(30, 0xD0000000), kReturnBadLength},
        {"short pass-through", newest, request(28 + 100, 0xF000E000), kReturnBadLength},
        {"short oldest packet", oldest, request(300, 0, "Vexor  "), kReturnBadLength},
        {"driver information", newest, request(512, 1), 0},
    };
    for (Case& c : cases) {
        ASSERT_EQ(0u, simDriver().deviceControl(c.handle, kIoctlScsiMiniport, c.buffer.data(), c.buffer.size()))
            << c.what;
        EXPECT_EQ(c.returned, returnCode(c.buffer)) << c.what;
    }
}

// The configuration lock is one for every program: another program's lock
// is waited for up to the request's timeout, then refused; a program that
// ends, even killed, gives it back.
TEST_F(SimDriverTest, ConfigurationLockIsOneForEveryProgram) {
    // The timeout goes in the first word after the header. An error from the driver takes the
    // place of the return code. 0xD0000000 locks and 0xD0000001 unlocks.
    auto send = [](DeviceHandle h, uint32_t control, uint32_t timeout) {
        std::vector<uint8_t> b = request(512, control);
        ByteView(b.data(), b.size()).setU32(28, timeout);
        uint32_t error = simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), b.size());
        return error != 0 ? error : returnCode(b);
    };
    // Another program: takes the lock, says so on its pipe, and holds it
    // until the test closes the other pipe (or kills it).
    struct Holder {
        // A pid of −1 means no holder took the lock.
        pid_t pid = -1;
        int told = -1, until = -1;  // the test's ends of the two pipes
    };
    // The child locks device 4 with no wait and reports the code on `told`. It then blocks until
    // `until` reaches end of file, and _exit skips the parent's exit handlers. The parent keeps
    // only its own ends of the pipes. It treats a short read or a nonzero code as no holder.
    auto holder = [&] {
        int told[2], until[2];
        Holder held;
        if (pipe(told) != 0 || pipe(until) != 0) return held;
        held.pid = fork();
        if (held.pid == 0) {
            close(told[0]);
            close(until[1]);
            DeviceHandle h = 0;
            uint32_t code = simDriver().openDevice(simDevicePath(4), h);
            if (code == 0) code = send(h, 0xD0000000, 0);
            if (write(told[1], &code, sizeof code) != sizeof code) _exit(1);
            char byte;
            // Read returns 0 only once every write end is closed. The child closed its copy at
            // 734, so the parent's close ends the loop.
            while (read(until[0], &byte, 1) != 0) {
            }
            _exit(0);
        }
        close(told[1]);
        close(until[0]);
        held.told = told[0];
        held.until = until[1];
        uint32_t code = 1;
        if (read(held.told, &code, sizeof code) != sizeof code || code != 0) held.pid = -1;
        return held;
    };
    DeviceHandle h = open(4);
    Holder other = holder();
    ASSERT_GT(other.pid, 0);
    // The 20 is waited out, and then the lock is refused.
    EXPECT_EQ(kReturnAlreadyLocked, send(h, 0xD0000000, 20));
    close(other.until);  // the holder ends: the lock is free once it has
    // The long timeout covers the time the child needs to exit and free the lock.
    EXPECT_EQ(0u, send(h, 0xD0000000, 600000));
    EXPECT_EQ(kReturnAlreadyLocked, send(h, 0xD0000000, 600000));  // held here: refused at once
    EXPECT_EQ(0u, send(h, 0xD0000001, 0));
    // Unlocking twice gives NotLocked the second time.
    EXPECT_EQ(kReturnNotLocked, send(h, 0xD0000001, 0));
    // Reaps the first holder before the second is forked.
    ASSERT_EQ(other.pid, waitpid(other.pid, nullptr, 0));
    close(other.told);

    Holder killed = holder();
    ASSERT_GT(killed.pid, 0);
    EXPECT_EQ(kReturnAlreadyLocked, send(h, 0xD0000000, 0));
    // SIGKILL runs none of the child's code, yet its lock is released.
    kill(killed.pid, SIGKILL);
    ASSERT_EQ(killed.pid, waitpid(killed.pid, nullptr, 0));
    EXPECT_EQ(0u, send(h, 0xD0000000, 0));
    EXPECT_EQ(0u, send(h, 0xD0000001, 0));
    close(killed.told);
    close(killed.until);
}

TEST_F(SimDriverTest, PassThroughWithoutDataBitsCarriesNoBlock) {
    DeviceHandle h = open(4);
    // 0xF0000000 is the pass-through without data bits. Even with opcode 0x52 it carries no block,
    // so the firmware answers with error 0x01D1.
    std::vector<uint8_t> b = request(28 + 152 + 512, 0xF0000000);
    b[28 + 128] = 0x52;
    ASSERT_EQ(0u, simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), b.size()));
    EXPECT_EQ(kReturnFirmwareError, returnCode(b));
    EXPECT_EQ(1, b[28 + 132]);
    EXPECT_EQ(0x01D1, b[28 + 22] | b[28 + 23] << 8);
}

TEST_F(SimDriverTest, RandomBuffersNeverBreakTheDriver) {
    DeviceHandle newest = open(4), oldest = open(0);
    // The fixed seed makes every round reproducible. Sizes run from 28 to 1227, and a quarter of
    // the requests use the oldest signature.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        size_t size = 28 + random() % 1200;
        std::vector<uint8_t> b = request(size, 0);
        ByteView v(b.data(), b.size());
        const uint32_t controls[] = {1, 0xE0000001, 0xD0000000, 0xD0000001, 0xF000E000, 0xF0000000, 0xFFFF0002};
        v.setU32(16, controls[random() % 7]);
        bool old = random() % 4 == 0;
        if (old) v.copyIn(4, "Vexor  ", 8);
        // Random bytes after the header, with plausible opcodes and tables
        // often enough to reach the firmware's decoding.
        for (size_t i = 28; i < size; ++i) b[i] = static_cast<uint8_t>(random());
        // The opcode sits at 32 in an oldest packet and at 28+128 in a newer one, as in the lab
        // unit tests.
        size_t opcodeAt = old ? 32 : 28 + 128;
        if (opcodeAt < size && random() % 2) b[opcodeAt] = random() % 2 ? 0x52 : 0x53;
        // One round in eight puts a random value in the length field.
        if (random() % 8 == 0) v.setU32(24, static_cast<uint32_t>(random()));
        uint32_t error = simDriver().deviceControl(old ? oldest : newest, kIoctlScsiMiniport, b.data(), b.size());
        EXPECT_EQ(0u, error);
    }
    // The lab is still sound after all that.
    LabStore store(path);
    EXPECT_EQ("", validateLab(store.state()));
}

TEST_F(SimDriverTest, DamagedLabIsReportedWithTheFile) {
    // Damaged JSON is written, and reset makes the driver read the file again.
    std::ofstream(path) << "{ \"controllers\": [ }";
    simDriver().reset();
    std::vector<ControllerDevice> devices;
    uint32_t error = simDriver().enumerateControllers(devices);
    EXPECT_EQ(static_cast<uint32_t>(EBADMSG), error);
    EXPECT_TRUE(devices.empty());
    std::string text = simDriver().errorText(error);
    EXPECT_NE(std::string::npos, text.find(path)) << text;
    // Only the damaged-lab error carries extra text, and ENOENT has none.
    EXPECT_EQ("", simDriver().errorText(ENOENT));
    // Never repaired behind the user's back.
    std::ifstream in(path);
    // The file must be left exactly as written.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("{ \"controllers\": [ }", kept);
}

}  // namespace
