// The controller settings and schedule requests as literal bytes against a
// recording device: the parameter block of each set-parameter command
// (table with bit 15 set, parameter, size, 0, then the value) and the reads
// of the schedule table, so that a table misread by both the library and
// the lab cannot pass unseen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_firmware.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns recorded requests back into parameter blocks so that tests compare the bytes a call
// actually sent.
class WireSettings : public ConfigFirmware {
protected:
    // The parameter blocks of the parameter commands sent, in order.
    std::vector<Bytes> blocks(uint8_t op) const {
        std::vector<Bytes> found;
        for (const auto& call : fake.calls) {
            const auto& b = call.buffer;
            // Calls too short to hold a block, or carrying another opcode, are skipped; the opcode
            // is read at byte 128 of the packet.
            if (b.size() < kData + 8 || b[kPacket + 128] != op) continue;
            // The size is the little-endian 16-bit value at bytes 4 and 5 of the block.
            size_t size = b[kData + 4] | b[kData + 5] << 8;
            // Set commands (0x53) keep the 8-byte header plus the value; reads keep only the
            // header.
            found.emplace_back(b.begin() + kData, b.begin() + kData + 8 + (op == 0x53 ? size : 0));
        }
        return found;
    }
};

TEST_F(WireSettings, EachSettingWritesItsParameter) {
    const uint64_t c = controller(0);
    struct Case {
        const char* what;
        std::function<int()> call;
        Bytes block;
    };
    // Numbers are written little-endian: 300 is 0x012C, written 2C 01, and the carve size (4096 <<
    // 21) - 1 is 0x1FFFFFFFF, written FF FF FF FF 01 00 00 00. Schedule slot n uses table 0x0410 +
    // n: the slot 2 rebuild is table 0x12 parameter 3, the slot 6 verify is table 0x16 parameter
    // 4, and the slot 0 self-test is table 0x10 parameter 2.
    const Case cases[] = {
        {"spin-ups", [&] { return api_set_spinups_allowed(c, 4); }, {0x03, 0x84, 7, 0, 1, 0, 0, 0, 4}},
        {"stagger", [&] { return api_set_stagger_time(c, 5); }, {0x03, 0x84, 8, 0, 1, 0, 0, 0, 5}},
        {"AV mode", [&] { return api_enable_av_mode(c); }, {0x03, 0x84, 10, 0, 1, 0, 0, 0, 1}},
        {"JBOD export", [&] { return api_disable_jbod_export(c); }, {0x03, 0x84, 17, 0, 1, 0, 0, 0, 0}},
        {"cache off on degrade", [&] { return api_set_degrade_cache_off(c); }, {0x03, 0x84, 18, 0, 1, 0, 0, 0, 1}},
        {"ignore FUA", [&] { return api_enable_ignore_fua(c); }, {0x03, 0x84, 22, 0, 1, 0, 0, 0, 1}},
        {"force drive cache", [&] { return api_enable_force_drive_cache(c); }, {0x03, 0x84, 23, 0, 1, 0, 0, 0, 1}},
        {"multi-LUN", [&] { return api_enable_multi_lun(c); }, {0x03, 0x84, 24, 0, 1, 0, 0, 0, 1}},
        {"auto-rebuild", [&] { return api_set_auto_rebuild_policy(c, 7); }, {0x03, 0x84, 28, 0, 1, 0, 0, 0, 7}},
        {"carve size of 4096 GB", [&] { return api_set_lun_size(c, (4096ull << 21) - 1); },
         {0x03, 0x84, 29, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0}},
        {"LBA reordering", [&] { return api_disable_lba_reordering(c); }, {0x0A, 0x80, 5, 0, 1, 0, 0, 0, 0}},
        {"mode page control", [&] { return api_set_mode_page_control(c, 1); }, {0x03, 0x84, 52, 0, 1, 0, 0, 0, 1}},
        {"auto export", [&] { return api_set_auto_export(c, 1, 1); }, {0x03, 0x84, 54, 0, 1, 0, 0, 0, 1}},
        {"force halt timer", [&] { return api_set_force_halt_timer(c, 300); },
         {0x03, 0x84, 56, 0, 2, 0, 0, 0, 0x2C, 0x01}},
        {"force halt timer off", [&] { return api_disable_force_halt_timer(c); },
         {0x03, 0x84, 56, 0, 2, 0, 0, 0, 0xFF, 0xFF}},
        {"force peer read", [&] { return api_enable_force_peer_read(c); }, {0x03, 0x84, 57, 0, 1, 0, 0, 0, 1}},
        {"PCI reset default", [&] { return api_set_pci_reset_policy(c, 255); },
         {0x03, 0x84, 58, 0, 2, 0, 0, 0, 0xFF, 0x00}},
        {"rebuild schedule on", [&] { return api_enable_rebuild_schedule(c); }, {0x0C, 0x84, 3, 0, 1, 0, 0, 0, 1}},
        {"verify schedule off", [&] { return api_disable_verify_schedule(c); }, {0x0C, 0x84, 4, 0, 1, 0, 0, 0, 0}},
        {"self-test kinds", [&] { return api_set_selftest_flags(c, 2); }, {0x0C, 0x84, 9, 0, 2, 0, 0, 0, 2, 0}},
        {"basic verify start", [&] { return api_set_basic_verify_start(c, 8641); },
         {0x0C, 0x84, 11, 0, 2, 0, 0, 0, 0xC1, 0x21}},
        {"rebuild slot 2: Monday 01:00 for 4 hours", [&] { return api_set_rebuild_task(c, 2, 1500, 240); },
         {0x12, 0x84, 3, 0, 4, 0, 0, 0, 0xDC, 0x05, 0xF0, 0x00}},
        {"verify slot 6 deleted", [&] { return api_set_verify_task(c, 6, 0xFFFF, 0); },
         {0x16, 0x84, 4, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00}},
        {"self-test slot 0: Saturday 23:00", [&] { return api_set_selftest_task(c, 0, 10020); },
         {0x10, 0x84, 2, 0, 2, 0, 0, 0, 0x24, 0x27}},
    };
    set(0x0403, 3, {16});  // the port count the spin-up check reads
    for (const Case& k : cases) {
        fake.calls.clear();
        ASSERT_EQ(0, k.call()) << k.what << ": " << message();
        std::vector<Bytes> sets = blocks(0x53);
        // Each setting must send exactly one set command.
        ASSERT_EQ(1u, sets.size()) << k.what;
        EXPECT_EQ(k.block, sets[0]) << k.what;
    }
}

// Slot 0 to 6, each its parameters 2, 3 and 4, in that order: 21 reads.
TEST_F(WireSettings, ScheduleTableReads) {
    set(0x0411, 3, {0xDC, 0x05, 0xF0, 0x00});
    // The value set above is slot 1's rebuild parameter, table 0x0411 parameter 3: DC 05 F0 00
    // holds 1500 and then 240, which are checked below.
    api_task_schedule table{};
    fake.calls.clear();
    ASSERT_EQ(0, api_get_task_schedule(controller(0), &table)) << message();
    std::vector<Bytes> reads = blocks(0x52);
    // Seven slots times three parameters; reads[20] is the last one, slot 6 parameter 4.
    ASSERT_EQ(21u, reads.size());
    // The self-test parameter 2 reads 2 bytes, while the rebuild and verify parameters 3 and 4
    // read 4.
    EXPECT_EQ((Bytes{0x10, 0x84, 2, 0, 2, 0, 0, 0}), reads[0]);
    EXPECT_EQ((Bytes{0x10, 0x84, 3, 0, 4, 0, 0, 0}), reads[1]);
    EXPECT_EQ((Bytes{0x10, 0x84, 4, 0, 4, 0, 0, 0}), reads[2]);
    EXPECT_EQ((Bytes{0x16, 0x84, 4, 0, 4, 0, 0, 0}), reads[20]);
    EXPECT_EQ(1500, table.slots[1].rebuild_start);
    EXPECT_EQ(240, table.slots[1].rebuild_duration);
}

}  // namespace
