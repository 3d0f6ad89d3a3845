// Driver request framing, data bits, return codes and firmware errors, byte by byte.
#include "library/transport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "library/api.h"
#include "library/parameters.h"
#include "platform/driver_interface.h"
#include "recording_platform.h"

namespace {

class Transport : public ::testing::Test {
protected:
    void SetUp() override { setPlatform(&fake); }
    void TearDown() override { setPlatform(nullptr); }

    // Returns a copy of the library's last-error record, taken at the moment of the call.
    api_last_error lastError() {
        api_last_error e{};
        api_get_last_error(&e);
        return e;
    }

    RecordingPlatform fake;
};

// Checks the newer-series frame: a 28-byte header, a 152-byte packet, then the data block. An
// 8-byte parameter header plus the 4-byte value is 12 bytes, rounded up to 512, which gives 692 in
// all.
TEST_F(Transport, ParameterGetFraming) {
    Device device("/dev/x");
    uint32_t value = 0;
    ASSERT_EQ(0, readParameter(device, false, 0x0402, 11, 4, &value, sizeof value));
    ASSERT_EQ(1u, fake.calls.size());
    const auto& sent = fake.calls[0].buffer;
    EXPECT_EQ(kIoctlScsiMiniport, fake.calls[0].controlCode);
    EXPECT_EQ(28u + 152 + 512, sent.size());  // a 12-byte block rounded up to 512
    EXPECT_EQ(28u, u32At(sent, 0));
    EXPECT_EQ(0, std::memcmp(&sent[4], "<Vexor>\0", 8));
    // Header offset 12 holds the timeout and offset 16 the control bits; DataBitsByOpcode varies
    // both.
    EXPECT_EQ(60u, u32At(sent, 12));
    EXPECT_EQ(0xF000E000u, u32At(sent, 16));
    // Offset 24 holds the length of everything after the header.
    EXPECT_EQ(sent.size() - 28, u32At(sent, 24));
    EXPECT_EQ(0x80, sent[28 + 124]);
    EXPECT_EQ(0x52, sent[28 + 128]);
    EXPECT_EQ(2, sent[28 + 129]);
    EXPECT_EQ(1, sent[28 + 134]);
    size_t block = 28 + 152;
    // The table goes out low byte first with bit 15 set: 0x0402 becomes 0x8402.
    EXPECT_EQ(0x8402u, sent[block] | sent[block + 1] << 8);
    EXPECT_EQ(11, sent[block + 2]);
    EXPECT_EQ(4, sent[block + 4]);
}

// For each opcode, the control bits and timeout the header must carry. A control of 0 means the
// request is refused before sending: it returns -1 with api code 6. Opcode 0x10 shows that the
// data bits depend on whether a buffer is passed, and 0xB1 that they depend on protocol bit 0.
TEST_F(Transport, DataBitsByOpcode) {
    struct Case {
        uint8_t opcodeByte;
        uint16_t protocol;
        bool withData;
        uint32_t control;  // 0: refused
        uint32_t timeout;
    } cases[] = {
        {0x52, 0, true, 0xF000E000, 60},  {0x74, 0, true, 0xF000E000, 60},
        {0x10, 0, false, 0xF0000000, 60}, {0x10, 0, true, 0xF000E000, 60},
        {0xB1, 0x81, true, 0xF000E000, 60}, {0xB1, 0x80, true, 0xF0000000, 60},
        {0x16, 0, true, 0xF000E000, 240}, {0x05, 0, false, 0xF0000000, 60},
        {0x00, 0, false, 0xF0001000, 60}, {0x01, 0, false, 0, 0},
        {0x1D, 0, false, 0, 0},
    };
    Device device("/dev/x");
    for (const Case& c : cases) {
        fake.calls.clear();
        // Sized for the long packet, so every case can use the same buffer whatever form it
        // selects.
        uint8_t packet[396] = {};
        packet[128] = c.opcodeByte;
        packet[134] = static_cast<uint8_t>(c.protocol);
        uint8_t data[512] = {};
        int result = sendNewer(device, kRequestPassThrough, packet, c.withData ? data : nullptr,
                               c.withData ? sizeof data : 0);
        if (c.control == 0) {
            EXPECT_EQ(-1, result);
            EXPECT_EQ(6u, lastError().api_code);
            EXPECT_TRUE(fake.calls.empty()) << "nothing is sent for opcode " << int(c.opcodeByte);
            continue;
        }
        ASSERT_EQ(1u, fake.calls.size());
        EXPECT_EQ(c.control, u32At(fake.calls[0].buffer, 16)) << std::hex << int(c.opcodeByte);
        EXPECT_EQ(c.timeout, u32At(fake.calls[0].buffer, 12));
    }
}

// Protocol bit 7 selects the 396-byte packet instead of the 152-byte one: 28 + 396 + 512 bytes are
// sent.
TEST_F(Transport, LongAtaPacket) {
    Device device("/dev/x");
    uint8_t packet[396] = {};
    packet[128] = 0xB1;
    packet[134] = 0x81;  // bit 7: the long form
    uint8_t data[512] = {};
    ASSERT_EQ(0, sendNewer(device, kRequestPassThrough, packet, data, sizeof data));
    EXPECT_EQ(28u + 396 + 512, fake.calls[0].buffer.size());
}

// A request code outside the accepted range fails with api code 5 and a driver-layer message, and
// nothing reaches the fake.
TEST_F(Transport, RequestCodesOutsideTheRangeAreRefused) {
    Device device("/dev/x");
    EXPECT_EQ(-1, sendNewer(device, 0x10A, nullptr, nullptr, 0));
    EXPECT_EQ(5u, lastError().api_code);
    EXPECT_EQ("(0x0B:0x0005): Invalid driver control code", std::string(lastError().message));
    EXPECT_TRUE(fake.calls.empty());
}

// Each case writes its return code into offset 20. The release answer "not locked" still counts as
// success, and the event requests accept the values shown. A code the catalog lacks gets a "not
// found" text, and the firmware-status value gives 0 here. The message is checked only on failure.
TEST_F(Transport, ReturnCodeRules) {
    struct Case {
        uint32_t request;
        uint32_t returned;
        int result;
        const char* message;
    } cases[] = {
        {kRequestFirstEvent, 0x00000001, 0, ""},
        {kRequestNextEvent, 0x12340002, 0, ""},
        {kRequestLastEvent, kReturnNoMoreEvents, -1, "(0x07:0x1003): No more events"},
        {kRequestRelease, kReturnNotLocked, 0, ""},
        {kRequestLock, 0x00000002, -1, "(0x07:0x1002): Already locked"},
        {kRequestDriverInfo, kReturnBadLength, -1, "(0x07:0x8002): insufficient length parameter"},
        {kRequestDriverInfo, 0x9999, -1, "(0x07:0x9999): Tenor family driver message not found"},
        {kRequestDriverInfo, 0x80060001, 0, ""},  // the firmware's own status tells
    };
    Device device("/dev/x");
    for (const Case& c : cases) {
        // Capturing c by reference is sound because the lambda is replaced every iteration, before
        // sendNewer uses it.
        fake.answer = [&](std::vector<uint8_t>& b) {
            setU32At(b, 20, c.returned);
            return 0u;
        };
        uint8_t data[128] = {};
        EXPECT_EQ(c.result, sendNewer(device, c.request, nullptr, data, sizeof data)) << std::hex << c.returned;
        if (c.result) {
            EXPECT_EQ(c.message, std::string(lastError().message));
        }
    }
}

// The text field holds two strings, "x" then "y". The message puts the second text first, then the
// first, while the description keeps only the first. The code bytes 0x0C, 0x01 give 0x010C.
TEST_F(Transport, FirmwareErrorWithBothTexts) {
    fake.answer = [](std::vector<uint8_t>& b) {
        setU32At(b, 20, 0x80060000);
        b[28 + 132] = 1;
        b[28 + 22] = 0x0C;
        b[28 + 23] = 0x01;
        std::memcpy(&b[28 + 26], "x\0y", 4);
        return 0u;
    };
    Device device("/dev/x");
    uint8_t value[4];
    EXPECT_EQ(-1, readParameter(device, false, 0x0402, 99, 4, value, 4));
    api_last_error e = lastError();
    EXPECT_EQ("y x", std::string(e.message));
    EXPECT_EQ(0x010Cu, e.firmware_code);
    EXPECT_STREQ("x", e.firmware_description);
    EXPECT_EQ(API_ERROR_LAYER_FIRMWARE | API_ERROR_NEWER_REQUEST, e.layers);
}

// With one text, the message is the catalog entry for the code followed by that text. A code of
// 0x0000 the catalog lacks falls back to a "message not found" line, still with its text.
TEST_F(Transport, FirmwareErrorWithoutSecondText) {
    fake.answer = [](std::vector<uint8_t>& b) {
        setU32At(b, 20, 0x80060000);
        b[28 + 132] = 1;
        b[28 + 22] = 0x0C;
        b[28 + 23] = 0x01;
        std::memcpy(&b[28 + 26], "(detail)", 9);
        return 0u;
    };
    Device device("/dev/x");
    uint8_t value[4];
    EXPECT_EQ(-1, readParameter(device, false, 0x0402, 99, 4, value, 4));
    EXPECT_EQ("(0x03:0x010C): Parameter index does not exist (detail)", std::string(lastError().message));
    // A code the catalog does not know.
    fake.answer = [](std::vector<uint8_t>& b) {
        b[28 + 132] = 1;
        b[28 + 22] = 0x00;
        std::memcpy(&b[28 + 26], "d", 2);
        return 0u;
    };
    EXPECT_EQ(-1, readParameter(device, false, 0x0402, 99, 4, value, 4));
    EXPECT_EQ("(0x03:0x0000): Tenor family controller message not found d", std::string(lastError().message));
}

// An OS error and a driver return code on one request give two lines: the OS line first, then the
// driver line, joined by a newline. Both layers are flagged, and message_length matches the joined
// text.
TEST_F(Transport, TwoFailuresOfOneRequestMakeTwoLines) {
    fake.answer = [](std::vector<uint8_t>& b) {
        setU32At(b, 20, kReturnCannotExecute);
        return 5u;  // the call itself failed too
    };
    Device device("/dev/x");
    uint8_t data[128] = {};
    EXPECT_EQ(-1, sendNewer(device, kRequestDriverInfo, nullptr, data, sizeof data));
    api_last_error e = lastError();
    EXPECT_EQ("(0x0A:0x0005): Input/output error\n(0x07:0x8007): cannot execute command", std::string(e.message));
    EXPECT_EQ(API_ERROR_LAYER_OS | API_ERROR_LAYER_DRIVER | API_ERROR_NEWER_REQUEST, e.layers);
    EXPECT_EQ(e.message_length, std::strlen(e.message));
    // The next failing request starts a fresh record.
    fake.answer = [](std::vector<uint8_t>&) { return 9999u; };
    EXPECT_EQ(-1, sendNewer(device, kRequestDriverInfo, nullptr, data, sizeof data));
    EXPECT_EQ("(0x0A:0x270F): OS message not found", std::string(lastError().message));
}

// A lock refused on every try is sent 10 times and then fails. Trace of the second part: attempts
// 1 and 2 answer 2 and attempt 3 answers 0, so the lock succeeds after three calls. Lock and
// release differ only in the low bit of the control word, and the wait of 5000 travels at offset
// 28 of a 512-byte buffer.
TEST_F(Transport, LockTriesTenTimes) {
    fake.answer = [](std::vector<uint8_t>& b) {
        setU32At(b, 20, 0x00000002);
        return 0u;
    };
    Device device("/dev/x");
    EXPECT_EQ(-1, acquireLock(device, 5000));
    EXPECT_EQ(10u, fake.calls.size());
    EXPECT_EQ(0xD0000000u, u32At(fake.calls[0].buffer, 16));
    EXPECT_EQ(5000u, u32At(fake.calls[0].buffer, 28));
    EXPECT_EQ(512u, fake.calls[0].buffer.size());
    int attempts = 0;
    fake.calls.clear();
    fake.answer = [&](std::vector<uint8_t>& b) {
        setU32At(b, 20, ++attempts < 3 ? 2 : 0);
        return 0u;
    };
    EXPECT_EQ(0, acquireLock(device, 5000));
    EXPECT_EQ(3u, fake.calls.size());
    EXPECT_EQ(0, releaseLock(device));
    EXPECT_EQ(0xD0000001u, u32At(fake.calls.back().buffer, 16));
}

// Oldest-series frame: the packet starts at offset 32, and the parameter header at 544 carries the
// table without bit 15 (low byte first), then the parameter and the size. A 512-byte block
// follows.
TEST_F(Transport, OldestSeriesPacket) {
    Device device("/dev/x");
    uint8_t value[16] = {};
    ASSERT_EQ(0, readParameter(device, true, 0x0402, 3, 16, value, sizeof value));
    const auto& sent = fake.calls[0].buffer;
    EXPECT_EQ(544u + 512, sent.size());
    EXPECT_EQ(0, std::memcmp(&sent[4], "Vexor  \0", 8));
    EXPECT_EQ(10u, u32At(sent, 12));
    EXPECT_EQ(0u, u32At(sent, 16));
    EXPECT_EQ(0x52, sent[32]);
    EXPECT_EQ(2, sent[33]);
    EXPECT_EQ(1, sent[38]);
    EXPECT_EQ(0x02, sent[544]);  // table 0x0402 without bit 15
    EXPECT_EQ(0x04, sent[545]);
    EXPECT_EQ(3, sent[546]);
    EXPECT_EQ(16, sent[547]);
    // A status byte is a driver error of the oldest series.
    fake.answer = [](std::vector<uint8_t>& b) {
        // Byte 36 is packet offset 4; a nonzero value there fails the request with that byte as
        // the driver code, so 0xC1 becomes 0x00C1.
        b[36] = 0xC1;
        return 0u;
    };
    EXPECT_EQ(-1, readParameter(device, true, 0x0402, 3, 16, value, sizeof value));
    EXPECT_EQ("(0x12:0x00C1): Alto driver message not found", std::string(lastError().message));
    EXPECT_EQ(API_ERROR_LAYER_DRIVER | API_ERROR_OLDEST_SERIES, lastError().layers);
}

}  // namespace
