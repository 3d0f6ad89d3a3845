// The drive performance monitor's computed figures (over recent-command
// entries given byte for byte, and over the lab's), its records, and the
// event capture settings.
#include <vector>

#include "library/api.h"
#include "platform/perf_monitor.h"
#include "scripted_firmware.h"

namespace {

// One recent-command entry: start and end tick counts, bytes moved, queue depth, and whether the
// entry counts as valid.
struct Command {
    uint32_t start, end, bytes;
    uint16_t depth;
    bool valid = true;
};

// Builds a zeroed PerfMonitorConfig image with byte 0 set to 1, the entry count at offset 12, the
// record count at 14 and the tick length at 16.
std::vector<uint8_t> config(uint16_t entries, uint32_t tick, uint16_t records = 0) {
    std::vector<uint8_t> bytes(sizeof(PerfMonitorConfig));
    ByteView v(bytes.data(), bytes.size());
    v.setU8(0, 1);
    v.setU16(12, entries);
    v.setU16(14, records);
    v.setU32(16, tick);
    return bytes;
}

// Lays the commands out 24 bytes apart in a buffer sized by sizeof(RecentCommand): valid flag at
// +0, depth at +6, bytes at +8, start at +12, end at +16.
std::vector<uint8_t> entries(const std::vector<Command>& commands) {
    std::vector<uint8_t> bytes(commands.size() * sizeof(RecentCommand));
    ByteView v(bytes.data(), bytes.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        v.setU8(24 * i, c.valid ? 1 : 0);
        v.setU16(24 * i + 6, c.depth);
        v.setU32(24 * i + 8, c.bytes);
        v.setU32(24 * i + 12, c.start);
        v.setU32(24 * i + 16, c.end);
    }
    return bytes;
}

uint64_t port(uint8_t number) {
    uint64_t id = 0;
    api_make_port_id(0, number, &id);
    return id;
}

class PerfMonitor : public ScriptedFirmware {};

// First case worked: commands 100–300 and 200–500 span 400 one-millisecond ticks, so 2 commands in
// 0.4 s give 5 per second, 8192 bytes give 20 KB per second, mean response (200 + 300) / 2 = 250
// ms and mean depth (1 + 3) / 2 = 2.
TEST_F(PerfMonitor, RunningAverageOfRecentCommands) {
    struct Case {
        const char* what;
        uint16_t entries;
        uint32_t tick;
        std::vector<Command> commands;
        api_perf_record expected;
        size_t requests;
    } cases[] = {
        {"two commands over 400 ticks of a millisecond", 2, 1000000,
         {{100, 300, 4096, 1}, {200, 500, 4096, 3}}, {5, 20, 250, 2}, 2},
        {"a counter that wrapped", 1, 1000000, {{0xFFFFFF00, 0x100, 1048576, 4}}, {1, 2003, 511, 4}, 2},
        {"invalid entries are left out", 3, 1000000,
         {{100, 300, 4096, 1}, {0, 90000, 1 << 30, 9, false}, {200, 500, 4096, 3}}, {5, 20, 250, 2}, 2},
        {"no valid entry", 2, 1000, {{1, 2, 3, 4, false}, {1, 2, 3, 4, false}}, {0, 0, 0, 0}, 2},
        {"no entries kept", 0, 1000, {}, {0, 0, 0, 0}, 1},
        {"no tick length", 2, 0, {{100, 300, 4096, 1}}, {0, 0, 0, 0}, 1},
    };
    // The invalid-entry case expects the first case's figures, so its end of 90000 does not widen
    // the span; with no entries kept or no tick length only one request and all-zero figures are
    // expected.
    for (const Case& c : cases) {
        set(0x0009, 5, config(c.entries, c.tick));
        set(0x0104, 2, entries(c.commands));
        // Clearing the recorded calls makes requests() count only this case's traffic.
        fake.calls.clear();
        // Every field starts at 9, so the zero cases prove the call wrote zeros.
        api_perf_record record{9, 9, 9, 9};
        ASSERT_EQ(0, api_get_drive_running_average(port(4), &record)) << c.what << ": " << message();
        EXPECT_EQ(c.expected.io_per_second, record.io_per_second) << c.what;
        EXPECT_EQ(c.expected.kbytes_per_second, record.kbytes_per_second) << c.what;
        EXPECT_EQ(c.expected.response_ms, record.response_ms) << c.what;
        EXPECT_EQ(c.expected.queue_depth, record.queue_depth) << c.what;
        EXPECT_EQ(c.requests, requests()) << c.what;
    }
}

TEST_F(PerfMonitor, RecordsKeptByTheController) {
    // 42 words holding 100 to 141: io_per_second is expected from word 0, queue_depth from word 3
    // and the 38 histogram entries from words 4 to 41, so histogram[37] is 100 + 4 + 37 = 141.
    std::vector<uint8_t> block(168);
    ByteView v(block.data(), block.size());
    for (size_t i = 0; i < 42; ++i) v.setU32(4 * i, static_cast<uint32_t>(100 + i));
    set(0x0102, 4, block);
    api_perf_record record{};
    ASSERT_EQ(0, api_get_drive_perf_stats(port(2), 1, &record));
    EXPECT_EQ(100u, record.io_per_second);
    EXPECT_EQ(103u, record.queue_depth);
    uint32_t histogram[38];
    ASSERT_EQ(0, api_get_drive_latency_stats(port(2), 1, histogram));
    EXPECT_EQ(104u, histogram[0]);
    EXPECT_EQ(141u, histogram[37]);

    // Any selector but the two is refused before a command is sent.
    fake.calls.clear();
    EXPECT_EQ(-1, api_get_drive_perf_stats(port(2), 2, &record));
    EXPECT_EQ("(0x0B:0x0002): Feature not supported", message());
    EXPECT_EQ(-1, api_get_drive_latency_stats(port(2), -1, histogram));
    EXPECT_EQ(0u, requests());

    // The long command records: as many as the configuration keeps.
    set(0x0009, 5, config(0, 0, 3));
    // Three 40-byte records of 0x5A against a 160-byte buffer: only the first 120 bytes are
    // filled, so out[119] is 0x5A and out[120] stays 0.
    std::vector<uint8_t> records(3 * 40, 0x5A);
    set(0x0102, 5, records);
    std::vector<uint8_t> out(4 * 40, 0);
    ASSERT_EQ(0, api_get_drive_histogram(port(2), 0, out.data(), out.size()));
    EXPECT_EQ(0x5A, out[119]);
    EXPECT_EQ(0, out[120]);
    // An 80-byte buffer cannot hold the three records, and the call fails with API code 116.
    EXPECT_EQ(-1, api_get_drive_histogram(port(2), 0, out.data(), 80));
    EXPECT_EQ(116u, apiCode());
}

// A call counts as a write when its byte at offset 156 is 0x53; parameter and size come from bytes
// 182 to 185, and every data byte from 188 on must be zero.
TEST_F(PerfMonitor, ClearingWritesZeros) {
    set(0x0009, 5, config(0, 0, 2));
    struct Case {
        int type, selector;
        std::vector<std::pair<uint16_t, size_t>> writes;  // parameter, size
    } cases[] = {
        {0, 0, {{3, 168}}},
        {0, 1, {{4, 168}}},
        {1, 1, {{6, 80}}},
        {2, 5, {{7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}, {12, 4}, {13, 4}}},
        {0, 2, {}},
        {3, 0, {}},
    };
    // Type 0 with selector 2 and type 3 still return 0 but expect no write; type 2 with selector 5
    // expects seven 4-byte writes, parameters 7 to 13.
    for (const auto& c : cases) {
        fake.calls.clear();
        ASSERT_EQ(0, api_clear_drive_perf_stats(port(1), c.type, c.selector)) << message();
        std::vector<std::pair<uint16_t, size_t>> writes;
        for (const auto& call : fake.calls) {
            const auto& b = call.buffer;
            if (b[28 + 128] != 0x53) continue;
            // Little-endian 16-bit values: b[182] = 0x07 and b[183] = 0 give parameter 7.
            writes.push_back({static_cast<uint16_t>(b[182] | b[183] << 8), static_cast<size_t>(b[184] | b[185] << 8)});
            for (size_t i = 0; i < writes.back().second; ++i) ASSERT_EQ(0, b[188 + i]);
        }
        EXPECT_EQ(c.writes, writes) << c.type << "/" << c.selector;
    }
}

class PerfLab : public LabFixture {};

TEST_F(PerfLab, TheLabsSteadyStream) {
    LabJson drive = {{"port", 0},
                     {"settings",
                      {{"perf_commands", 10}, {"perf_interval_us", 1000}, {"perf_latency_us", 2500},
                       {"perf_bytes", 65536}, {"perf_queue_depth", 3}}}};
    LabJson c = {{"family", 8}, {"serial", "S"}, {"drives", {drive}}};
    useLab(LabJson{{"controllers", {c}}}, 1);
    uint8_t bytes[28];
    ASSERT_EQ(0, api_get_perf_monitor_config(controller(0), bytes));
    ByteView v(bytes, sizeof bytes);
    EXPECT_EQ(1, v.u8(0));
    EXPECT_EQ(32, v.u16(12));
    EXPECT_EQ(16, v.u16(14));
    EXPECT_EQ(1000u, v.u32(16));

    // Nothing is recorded while the monitor is off.
    api_perf_record record{};
    ASSERT_EQ(0, api_get_drive_running_average(port(0), &record)) << message();
    EXPECT_EQ(0u, record.io_per_second);
    ASSERT_EQ(0, api_enable_perf_monitor(controller(0)));
    uint32_t on = 0;
    ASSERT_EQ(0, api_get_perf_monitor_state(controller(0), &on));
    EXPECT_EQ(1u, on);
    // Ten commands, one every 1000 ticks of 1 us, the last ending 2500
    // ticks after it started: a span of 11500 ticks.
    ASSERT_EQ(0, api_get_drive_running_average(port(0), &record)) << message();
    // 10 × 1000000 / 11500 = 869 commands per second; 655360 bytes (10 × 65536) over the same span
    // give 55652 KB per second; the 2500 us latency truncates to 2 ms.
    EXPECT_EQ(10u * 1000000 / 11500, record.io_per_second);
    EXPECT_EQ(655360ull * 1000000 / 11500 / 1024, record.kbytes_per_second);
    EXPECT_EQ(2u, record.response_ms);
    EXPECT_EQ(3u, record.queue_depth);

    // Prefilled with 1 so a 0 in counters[0] shows the call wrote it.
    uint32_t counters[7] = {1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(0, api_get_drive_extended_stats(port(0), counters));
    EXPECT_EQ(0u, counters[0]);
    // A port without a drive has no statistics; the counters stay.
    counters[0] = 77;
    EXPECT_EQ(-1, api_get_drive_extended_stats(port(5), counters));
    EXPECT_EQ(77u, counters[0]);
}

TEST_F(PerfLab, EventCapture) {
    // Two controllers, of families 7 and 3; capture runs on controller 0, and controller 1 serves
    // only to show a refusal at the end.
    useLab(LabJson{{"controllers", {{{"family", 7}, {"serial", "S"}}, {{"family", 3}, {"serial", "O"}}}}}, 2);
    uint64_t before = simDriver().requestCount();
    EXPECT_EQ(-1, api_enable_event_capture(controller(0), 0));
    EXPECT_EQ("(0x0B:0x0081): Invalid event capture size", message());
    // A size of 0 is refused without any request reaching the simulated driver.
    EXPECT_EQ(before, simDriver().requestCount());

    struct Case {
        uint32_t stored;
        uint32_t state, events;
    } cases[] = {{1, 1, 1024}, {4096, 1, 4096}, {0, 0, 0}};
    for (const Case& c : cases) {
        // A stored size of 0 selects disabling, since enabling with 0 is refused; the cases expect
        // 1 to read back as 1024 events and 4096 as 4096.
        ASSERT_EQ(0, c.stored ? api_enable_event_capture(controller(0), c.stored)
                              : api_disable_event_capture(controller(0)));
        uint32_t state = 9, events = 9;
        ASSERT_EQ(0, api_get_event_capture_state(controller(0), &state, &events));
        EXPECT_EQ(c.state, state) << c.stored;
        EXPECT_EQ(c.events, events) << c.stored;
    }
    uint32_t value = 0, count = 9;
    ASSERT_EQ(0, api_set_event_capture_mode(controller(0), 2));
    ASSERT_EQ(0, api_get_event_capture_mode(controller(0), &value));
    EXPECT_EQ(2u, value);
    ASSERT_EQ(0, api_start_event_capture(controller(0)));
    ASSERT_EQ(0, api_get_event_capture_control(controller(0), &value));
    EXPECT_EQ(1u, value);
    ASSERT_EQ(0, api_set_event_capture_internal_unmask(controller(0), 0xF0F0F0F0));
    ASSERT_EQ(0, api_get_event_capture_internal_unmask(controller(0), &value));
    EXPECT_EQ(0xF0F0F0F0u, value);
    // The size query reports 32768 with a count of 0; count started at 9 so the 0 shows it was
    // written.
    ASSERT_EQ(0, api_get_event_capture_size(controller(0), &value, &count));
    EXPECT_EQ(32768u, value);
    EXPECT_EQ(0u, count);
    // Filled with 0xEE and longer than the reported 32768, so each read shows where its writing
    // stopped.
    std::vector<uint8_t> segment(32832, 0xEE);
    // A shorter buffer gets only what it holds, never the whole segment.
    ASSERT_EQ(0, api_read_event_capture_segment(controller(0), 3, segment.data(), 100)) << message();
    EXPECT_EQ(0, segment[99]);
    EXPECT_EQ(0xEE, segment[100]);
    ASSERT_EQ(0, api_read_event_capture_segment(controller(0), 3, segment.data(), segment.size())) << message();
    EXPECT_EQ(0, segment[32831]);
    // The lab file records segment index 3 as capture_segment_index after the reads.
    EXPECT_EQ(3, labState()["controllers"][0]["settings"]["capture_segment_index"]);

    EXPECT_EQ(-1, api_get_event_capture_mode(controller(1), &value));
    // Controller 1, of family 3, refuses the mode query with API code 2.
    EXPECT_EQ(2u, apiCode());
}

}  // namespace
