// The lab firmware's counters: the performance monitor and the I/O statistics.
#include "platform/sim/lab_statistics.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "platform/perf_monitor.h"
#include "platform/sim/lab_drive_perf.h"
#include "platform/sim/lab_model.h"

namespace lab {

namespace {

// A setting of `object` ("settings.name"), or `fallback`.
uint64_t setting(const LabJson& object, const char* name, uint64_t fallback) {
    auto it = object.find("settings");
    return it != object.end() && it->is_object() ? number(*it, name, fallback) : fallback;
}

// What the monitor keeps, unless the state says otherwise: 32 recent
// commands per drive, 16 long command records, a 1 microsecond tick; the
// capability bits say that all three kinds of figures are kept.
struct ConfigDefault {
    const char* setting;
    size_t offset;
    size_t width;
    uint64_t fallback;
};

const ConfigDefault kConfig[] = {
    {"perf_version", offsetof(PerfMonitorConfig, version), 1, 1},
    {"perf_capability", offsetof(PerfMonitorConfig, capability), 2, 0x0007},
    {"perf_entries", offsetof(PerfMonitorConfig, entryCount), 2, 32},
    {"perf_records", offsetof(PerfMonitorConfig, recordCount), 2, 16},
    {"perf_tick_ns", offsetof(PerfMonitorConfig, tickNanoseconds), 4, 1000},
};

uint64_t tickNanoseconds(const LabJson& controller) {
    return std::max<uint64_t>(setting(controller, "perf_tick_ns", 1000), 1);
}

}  // namespace

void perfMonitorConfig(const LabJson& controller, uint8_t* out, size_t size) {
    ByteView view(out, size);
    for (const ConfigDefault& c : kConfig) {
        uint64_t value = setting(controller, c.setting, c.fallback);
        if (c.width == 1) view.setU8(c.offset, static_cast<uint8_t>(value));
        else if (c.width == 2) view.setU16(c.offset, static_cast<uint16_t>(value));
        else view.setU32(c.offset, static_cast<uint32_t>(value));
    }
}

// A drive's recent commands are a steady stream: `perf_commands` commands
// of `perf_bytes` bytes, one every `perf_interval_us` microseconds, each
// answered in `perf_latency_us` microseconds with `perf_queue_depth`
// commands queued. The tick counter starts at 1000.
//
// Without `perf_commands`, a workload on the drive or its unit fills every
// entry the monitor keeps: one command every 1000000 / (reads + writes)
// microseconds, of its `kb_per_command`, answered in its `response_ms`.
void recentCommands(const LabJson& controller, const LabJson& drive, uint8_t* out, size_t size) {
    if (setting(controller, "perf_monitor", 0) == 0) return;
    uint64_t tick = tickNanoseconds(controller);
    uint64_t commands = setting(drive, "perf_commands", 0);
    uint64_t intervalUs = setting(drive, "perf_interval_us", 1000);
    uint64_t latencyUs = setting(drive, "perf_latency_us", 500);
    uint64_t bytes = setting(drive, "perf_bytes", 65536);
    uint64_t depth = setting(drive, "perf_queue_depth", 1);
    Workload w = workloadOf(controller, static_cast<int>(number(drive, "port", 0)), drive);
    if (commands == 0 && w.any()) {
        commands = setting(controller, "perf_entries", 32);
        intervalUs = 1000000 / (w.reads + w.writes);
        latencyUs = w.responseMs * 1000;
        bytes = w.kilobytes * 1024;
        depth = w.queueDepth;
    }
    uint64_t interval = intervalUs * 1000 / tick;
    uint64_t latency = latencyUs * 1000 / tick;
    ByteView view(out, size);
    for (uint64_t i = 0; i < commands && (i + 1) * sizeof(RecentCommand) <= size; ++i) {
        size_t at = i * sizeof(RecentCommand);
        uint64_t start = 1000 + i * interval;
        view.setU8(at + offsetof(RecentCommand, flags), 1);
        view.setU16(at + offsetof(RecentCommand, queueDepth), static_cast<uint16_t>(depth));
        view.setU32(at + offsetof(RecentCommand, bytes), static_cast<uint32_t>(bytes));
        view.setU32(at + offsetof(RecentCommand, startTick), static_cast<uint32_t>(start));
        view.setU32(at + offsetof(RecentCommand, endTick), static_cast<uint32_t>(start + latency));
    }
}

// Each drive's `pending_io`; the controller's counter is their sum.
void pendingIo(const LabJson& controller, uint8_t* out, size_t size) {
    ByteView view(out, size);
    auto drives = controller.find("drives");
    if (drives == controller.end() || !drives->is_array()) return;
    uint64_t total = 0;
    for (const LabJson& drive : *drives) {
        if (!present(drive)) continue;
        uint64_t port = number(drive, "port", 0xFFFF);
        uint64_t pending = std::min<uint64_t>(setting(drive, "pending_io", 0), 0xFFFF);
        total += pending;
        if (port < 255) view.setU16(2 * (port + 1), static_cast<uint16_t>(pending));
    }
    view.setU16(0, static_cast<uint16_t>(std::min<uint64_t>(total, 0xFFFF)));
}

void errorLog(const LabJson& controller, bool extended, uint8_t* out, size_t size) {
    auto settings = controller.find("settings");
    if (settings == controller.end() || !settings->is_object()) return;
    std::string log = text(*settings, extended ? "error_log_ext" : "error_log", "");
    std::memcpy(out, log.data(), std::min(log.size(), size));
}

uint32_t captureSegmentCount(const LabJson& controller) {
    auto captured = controller.find("captured");
    if (captured != controller.end() && captured->is_array()) return static_cast<uint32_t>(captured->size());
    return static_cast<uint32_t>(setting(controller, "capture_segments", 0));
}

void captureSegment(const LabJson& controller, uint8_t* out, size_t size) {
    auto captured = controller.find("captured");
    if (captured == controller.end() || !captured->is_array()) return;
    uint64_t index = setting(controller, "capture_segment_index", 0);
    uint64_t segmentSize = std::min<uint64_t>(setting(controller, "capture_segment_size", 32768), size);
    if (index >= captured->size() || !(*captured)[index].is_string()) return;
    std::string segment = (*captured)[index].get<std::string>();
    std::memcpy(out, segment.data(), std::min<size_t>(segment.size(), segmentSize));
}

}  // namespace lab
