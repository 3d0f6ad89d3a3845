// The driver requests and the ATA pass-through block as literal bytes
// against a recording device, so that a table misread by both the library
// and the lab cannot pass unseen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config_firmware.h"
#include "library/api_config.h"
#include "library/smart.h"
#include "library/transport.h"
#include "recording_platform.h"

namespace {

// Each test installs the recording platform so that its requests land in fake.calls, and removes
// it afterwards so that later tests do not reach the fake.
class WireRequests : public ::testing::Test {
protected:
    void SetUp() override { setPlatform(&fake); }
    void TearDown() override { setPlatform(nullptr); }

    RecordingPlatform fake;
};

TEST_F(WireRequests, DriverRequestCodes) {
    struct Case {
        uint32_t request;
        uint32_t control;
    };
    // Each request code maps to its own control word at offset 16, while the rest of the header
    // must be identical for every code.
    const Case cases[] = {
        {0x100, 0x00000000}, {0x101, 0x00000001}, {0x102, 0xE0000002}, {0x103, 0xE0000001}, {0x104, 0xE0000003},
        {0x105, 0xE0000004}, {0x106, 0xD0000000}, {0x107, 0xD0000001}, {0x109, 0xFFFF0002},
    };
    for (const Case& c : cases) {
        // Cleared on each pass so that call 0 is this request.
        fake.calls.clear();
        Device device("/dev/x");
        // Only the first four bytes are set; read as a little-endian word at offset 28 they give
        // 0x44332211.
        uint8_t block[12] = {0x11, 0x22, 0x33, 0x44};
        EXPECT_EQ(0, sendNewer(device, c.request, nullptr, block, sizeof block)) << std::hex << c.request;
        ASSERT_EQ(1u, fake.calls.size());
        const auto& sent = fake.calls[0].buffer;
        EXPECT_EQ(0x4D008u, fake.calls[0].controlCode);
        // With a 12-byte payload the request is 512 bytes: the 28-byte header counted at offset 0
        // plus the 484 bytes counted at offset 24.
        ASSERT_EQ(512u, sent.size()) << std::hex << c.request;
        EXPECT_EQ(28u, u32At(sent, 0));
        EXPECT_EQ(0, std::memcmp(&sent[4], "<Vexor>\0", 8));
        EXPECT_EQ(60u, u32At(sent, 12));
        EXPECT_EQ(c.control, u32At(sent, 16)) << std::hex << c.request;
        EXPECT_EQ(0u, u32At(sent, 20));
        EXPECT_EQ(484u, u32At(sent, 24));
        EXPECT_EQ(0x44332211u, u32At(sent, 28)) << std::hex << c.request;  // the payload
    }
}

TEST_F(WireRequests, AtaPassThroughBlock) {
    struct Case {
        const char* what;
        bool oldest;
        bool withData;
        unsigned seconds;
        size_t blockAt;   // where the command block sits in the request
        size_t size;      // of the whole request
        uint32_t control;
        std::vector<uint8_t> block;  // command block bytes 0..19
    };
    // Newer requests put the command block 128 bytes past the 28-byte header and add the 512-byte
    // sector only when data is passed; the oldest series puts it at offset 32. Byte 5 follows the
    // timeout: 0x62 at 60 s, 0xF2 at the 150 s cap, 0x02 at 0.
    const Case cases[] = {
        {"newer, reading a sector", false, true, 60, 28 + 128, 28 + 152 + 512, 0xF000E000,
         {0xB1, 0x05, 0xFF, 0x05, 0x00, 0x62, 0x0D, 0x00, 0xD0, 0x00, 0x01, 0x00,
          0x00, 0x00, 0x4F, 0x00, 0xC2, 0x00, 0xA0, 0xB0}},
        {"newer, no data: protocol 8, long timeouts count as 150 s", false, false, 600, 28 + 128, 28 + 152,
         0xF0000000,
         {0x11, 0x05, 0xFF, 0x05, 0x00, 0xF2, 0x08, 0x00, 0xD0, 0x00, 0x01, 0x00,
          0x00, 0x00, 0x4F, 0x00, 0xC2, 0x00, 0xA0, 0xB0}},
        {"oldest, short timeouts count as 0", true, true, 5, 32, 544 + 512, 0,
         {0xB1, 0x05, 0xFF, 0x05, 0x00, 0x02, 0x0D, 0x00, 0xD0, 0x00, 0x01, 0x00,
          0x00, 0x00, 0x4F, 0x00, 0xC2, 0x00, 0xA0, 0xB0}},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        Device device("/dev/x");
        AtaCommand command;
        // The seven registers fill bytes 8 to 19 of the block: the first five take two
        // little-endian bytes each, so 1 becomes 01 00, and the last two take one byte each.
        command.registers = {0xD0, 1, 0, 0x4F, 0xC2, 0xA0, 0xB0};
        command.protocol = 13;
        command.transferMode = 2;
        command.seconds = c.seconds;
        uint8_t data[512] = {};
        // Without data a null buffer is passed, and the request shrinks by the 512-byte sector.
        ASSERT_EQ(0, ataPassThrough(device, c.oldest, 5, command, c.withData ? data : nullptr, sizeof data))
            << c.what;
        ASSERT_EQ(1u, fake.calls.size());
        const auto& sent = fake.calls[0].buffer;
        ASSERT_EQ(c.size, sent.size()) << c.what;
        EXPECT_EQ(c.control, u32At(sent, 16)) << c.what;
        EXPECT_EQ(c.block, std::vector<uint8_t>(sent.begin() + c.blockAt, sent.begin() + c.blockAt + 20)) << c.what;
    }
}

// The battery test is the newer series' use of opcode byte 0x1E (the oldest
// series commits with it).
class WireCommands : public ConfigFirmware {};

TEST_F(WireCommands, BatteryTest) {
    set(0x0006, 64, {0x01});                    // the BBU enabled
    set(0x0006, 2, {0x00, 0x00, 0x00, 0xC0});  // BBU and battery present
    // Cleared after the setup so that only the test's own commands are compared.
    fake.calls.clear();
    ASSERT_EQ(0, api_start_bbu_test(controller(0))) << message();
    EXPECT_EQ((std::vector<std::string>{"1E 02:00 00 00 00 00 00 00 00 00"}), commands());
}

}  // namespace
