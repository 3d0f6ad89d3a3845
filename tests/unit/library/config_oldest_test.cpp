// The configuration commands of the oldest series over a scripted
// firmware.
#include <functional>
#include <string>
#include <vector>

#include "config_firmware.h"
#include "library/api_config.h"
#include "library/api_configuration_lock.h"

namespace {

// The oldest series carries the same commands at the start of its packet.
class OldestSeries : public ConfigFirmware {
protected:
    void SetUp() override {
        ConfigFirmware::SetUp();
        // The platform is detached while useLab builds the family-3 lab and attached again
        // afterwards. The call log is then cleared, so nothing from setup shows in a test's
        // expectations.
        setPlatform(nullptr);
        useLab(LabJson{{"controllers", {{{"family", 3}, {"serial", "S"}}}}}, 1);
        setPlatform(&fake);
        fake.calls.clear();
        drivesOn({0, 1, 2, 3});
        // A 16-byte map with byte 1 set is stored as parameter 0x0003/3. Unit 1 is a rebuilding
        // raid5 over drives 0 to 2.
        std::vector<uint8_t> map(16, 0);
        map[1] = 1;
        set(0x0003, 3, map);
        setDescriptor(1, {element(kTypeRaid5, 3, kStatusRebuilding, 2), driveElement(0), driveElement(1),
                          driveElement(2)});
        set(0x0301, 3, {0x03});
        // Scripted replies are cleared last, so every test starts with none.
        replies.clear();
    }
};

TEST_F(OldestSeries, Commands) {
    api_id_list list = driveList({0, 1, 3});
    // Drives 0 and 1 are given owner 0xFF before creation. The create must send exactly one
    // packet, whose data has the type 5 at byte 1 and 3 at byte 63 (20 * 3 + 3).
    owner(0, 0xFF);
    owner(1, 0xFF);
    ASSERT_EQ(0, api_create_unit(&list, 5, 7, 0, nullptr)) << message();
    EXPECT_EQ((std::vector<std::string>{"54 02 00 00 00 00 50 00 01 00 00 00"}), oldCommands());
    std::vector<uint8_t> data = oldData();
    EXPECT_EQ(5, data[1]);
    EXPECT_EQ(3, data[20 * 3 + 3]);

    // Each case expects exactly one packet. The log is cleared before each call, so only that
    // call's packets are compared.
    struct Case {
        const char* what;
        std::function<int()> call;
        const char* command;
    } cases[] = {
        {"pause", [] { return api_pause_rebuild(unitId(1)); }, "17 02 00 01 00 00 02 00 00 00 00 00"},
        {"resume", [] { return api_resume_rebuild(unitId(1)); }, "17 02 00 01 00 00 04 00 00 00 00 00"},
        {"export", [] { return api_export_unit(unitId(1), 0); }, "15 02 00 01 00 00 00 00 00 00 00 00"},
        {"delete", [] { return api_delete_unit(unitId(1), 0); }, "15 02 00 01 00 00 00 80 00 00 00 00"},
        {"media scan", [] { return api_start_mediascan(controller(0)); }, "18 02 00 00 00 00 00 01 00 00 00 00"},
        {"media scan off", [] { return api_stop_mediascan(controller(0)); }, "18 02 00 00 00 00 00 80 00 00 00 00"},
        {"flush", [] { return api_flush_unit_cache(unitId(1)); }, "0E 02 00 01 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        ASSERT_EQ(0, c.call()) << c.what << ": " << message();
        EXPECT_EQ(std::vector<std::string>{c.command}, oldCommands()) << c.what;
    }
    // Describing unit 1 as no longer rebuilding makes pause fail with the firmware-style message
    // checked below.
    setDescriptor(1, {element(kTypeRaid5, 3), driveElement(0), driveElement(1), driveElement(2)});
    EXPECT_EQ(-1, api_pause_rebuild(unitId(1)));
    EXPECT_EQ("(0x0B:0x0040): Unit is not rebuilding", message());
}

// Commands only the oldest series sends as firmware packets: the newer
// series asks its driver or a parameter instead.
TEST_F(OldestSeries, CommandsOfItsOwn) {
    // The buffers are static so the captureless lambdas can reach them: static locals need no
    // capture.
    static char version[128];
    static uint8_t log[32768];
    struct Case {
        const char* what;
        std::function<int()> call;
        const char* command;
    } cases[] = {
        {"driver version", [] { return api_get_driver_version(controller(0), version); },
         "1D 02 01 00 00 00 00 00 00 00 00 00"},
        {"error log", [] { return api_get_error_log(controller(0), log); }, "59 02 00 00 00 00 02 00 00 00 00 00"},
        {"commit", [] { return api_commit_controller(controller(0)); }, "1E 02 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        ASSERT_EQ(0, c.call()) << c.what << ": " << message();
        EXPECT_EQ(std::vector<std::string>{c.command}, oldCommands()) << c.what;
    }
}

// The oldest series keeps its write cache bit in a parameter of its own
// and takes no lock.
TEST_F(OldestSeries, WriteCache) {
    set(0x0301, 7, {0x00});
    // With parameter 0x0301/7 starting at 0x00, enabling must store exactly 0x01. No platform call
    // may set any of the top four bits of its control code.
    ASSERT_EQ(0, api_enable_write_cache(unitId(1))) << message();
    std::vector<uint8_t> flags = values[{0x0301, 7}];
    EXPECT_EQ(std::vector<uint8_t>{0x01}, flags);
    for (const auto& call : fake.calls) EXPECT_EQ(0u, call.controlCode & 0xF0000000u);
}

// The oldest series has no configuration lock: a caller's steps run
// without a request around them.
TEST_F(OldestSeries, CallersStepsWithoutALock) {
    int rate = 0;
    // The wrapper runs the rate read once, so exactly one platform call is logged, with 0x52 at
    // byte 32.
    ASSERT_EQ(0, api_with_configuration_lock(controller(0), [&] { return api_get_rebuild_rate(controller(0), &rate); }))
        << message();
    ASSERT_EQ(1u, fake.calls.size());
    EXPECT_EQ(0x52, fake.calls[0].buffer[32]);
    // A step returning -1 makes the wrapper return -1. The log is not cleared, so a size of 1
    // means this wrapper sent nothing.
    EXPECT_EQ(-1, api_with_configuration_lock(controller(0), [] { return -1; }));
    EXPECT_EQ(1u, fake.calls.size());
}

}  // namespace
