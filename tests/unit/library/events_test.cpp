// Reading the controller's events: the driver's event requests and the
// oldest series' next-event command as literal bytes, and the record the
// library composes from each answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/api.h"
#include "scripted_firmware.h"

namespace {

// Checks the event calls against a scripted device. The Events fixture builds every answer from
// the driverEvent fields, placed after the miniport header. Its tests check both the bytes each
// call sends and the api_event_record built from the answer. OldestEvents loads a single family 3
// controller whose answer holds only a code byte and a unit byte at kOldData, so that series'
// record is built from those two bytes alone. Each test clears fake.calls before a call, so
// calls[0] is always the request being checked.
constexpr size_t kPayload = 28;        // after the miniport header
constexpr size_t kOldData = 544;       // the oldest series' data area

class Events : public ScriptedFirmware {
protected:
    // The driver's answer to every event request.
    struct DriverEvent {
        // SetUp writes the fields into the answer in declaration order, and ComposedRecord's
        // aggregate initialisation lists them in that same order: sequence, time, code, severity,
        // byte11, byte12, param, message, returnCode.
        uint32_t sequence = 0, time = 0;
        uint16_t code = 0;
        uint8_t severity = 0, byte11 = 0, byte12 = 0;
        std::string param, message;
        // Written at offset 20 of the answer, before the payload; EndOfQueueAndDriverErrors sets
        // it to reach the end-of-queue and failure paths.
        uint32_t returnCode = 0;
    } driverEvent;

    void SetUp() override {
        ScriptedFirmware::SetUp();
        // Replaces the scripted answer for all requests; because the lambda captures this, a test
        // can change driverEvent between calls and the next answer follows the change.
        fake.answer = [this](std::vector<uint8_t>& b) {
            setU32At(b, 20, driverEvent.returnCode);
            setU32At(b, kPayload, driverEvent.sequence);
            setU32At(b, kPayload + 4, driverEvent.time);
            // The 16-bit code is stored low byte first: code 2 becomes 02 00 at payload offsets 8
            // and 9, and payload offset 13 is not written.
            b[kPayload + 8] = static_cast<uint8_t>(driverEvent.code);
            b[kPayload + 9] = static_cast<uint8_t>(driverEvent.code >> 8);
            b[kPayload + 10] = driverEvent.severity;
            b[kPayload + 11] = driverEvent.byte11;
            b[kPayload + 12] = driverEvent.byte12;
            // The parameter starts at payload offset 14 and its terminator is copied too; the
            // message begins right after that terminator, so with "port=4" (6 bytes) it starts at
            // payload offset 21.
            std::memcpy(&b[kPayload + 14], driverEvent.param.c_str(), driverEvent.param.size() + 1);
            std::memcpy(&b[kPayload + 15 + driverEvent.param.size()], driverEvent.message.c_str(),
                        driverEvent.message.size() + 1);
            return 0u;
        };
    }
};

TEST_F(Events, RequestBytes) {
    // Each case gives a call, the control word it must put at offset 16 and the sequence it must
    // put at the payload start; first and last take no sequence, so their wrappers drop the one
    // passed in and 0 is expected there.
    struct Case {
        const char* what;
        int (*call)(uint64_t, uint32_t, api_event_record*);
        uint32_t control;
        uint32_t sequenceSent;
    } cases[] = {
        {"first", [](uint64_t c, uint32_t, api_event_record* r) { return api_get_first_aen(c, r); }, 0xE0000002, 0},
        {"last", [](uint64_t c, uint32_t, api_event_record* r) { return api_get_last_aen(c, r); }, 0xE0000001, 0},
        {"previous", api_get_previous_aen, 0xE0000003, 0x01020304},
        {"next", api_get_next_aen, 0xE0000004, 0x01020304},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        api_event_record record{};
        // The four distinct bytes of 0x01020304 would show any reordered or truncated write at the
        // payload start.
        ASSERT_EQ(0, c.call(controller(0), 0x01020304, &record)) << c.what << ": " << message();
        ASSERT_EQ(1u, fake.calls.size()) << c.what;
        const std::vector<uint8_t>& sent = fake.calls[0].buffer;
        // Every event request is a 512-byte buffer, whichever call sends it.
        ASSERT_EQ(512u, sent.size()) << c.what;
        EXPECT_EQ(0, std::memcmp(&sent[4], "<Vexor>\0", 8)) << c.what;
        EXPECT_EQ(c.control, u32At(sent, 16)) << c.what;
        EXPECT_EQ(c.sequenceSent, u32At(sent, kPayload)) << c.what;
        // From just after the sequence up to payload offset 112, the request must be all zero.
        for (size_t i = kPayload + 4; i < kPayload + 112; ++i) ASSERT_EQ(0, sent[i]) << c.what << " byte " << i;
    }
}

TEST_F(Events, ComposedRecord) {
    // With an empty driver message the record's message is the catalog text for code 2 behind a
    // (class:code) tag, plus ": param" only when the parameter is not empty; a driver message is
    // used as given, with the parameter still appended.
    struct Case {
        const char* what;
        std::string param, driverMessage;
        uint8_t severity;
        std::string expected;
    } cases[] = {
        {"the catalog's text and the parameter", "3", "", 1, "(0x04:0x0002): Degraded unit: 3"},
        {"no parameter: the message alone", "", "", 2, "(0x04:0x0002): Degraded unit"},
        {"the driver's own text", "port=4", "Link reset", 200, "Link reset: port=4"},
    };
    for (const Case& c : cases) {
        // All three cases get the same answer except for severity, parameter and driver message,
        // so only those fields differ between them.
        driverEvent = {77, 1767225600, 2, c.severity, 0xAB, 0xCD, c.param, c.driverMessage, 0};
        api_event_record record{};
        // api_get_last_aen sends no sequence, so each case reads exactly the answer set just
        // above.
        ASSERT_EQ(0, api_get_last_aen(controller(0), &record)) << c.what;
        EXPECT_EQ(77u, record.sequence);
        EXPECT_EQ(1767225600u, record.time_stamp);
        EXPECT_EQ(2, record.code);
        EXPECT_EQ(c.severity, record.severity) << c.what;
        EXPECT_EQ(0xAB, record.byte11);
        EXPECT_EQ(0xCD, record.byte12);
        EXPECT_EQ(c.param, std::string(record.parameter)) << c.what;
        // Both lengths count bytes without the terminator: "port=4" gives 6.
        EXPECT_EQ(c.param.size(), record.parameter_length) << c.what;
        EXPECT_EQ(c.expected, std::string(record.message)) << c.what;
        EXPECT_EQ(c.expected.size(), record.message_length) << c.what;
    }
}

TEST_F(Events, EndOfQueueAndDriverErrors) {
    // Return codes whose lower half is 1 or 2 end the walk without an error.
    for (uint32_t code : {0x00000001u, 0x00010002u}) {
        // Clearing driverEvent makes the answer's code 0.
        driverEvent = {};
        driverEvent.returnCode = code;
        api_event_record record{};
        // Seeding code with 9 shows that the call overwrites the record even when it reports no
        // error.
        record.code = 9;
        EXPECT_EQ(0, api_get_next_aen(controller(0), 5, &record)) << std::hex << code;
        EXPECT_EQ(0, record.code);
    }
    // 0x1003 has lower half 3, which is not an end-of-queue value, so the call fails and the
    // message shows the driver's code in hex.
    driverEvent.returnCode = 0x1003;
    api_event_record record{};
    EXPECT_EQ(-1, api_get_first_aen(controller(0), &record));
    EXPECT_NE(std::string::npos, message().find("0x1003")) << message();
}

class OldestEvents : public ScriptedFirmware {
protected:
    void SetUp() override {
        ScriptedFirmware::SetUp();
        // Replaces the lab with a single family 3 controller, then sends requests to the fake
        // again.
        useLab(LabJson{{"controllers", {{{"family", 3}, {"serial", "O"}}}}}, 1);
        setPlatform(&fake);
        fake.answer = [this](std::vector<uint8_t>& b) {
            // Only the first two bytes of the data area are set: pending[0] is read as the event
            // code and pending[1] as the unit.
            b[kOldData] = pending[0];
            b[kOldData + 1] = pending[1];
            return 0u;
        };
    }
    // Starts at zero, so a test that sets nothing reads code 0, which is the end of the queue.
    uint8_t pending[2] = {};
};

TEST_F(OldestEvents, NextPendingCode) {
    // severity and message follow from the code alone: code 0x70 has no catalog text, so its
    // message is empty.
    struct Case {
        uint8_t code, unit;
        uint8_t severity;
        std::string message, param;
    } cases[] = {
        {2, 1, 1, "(0x0F:0x0002): Unit degraded: Unit #1", "1"},
        {0x70, 4, 0, "", "4"},
        {0, 0, 3, "(0x0F:0x0000): AEN queue empty", "0"},  // the end of the queue
    };
    for (const Case& c : cases) {
        pending[0] = c.code;
        pending[1] = c.unit;
        fake.calls.clear();
        api_event_record record{};
        // A sequence is passed, but the record still comes back with sequence and time stamp 0,
        // because this series answers only with a code and a unit.
        ASSERT_EQ(0, api_get_previous_aen(controller(0), 1234, &record)) << message();
        ASSERT_EQ(1u, fake.calls.size());
        const std::vector<uint8_t>& sent = fake.calls[0].buffer;
        // This series uses its own signature at offset 4 and a larger buffer than the newer event
        // requests.
        EXPECT_EQ(0, std::memcmp(&sent[4], "Vexor  \0", 8));
        // 28 header bytes + 4 + a 512-byte packet + 512 data bytes = 1056, which places the data
        // area at 544, the value of kOldData.
        EXPECT_EQ(1056u, sent.size());  // header, 4 bytes, packet, one 512-byte data block
        EXPECT_EQ(0x5C, sent[32]);
        EXPECT_EQ(4, sent[33]);
        EXPECT_EQ(c.code, record.code);
        EXPECT_EQ(c.severity, record.severity) << int(c.code);
        EXPECT_EQ(c.message, std::string(record.message)) << int(c.code);
        EXPECT_EQ(0u, record.sequence);
        EXPECT_EQ(0u, record.time_stamp);
    }
}

TEST_F(OldestEvents, NoWalkFromTheOldest) {
    api_event_record record{};
    // Last works on this series and reads the next pending code.
    ASSERT_EQ(0, api_get_last_aen(controller(0), &record));
    fake.calls.clear();
    // First and next are refused with api code 2, and the empty call list after the clear shows
    // that neither one sends a request.
    EXPECT_EQ(-1, api_get_first_aen(controller(0), &record));
    EXPECT_EQ(2u, apiCode());
    EXPECT_EQ(-1, api_get_next_aen(controller(0), 1, &record));
    EXPECT_EQ(2u, apiCode());
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
