// Faults by request: which requests a rule's trace words take, how often,
// and the bytes the lab answers a taken request with.
#include <cerrno>
#include <string>
#include <vector>

#include "firmware_fixture.h"
#include "platform/sim/lab_faults.h"
#include "platform/sim/sim_trace.h"

namespace {

TEST(FaultRules, WordsMatchTheTraceLine) {
    const std::string line = "c1 0x108 op 0x52 get 0x8402/9 size 20";
    struct Case {
        const char* request;
        bool matches;
    } cases[] = {
        {"c1", true},
        {"c1 0x108 op 0x52 get 0x8402/9", true},
        {"c1 0x108 op 0x52 get 0x8402", true},  // a table takes all its parameters
        {"C1 0X108 OP 0x52 GET 0x8402/9", true},
        {"* 0x108 * * get", true},
        {line.c_str(), true},
        {"c0", false},
        {"c1 0x10", false},  // whole words only
        {"c1 0x108 op 0x52 get 0x8402/1", false},
        {"c1 0x108 op 0x52 get 0x840", false},
        {"c1 0x108 op 0x52 get 0x8402/9 size 20 value", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, lab::faultMatches(LabJson{{"request", c.request}}, line)) << c.request;
}

// After K matches, N times: the rule counts every request it takes, lets
// the first K through, fails the next N and is then spent; with no count
// it fails every one. The first rule that is not spent takes a request.
TEST(FaultRules, CountsAndTurns) {
    const std::string line = "c0 0x105 event-after 3";
    LabJson state = {{"faults",
                      {{{"request", "c0 0x105"}, {"error", 0x8007}, {"after", 1}, {"times", 2}},
                       {{"request", "c0"}, {"os_error", 5}}}}};
    std::vector<int> answers;
    for (int i = 0; i < 5; ++i) {
        lab::FaultAnswer a = lab::takeFault(state, line);
        EXPECT_TRUE(a.taken);
        answers.push_back(a.kind == lab::FaultAnswer::Error ? static_cast<int>(a.code)
                          : a.kind == lab::FaultAnswer::OsError ? -static_cast<int>(a.code)
                                                               : 0);
    }
    EXPECT_EQ((std::vector<int>{0, 0x8007, 0x8007, -5, -5}), answers);
    EXPECT_EQ(3, state["faults"][0]["matched"]);
    EXPECT_EQ(2, state["faults"][1]["matched"]);
    EXPECT_FALSE(lab::faultPending(state, "c1 0x105 event-after 3"));
    EXPECT_FALSE(lab::takeFault(state, "c1 0x105 event-after 3").taken);
}

class FaultAnswers : public FirmwareTest {
protected:
    void useRules(LabJson rules, int family = 8) {
        lab->write(LabJson{{"clock", kClock}, {"controllers", {controllerWith(family, 2)}}, {"faults", rules}}.dump());
    }
};

// A firmware command taken by a rule fails as the firmware fails it: the
// status byte set, the code at packet byte 22 and a description naming the
// parameter (or the opcode) at byte 26; the driver returns its
// firmware-error code in the header.
TEST_F(FaultAnswers, FirmwareCommandFailsWithTheCode) {
    useRules({{{"request", "c0 0x108 op 0x52 get 0x8402/3"}, {"error", 0x0114}},
              {{"request", "c0 0x108 op 0x15"}, {"error", 0x0128}}});
    std::vector<uint8_t> block = {0x02, 0x84, 3, 0, 16, 0, 0, 0};
    Answer a = command({0x52, 2, 0, 0, 0, 0, 1, 0}, block);
    EXPECT_EQ(0x80060000u, a.returned);
    EXPECT_EQ(1, a.status);
    EXPECT_EQ(0x0114, a.error);
    Answer d = command(unitBlock(0x15, 0, 0, 0x80));
    EXPECT_EQ(0x0128, d.error);
    // The description, as the library reads it back from the packet.
    std::vector<uint8_t> b(kHeaderSize + kPacketSize + 512, 0);
    ByteView v(b.data(), b.size());
    v.setU32(0, 28);
    v.copyIn(4, "<Vexor>", 8);
    v.setU32(16, kControlPassThrough | kControlDataBits);
    v.setU32(24, static_cast<uint32_t>(b.size() - 28));
    v.copyIn(kHeaderSize + 128, std::vector<uint8_t>{0x52, 2, 0, 0, 0, 0, 1, 0}.data(), 8);
    v.copyIn(kHeaderSize + kPacketSize, block.data(), block.size());
    DeviceHandle h = 0;
    ASSERT_EQ(0u, simDriver().openDevice(simDevicePath(0), h));
    ASSERT_EQ(0u, simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), b.size()));
    simDriver().closeDevice(h);
    EXPECT_EQ("(table 0x0402, parameter 3)", v.text(kHeaderSize + 26, 98));
}

TEST_F(FaultAnswers, DriverRequestReturnsTheCode) {
    useRules({{{"request", "c0 0x102 first-event"}, {"error", 0x8007}}});
    uint32_t returned = 1;
    std::vector<uint8_t> b = driverRequest(0xE0000002, 0, returned);
    EXPECT_EQ(0u, returned);
    EXPECT_EQ(0x8007u, ByteView(b.data(), b.size()).u32(20));
    // Another request of the driver is answered as ever.
    b = driverRequest(0xE0000001, 0, returned);
    EXPECT_EQ(0u, ByteView(b.data(), b.size()).u32(20));
}

TEST_F(FaultAnswers, DeviceCallFailsWithTheOsError) {
    useRules({{{"request", "c0 0x101"}, {"os_error", EIO}, {"times", 1}}});
    uint32_t returned = 0;
    driverRequest(0x00000001, 0, returned);
    EXPECT_EQ(static_cast<uint32_t>(EIO), returned);
    driverRequest(0x00000001, 0, returned);
    EXPECT_EQ(0u, returned);
    // The count is the lab's: the file holds it.
    EXPECT_EQ(1, state()["faults"][0]["matched"]);
}

// The oldest series carries only the low byte of a code, in its status byte.
TEST_F(FaultAnswers, OldestSeriesStatusByte) {
    useRules({{{"request", "c0 old op 0x52"}, {"error", 0x0114}}}, 3);
    std::vector<uint8_t> block = {0x02, 0x04, 3, 16};
    EXPECT_EQ(0x14, oldCommand({0x52, 2, 0, 0, 0, 0, 1}, block).status);
}

}  // namespace
