// The drive performance monitor: its switch and configuration, and the
// per-drive figures, computed from the drive's recent commands or read
// from the records the controller keeps.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "platform/bytes.h"
#include "platform/perf_monitor.h"

namespace {


// The statistics table of the port a port id names.
int statsTable(uint64_t port, uint16_t& table) {
    // The id must carry kPort in byte 0 and a port number below 128 in byte 2. A number of 130,
    // for example, is refused with BadPortId.
    uint8_t number = ids::byteOf(port, 2);
    if (ids::byteOf(port, 0) != ids::kPort || number >= 128) return last_error::refuse(ApiError::BadPortId);
    table = portStatsTable(number);
    return 0;
}

// The entry and record counts are clipped to kMostPerfEntries. tick is the length of one counter
// tick in nanoseconds.
struct Config {
    unsigned entries = 0, records = 0;
    uint32_t tick = 0;
};

int readConfig(Device& device, Config& config) {
    uint8_t bytes[sizeof(PerfMonitorConfig)] = {};
    if (readParameter(device, false, kPortDataTable, kPortDataMonitorConfig, sizeof bytes, bytes, sizeof bytes) != 0) return -1;
    ByteView view(bytes, sizeof bytes);
    // Clipping here bounds the buffers that callers later size from these counts.
    config.entries = std::min<unsigned>(view.u16(offsetof(PerfMonitorConfig, entryCount)), kMostPerfEntries);
    config.records = std::min<unsigned>(view.u16(offsetof(PerfMonitorConfig, recordCount)), kMostPerfEntries);
    config.tick = view.u32(offsetof(PerfMonitorConfig, tickNanoseconds));
    return 0;
}

// Ticks from `a` to `b` on a 32-bit counter that may have wrapped.
uint64_t ticksBetween(uint32_t a, uint32_t b) {
    // Without a wrap the result is a plain difference, for example a=100 and b=250 give 150. When
    // b is not larger, the count runs through the top of the counter.
    return b > a ? b - a : 0xFFFFFFFFull - a + b;
}

// The figures of the valid entries among `count` recent commands.
api_perf_record average(ByteView& entries, unsigned count, uint32_t tick) {
    // first starts at the largest value and last at 0, so the min and max below pick the earliest
    // start and the latest end. Only entries whose flags have bit 0 set are counted.
    uint64_t n = 0, bytes = 0, durations = 0;
    uint32_t depths = 0, first = 0xFFFFFFFF, last = 0;
    for (unsigned i = 0; i < count; ++i) {
        size_t at = i * sizeof(RecentCommand);
        if (!(entries.u8(at + offsetof(RecentCommand, flags)) & 1)) continue;
        uint32_t start = entries.u32(at + offsetof(RecentCommand, startTick));
        uint32_t end = entries.u32(at + offsetof(RecentCommand, endTick));
        ++n;
        depths += entries.u16(at + offsetof(RecentCommand, queueDepth));
        bytes += entries.u32(at + offsetof(RecentCommand, bytes));
        first = std::min(first, start);
        last = std::max(last, end);
        durations += ticksBetween(start, end);
    }
    api_perf_record record{};
    uint64_t span = ticksBetween(first, last);
    // With no valid entries, first stays 0xFFFFFFFF and last stays 0, and ticksBetween gives 0.
    // The zero record returns here, so n is at least 1 in the divisions below.
    if (span == 0) return record;
    // This is ticks per second. tick is nonzero because the caller returns early on a zero tick. A
    // tick of 1000 ns gives 1,000,000.
    uint64_t perSecond = 1000000000ull / tick;
    // bytes x ticks per second would overflow; split it over the span.
    uint64_t rate = bytes / span * perSecond + bytes % span * perSecond / span;
    record.io_per_second = static_cast<uint32_t>(n * perSecond / span);
    record.kbytes_per_second = static_cast<uint32_t>(rate / 1024);
    // The mean command duration in ticks is scaled to milliseconds. perSecond is 0 when a tick is
    // longer than a second, which this guard covers.
    record.response_ms = perSecond ? static_cast<uint32_t>(durations * 1000 / n / perSecond) : 0;
    record.queue_depth = static_cast<uint32_t>(depths / n);
    return record;
}

// Selector 0: what the controller keeps; 1: what was saved on the drive.
bool selectorParam(int selector, PortStatsParam kept, PortStatsParam onDrive, uint16_t& param) {
    // Any selector other than 0 or 1 returns false, and each caller turns that into its own
    // refusal.
    if (selector != 0 && selector != 1) return false;
    param = selector == 0 ? kept : onDrive;
    return true;
}

int readBlock(uint64_t port, int selector, uint8_t (&block)[kPerfBlockSize]) {
    uint16_t table = 0, param = 0;
    if (statsTable(port, table) != 0) return -1;
    // The port id is checked before the selector, so a bad port reports BadPortId even when the
    // selector is also wrong.
    if (!selectorParam(selector, kStatsAverage, kStatsAverageOnDrive, param))
        return last_error::refuse(ApiError::NotSupported);
    return getParameter(port, kNewer, table, param, sizeof block, block, sizeof block);
}

}  // namespace

int api_get_perf_monitor_state(uint64_t controller, uint32_t* on) {
    uint64_t value = 0;
    // The monitor switch is a 1-byte value of the port data table.
    if (getNumber(controller, kNewer, kPortDataTable, kPortDataMonitor, 1, value) != 0) return -1;
    if (on) *on = static_cast<uint32_t>(value);
    return 0;
}
int api_enable_perf_monitor(uint64_t controller) { return setNumber(controller, kNewer, kPortDataTable, kPortDataMonitor, 1, 1); }
int api_disable_perf_monitor(uint64_t controller) { return setNumber(controller, kNewer, kPortDataTable, kPortDataMonitor, 1, 0); }

int api_get_perf_monitor_config(uint64_t controller, uint8_t (&config)[28]) {
    // The 28 configuration bytes are copied raw, without decoding.
    return getParameter(controller, kNewer, kPortDataTable, kPortDataMonitorConfig, sizeof config, config, sizeof config);
}

int api_get_drive_running_average(uint64_t port, api_perf_record* record) {
    // The record is zeroed first, so any failure, or a monitor with no entries or no tick, leaves
    // zeros.
    if (record) *record = api_perf_record{};
    uint16_t table = 0;
    if (statsTable(port, table) != 0) return -1;
    return withController(port, kNewer, [&](Device& device, Family) {
        Config config;
        if (readConfig(device, config) != 0) return -1;
        // An empty configuration counts as success with a zero record.
        if (config.entries == 0 || config.tick == 0) return 0;
        std::vector<uint8_t> entries(config.entries * sizeof(RecentCommand));
        if (readParameter(device, false, table, kStatsRecentCommands, entries.size(), entries.data(), entries.size()) != 0) return -1;
        ByteView view(entries.data(), entries.size());
        if (record) *record = average(view, config.entries, config.tick);
        return 0;
    });
}

int api_get_drive_perf_stats(uint64_t port, int selector, api_perf_record* record) {
    if (record) *record = api_perf_record{};
    uint8_t block[kPerfBlockSize] = {};
    if (readBlock(port, selector, block) != 0) return -1;
    ByteView view(block, sizeof block);
    // The first four 32-bit values of the block become the record's fields in order.
    if (record) *record = {view.u32(0), view.u32(4), view.u32(8), view.u32(12)};
    return 0;
}

int api_get_drive_latency_stats(uint64_t port, int selector, uint32_t (&histogram)[38]) {
    std::memset(histogram, 0, sizeof histogram);
    uint8_t block[kPerfBlockSize] = {};
    if (readBlock(port, selector, block) != 0) return -1;
    ByteView view(block, sizeof block);
    // The histogram follows the four figures: 38 values from byte 16 through byte 167.
    for (size_t i = 0; i < 38; ++i) histogram[i] = view.u32(16 + 4 * i);
    return 0;
}

int api_get_drive_histogram(uint64_t port, int selector, uint8_t* records, size_t size) {
    uint16_t table = 0, param = 0;
    if (statsTable(port, table) != 0) return -1;
    if (!selectorParam(selector, kStatsLongCommands, kStatsLongCommandsOnDrive, param))
        return last_error::refuse(ApiError::NotSupported);
    return withController(port, kNewer, [&](Device& device, Family) {
        Config config;
        if (readConfig(device, config) != 0) return -1;
        // Zero records means success without a read, even when records is null. Otherwise the
        // buffer must hold all records, or BufferTooSmall is raised.
        size_t length = config.records * kLongRecordSize;
        if (length == 0) return 0;
        if (!records || size < length) return last_error::refuse(ApiError::BufferTooSmall);
        return readParameter(device, false, table, param, length, records, length);
    });
}

int api_get_drive_extended_stats(uint64_t port, uint32_t (&counters)[7]) {
    uint16_t table = 0;
    if (statsTable(port, table) != 0) return -1;
    return withController(port, kNewer, [&](Device& device, Family) {
        // The counters are read one at a time into a local array and copied out only after all
        // seven succeed, so a failure leaves the caller's array unchanged.
        uint32_t read[7] = {};
        for (uint16_t i = 0; i < 7; ++i) {
            uint8_t bytes[4] = {};
            if (readParameter(device, false, table, static_cast<uint16_t>(kStatsFirstCounter + i), 4, bytes,
                              sizeof bytes) != 0)
                return -1;
            read[i] = ByteView(bytes, sizeof bytes).u32(0);
        }
        std::memcpy(counters, read, sizeof read);
        return 0;
    });
}

int api_clear_drive_perf_stats(uint64_t port, int type, int selector) {
    uint16_t table = 0, param = 0;
    if (statsTable(port, table) != 0) return -1;
    // Type 2 clears the counters whatever the selector is. Types 0 and 1 need selector 0 or 1. Any
    // other combination returns success without reaching the controller, though the port id is
    // still checked first.
    bool known = type == 2 || ((type == 0 || type == 1) && selector >= 0 && selector <= 1);
    if (!known) return 0;
    return withController(port, kNewer, [&](Device& device, Family) {
        if (type == 0) {
            // The running average and the histogram live in one block.
            uint8_t zeros[kPerfBlockSize] = {};
            // The selector was already checked to be 0 or 1, so the result of this call can be
            // ignored.
            selectorParam(selector, kStatsAverage, kStatsAverageOnDrive, param);
            return writeParameter(device, false, table, param, sizeof zeros, zeros);
        }
        if (type == 1) {
            Config config;
            // The size of the long-command records comes from the controller's current
            // configuration.
            if (readConfig(device, config) != 0) return -1;
            std::vector<uint8_t> zeros(config.records * kLongRecordSize);
            if (zeros.empty()) return 0;  // the controller keeps no records
            selectorParam(selector, kStatsLongCommands, kStatsLongCommandsOnDrive, param);
            return writeParameter(device, false, table, param, zeros.size(), zeros.data());
        }
        const uint8_t zeros[4] = {};
        // The counters are zeroed one by one, and the loop stops at the first failed write.
        for (uint16_t p = kStatsFirstCounter; p <= kStatsLastCounter; ++p)
            if (writeParameter(device, false, table, p, sizeof zeros, zeros) != 0) return -1;
        return 0;
    });
}
