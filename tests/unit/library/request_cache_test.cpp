// The per-command read memory below the transport: which requests a
// command sends once, and what makes it ask the controller again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "library/api.h"
#include "library/command_reads.h"
#include "library/enclosure_services.h"
#include "library/os_notify.h"
#include "library/parameters.h"
#include "library/smart.h"
#include "library/transport.h"
#include "platform/driver_interface.h"
#include "recording_platform.h"

namespace {

// Where a newer-series parameter value comes back: header, packet, block.
constexpr size_t kValueAt = 28 + 152 + 8;

// One controller device, "/dev/a", of the newest family.
class OneControllerPlatform : public RecordingPlatform {
public:
    // Only "/dev/a" is listed, and every deviceControl call still reaches the recording fake
    // whatever path the Device names, so DevicesAreKeptApart can open "/dev/b" without an entry
    // here.
    uint32_t enumerateControllers(std::vector<ControllerDevice>& devices) override {
        devices = {{5, "/dev/a"}};
        return 0;
    }
};

// SetUp installs the fixture's own fake as the global platform and TearDown clears it again, so no
// later test is left pointing at a platform object that has already been destroyed.
class RequestCache : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&fake);
        // Every answer carries the number of calls made so far, so a value
        // tells which call it came from.
        fake.answer = [this](std::vector<uint8_t>& b) {
            // Writes and every other request bump the same counter, so the count is a call number
            // across all kinds. For example, read, write, read gives values 1, then 3.
            ++answers;
            // Requests whose buffer does not reach kValueAt are still counted but left untouched;
            // the size check keeps the write inside short buffers.
            if (b.size() > kValueAt) b[kValueAt] = static_cast<uint8_t>(answers);
            return 0u;
        };
    }
    void TearDown() override { setPlatform(nullptr); }

    // Controller parameter 0x0402/`param`, one byte.
    uint8_t read(Device& device, uint16_t param = 11) {
        // Answer counts start at 1, so a 0 here shows that nothing was copied into the value
        // rather than looking like a real call number.
        uint8_t value = 0;
        // EXPECT rather than ASSERT lets a failed read still hand back its byte, so the caller's
        // comparison reports what arrived.
        EXPECT_EQ(0, readParameter(device, false, 0x0402, param, 1, &value, 1));
        return value;
    }

    // Counts only the requests that reached the fake; a read answered from the command's memory
    // adds nothing.
    size_t sent() const { return fake.calls.size(); }

    OneControllerPlatform fake;
    // Reset only by SetUp or by a test itself; the fixture never clears it between reads.
    int answers = 0;
};

// Trace: the first read is call 1 and gives 1; the repeat is kept, so still one call. Parameter 12
// is call 2 and gives 2. A second Device on the same path gets the kept 1, so the memory goes by
// path and not by object, and the count stays at 2.
TEST_F(RequestCache, ARepeatedReadIsSentOnce) {
    CommandReads command;
    Device device("/dev/a");
    EXPECT_EQ(1, read(device));
    EXPECT_EQ(1, read(device));
    EXPECT_EQ(1u, sent());
    EXPECT_EQ(2, read(device, 12)) << "another parameter is another request";
    Device again("/dev/a");
    EXPECT_EQ(1, read(again)) << "the device opened afresh";
    EXPECT_EQ(2u, sent());
}

// Without a live CommandReads nothing is kept: each of the two reads is its own call.
TEST_F(RequestCache, OutsideACommandEveryReadIsSent) {
    Device device("/dev/a");
    read(device);
    read(device);
    EXPECT_EQ(2u, sent());
}

// The first scope sends once for two reads. The second scope starts with nothing kept, so its read
// is call 2 and returns 2, which makes two calls in all.
TEST_F(RequestCache, ANewCommandStartsEmpty) {
    Device device("/dev/a");
    {
        CommandReads command;
        read(device);
        read(device);
    }
    {
        CommandReads command;
        EXPECT_EQ(2, read(device));
    }
    EXPECT_EQ(2u, sent());
}

// The inner object neither clears the outer memory nor hides it: all three reads are served by
// call 1.
TEST_F(RequestCache, AnInnerScopeKeepsTheCommandsReads) {
    // A command that builds a second registry (focus) opens a second scope.
    CommandReads command;
    Device device("/dev/a");
    read(device);
    { CommandReads inner; read(device); }
    read(device);
    EXPECT_EQ(1u, sent());
}

// a gets call 1 and b gets call 2, so an entry kept for one path never answers for the other.
TEST_F(RequestCache, DevicesAreKeptApart) {
    CommandReads command;
    Device a("/dev/a"), b("/dev/b");
    EXPECT_EQ(1, read(a));
    EXPECT_EQ(2, read(b));
    EXPECT_EQ(2u, sent());
}

// Trace: the read is call 1 and gives 1; the write is call 2; the next read is sent again as call
// 3 and gives 3; the read after that is kept, so there are three calls.
TEST_F(RequestCache, AWriteInBetweenIsReadAfresh) {
    CommandReads command;
    Device device("/dev/a");
    EXPECT_EQ(1, read(device));
    uint8_t one = 1;
    ASSERT_EQ(0, writeParameter(device, false, 0x0403, 7, 1, &one));
    EXPECT_EQ(3, read(device));
    EXPECT_EQ(3, read(device));
    EXPECT_EQ(3u, sent());
}

// Every call fails with OS error 5, and both reads go out, so a failed answer is not kept for the
// next read.
TEST_F(RequestCache, AFailedCallIsSentAgain) {
    CommandReads command;
    Device device("/dev/a");
    fake.answer = [](std::vector<uint8_t>&) { return 5u; };
    uint8_t value = 0;
    EXPECT_EQ(-1, readParameter(device, false, 0x0402, 11, 1, &value, 1));
    EXPECT_EQ(-1, readParameter(device, false, 0x0402, 11, 1, &value, 1));
    EXPECT_EQ(2u, sent());
}

// A firmware refusal is kept like a success: the second read is not sent, yet it fails again with
// the very same last-error text.
TEST_F(RequestCache, AKeptRefusalReadsAsTheFirstOne) {
    fake.answer = [](std::vector<uint8_t>& b) {
        // The return code sits at offset 20 of the 28-byte header.
        setU32At(b, 20, kReturnFirmwareError);
        // A nonzero byte at packet offset 132 marks the answer as a firmware error.
        b[28 + 132] = 1;
        // The two code bytes are read low byte first, so 0x0A, 0x01 becomes firmware code 0x010A
        // in the message.
        b[28 + 22] = 0x0A;
        b[28 + 23] = 0x01;
        // Nine bytes, so the terminator is copied into the text field too.
        std::memcpy(&b[28 + 26], "(unit 5)", 9);
        return 0u;
    };
    CommandReads command;
    Device device("/dev/a");
    std::string messages[2];
    for (std::string& message : messages) {
        uint8_t value = 0;
        EXPECT_EQ(-1, readParameter(device, false, 0x0305, 3, 1, &value, 1));
        api_last_error e{};
        api_get_last_error(&e);
        message = e.message;
    }
    EXPECT_EQ(1u, sent());
    EXPECT_EQ("(0x03:0x010A): Logical unit not present (unit 5)", messages[0]);
    // The kept refusal restores the same error record, not an empty or generic one.
    EXPECT_EQ(messages[0], messages[1]);
}

// A request of every kind the library sends that only reads, sent twice,
// and the request its second answer must equal.
// A SCSI command to the SES enclosure at index 0 with a 2048-byte buffer.
std::vector<uint8_t> enclosureCommand(Device& d, std::vector<uint8_t> command) {
    // The CDB is always 16 bytes; the given command bytes fill its front and the rest stays zero.
    uint8_t cdb[16] = {};
    std::copy(command.begin(), command.end(), cdb);
    std::vector<uint8_t> data(2048);
    // The result of the call is ignored; the caller gets the data buffer whatever happened.
    enclosure::scsi(d, 0x0100FF40FFFF0004ull, 0, cdb, data.data(), data.size());
    return data;
}

// The fake fills every byte past the header with i * 7 + answers, so a second real call would
// change every byte. For example, byte 28 is 197 on call 1 and 198 on call 2. Equal buffers and
// one call show the second answer came from memory.
TEST_F(RequestCache, PureReadsAreSentOnce) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>(Device&)> send;  // what came back
    } cases[] = {
        {"get parameter", [](Device& d) {
             std::vector<uint8_t> v(4);
             readParameter(d, false, 0x0300, 12, 4, v.data(), v.size());
             return v;
         }},
        {"oldest get parameter", [](Device& d) {
             std::vector<uint8_t> v(4);
             readParameter(d, true, 0x0402, 9, 4, v.data(), v.size());
             return v;
         }},
        {"SMART data", [](Device& d) {
             uint8_t sector[512] = {};
             readSmartData(d, false, 3, sector);
             return std::vector<uint8_t>(sector, sector + sizeof sector);
         }},
        {"oldest SMART data", [](Device& d) {
             uint8_t sector[512] = {};
             readSmartData(d, true, 3, sector);
             return std::vector<uint8_t>(sector, sector + sizeof sector);
         }},
        {"driver information", [](Device& d) {
             std::vector<uint8_t> v(128);
             sendNewer(d, kRequestDriverInfo, nullptr, v.data(), v.size());
             return v;
         }},
        {"oldest driver information", [](Device& d) {
             std::vector<uint8_t> packet(512);
             packet[0] = 0x1D;
             packet[1] = 2;
             packet[2] = 1;
             sendOldest(d, packet.data(), nullptr, 0);
             return packet;
         }},
        {"oldest error log", [](Device& d) {
             std::vector<uint8_t> packet(512), log(1024);
             packet[0] = 0x59;
             packet[1] = 2;
             packet[6] = 2;
             sendOldest(d, packet.data(), log.data(), log.size());
             return log;
         }},
        {"enclosure INQUIRY", [](Device& d) { return enclosureCommand(d, {0x12, 0, 0, 0, 0xFF}); }},
        {"SES status page", [](Device& d) { return enclosureCommand(d, {0x1C, 1, 2, 0x08, 0}); }},
        {"SAF-TE buffer", [](Device& d) { return enclosureCommand(d, {0x3C, 1, 4, 0, 0, 0, 0, 0x08, 0}); }},
    };
    for (const Case& c : cases) {
        // Cleared per case so that sent() counts only this case's requests.
        fake.calls.clear();
        // Resetting the counter makes every case's first answer use the same fill pattern.
        answers = 0;
        fake.answer = [this](std::vector<uint8_t>& b) {
            ++answers;
            for (size_t i = 28; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + answers);
            // The status fields are zeroed after the fill so that every request kind reads as a
            // success and is eligible to be kept.
            b[20] = b[21] = b[22] = b[23] = 0;              // return code
            // The length checks keep these writes inside buffers too short to have the field.
            if (b.size() > 28 + 132) b[28 + 132] = 0;       // newer firmware status
            if (b.size() > 32 + 4) b[32 + 4] = 0;           // oldest status
            return 0u;
        };
        CommandReads command;
        Device device("/dev/a");
        // A fresh CommandReads and Device per case means nothing kept by an earlier case can
        // answer here.
        std::vector<uint8_t> first = c.send(device);
        std::vector<uint8_t> second = c.send(device);
        EXPECT_EQ(1u, sent()) << c.what;
        EXPECT_EQ(first, second) << c.what;
    }
}

// Requests that are no pure reads: each is sent every time; all but the
// driver's event reads make the command read afresh afterwards.
TEST_F(RequestCache, OtherRequestsAreAlwaysSent) {
    // forgets tells whether a read after the request must go out again (true) or may still be
    // answered from memory (false).
    struct Case {
        const char* what;
        bool forgets;
        std::function<void(Device&)> send;
    } cases[] = {
        {"set parameter", true, [](Device& d) {
             uint8_t v = 1;
             writeParameter(d, false, 0x0403, 7, 1, &v);
         }},
        {"oldest set parameter", true, [](Device& d) {
             uint8_t v = 1;
             writeParameter(d, true, 0x0405, 3, 1, &v);
         }},
        {"lock", true, [](Device& d) { acquireLock(d, 5000); }},
        {"release", true, [](Device& d) { releaseLock(d); }},
        {"commit", true, [](Device& d) { sendNewer(d, kRequestCommit, nullptr, nullptr, 0); }},
        {"delete unit", true, [](Device& d) {
             uint8_t packet[152] = {};
             packet[128] = 0x15;
             packet[129] = 2;
             packet[131] = 1;
             packet[135] = 0x80;
             sendNewer(d, kRequestPassThrough, packet, nullptr, 0);
         }},
        {"ATA command other than SMART READ DATA", true, [](Device& d) {
             AtaCommand identify;
             identify.registers.command = 0xEC;
             identify.registers.sectorCount = 1;
             identify.protocol = 13;
             uint8_t data[512];
             ataPassThrough(d, false, 3, identify, data, sizeof data);
         }},
        {"oldest next event", true, [](Device& d) {
             uint8_t packet[512] = {};
             packet[0] = 0x5C;
             packet[1] = 4;
             uint8_t data[2];
             sendOldest(d, packet, data, sizeof data);
         }},
        {"SES control page", true, [](Device& d) { enclosureCommand(d, {0x1D, 0x10, 0, 0x08, 0}); }},
        {"SAF-TE WRITE BUFFER", true, [](Device& d) { enclosureCommand(d, {0x3B, 1, 0, 0, 0, 0, 0, 0, 0x40}); }},
        {"first event", false, [](Device& d) {
             uint8_t record[112] = {};
             sendNewer(d, kRequestFirstEvent, nullptr, record, sizeof record);
         }},
        {"next event", false, [](Device& d) {
             uint8_t record[112] = {7};
             sendNewer(d, kRequestNextEvent, nullptr, record, sizeof record);
         }},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        CommandReads command;
        Device device("/dev/a");
        // Call 1 primes the memory. The two sends make calls 2 and 3 if neither is kept, and the
        // final read adds a fourth call only when the request dropped what was kept.
        read(device);
        c.send(device);
        c.send(device);
        EXPECT_EQ(3u, sent()) << c.what << " is sent every time";
        read(device);
        EXPECT_EQ(c.forgets ? 4u : 3u, sent()) << c.what;
    }
}

// The controller list is fetched and checked for exactly one entry before notifyOs runs. After the
// single recorded OS call, the read that would have been kept is sent again, making one more
// request.
TEST_F(RequestCache, TellingTheHostAboutDisksReadsAfresh) {
    api_controller_list list{};
    ASSERT_EQ(0, api_get_controller_list(&list));
    ASSERT_EQ(1u, list.count);
    CommandReads command;
    Device device("/dev/a");
    read(device);
    size_t before = sent();
    ASSERT_EQ(0, notifyOs(device, 0, 3, kNotifyJbodCacheOn));
    ASSERT_EQ(1u, fake.osCalls.size());
    read(device);
    EXPECT_EQ(before + 1, sent());
}

}  // namespace
