// The settings of controllers, units and drives in the lab format. A
// setting kept by a parameter of its own takes that parameter's width; the
// table below names the settings no parameter keeps whole (the performance
// monitor's configuration block, the drives' command streams and counters,
// the logs) and those the firmware holds to less than their width.
#include "platform/sim/lab_validate_settings.h"

#include <cstdint>
#include <limits>

#include "platform/sim/lab_json_checks.h"
#include "platform/sim/lab_model.h"

namespace lab_check {

namespace {

using lab::Scope;

constexpr int64_t kU8 = 0xFF, kU16 = 0xFFFF, kU32 = 0xFFFFFFFFLL;

// A setting's type: a number from `low` to `high`, or a text.
struct SettingRule {
    const char* name;
    int64_t low;
    int64_t high;
    bool text = false;
};

// The controller's diagnostic buffers are 32768 bytes; a segment of the
// event capture travels in the 32832 bytes of the segment data parameter.
constexpr int64_t kMostLogBytes = 32768;
constexpr int64_t kMostSegmentBytes = 32832;

const SettingRule kControllerRules[] = {
    {"error_log", 0, 0, true},
    {"error_log_ext", 0, 0, true},
    {"error_log_size", 0, kMostLogBytes},
    {"capture_segment_size", 1, kMostSegmentBytes},
    {"capture_segments", 0, kU32},
    // The fields of the performance monitor's configuration block.
    {"perf_version", 0, kU8},
    {"perf_capability", 0, kU16},
    {"perf_entries", 0, kU16},
    {"perf_records", 0, kU16},
    {"perf_tick_ns", 0, kU32},
};

const SettingRule kDriveRules[] = {
    // The extended counters are 32 bits wide.
    {"sectors_read", 0, kU32},
    {"sectors_written", 0, kU32},
    {"sectors_written_fua", 0, kU32},
    {"read_commands", 0, kU32},
    {"write_commands", 0, kU32},
    {"write_fua_commands", 0, kU32},
    {"flush_commands", 0, kU32},
    // The pending I/O count of a port is 16 bits.
    {"pending_io", 0, kU16},
    // The recent commands: as many as the monitor keeps (a 16-bit count),
    // each with 32-bit ticks and size and a 16-bit queue depth.
    {"perf_commands", 0, kU16},
    {"perf_interval_us", 0, kU32},
    {"perf_latency_us", 0, kU32},
    {"perf_bytes", 0, kU32},
    {"perf_queue_depth", 0, kU16},
};

template <size_t N>
const SettingRule* ruleIn(const SettingRule (&rules)[N], const std::string& name) {
    for (const SettingRule& rule : rules)
        if (name == rule.name) return &rule;
    return nullptr;
}

const SettingRule* ruleOf(Scope scope, const std::string& name) {
    if (scope == Scope::Controller) return ruleIn(kControllerRules, name);
    if (scope == Scope::Port) return ruleIn(kDriveRules, name);
    return nullptr;
}

// The largest number a parameter of `bytes` bytes holds (the format's
// integers end at the int64 maximum).
int64_t widest(size_t bytes) {
    return bytes >= 8 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (8 * bytes)) - 1;
}

void checkSetting(const LabJson& value, const std::string& where, Scope scope, const std::string& name) {
    SettingRule rule{nullptr, 0, 0};
    if (const SettingRule* own = ruleOf(scope, name)) {
        rule = *own;
    } else if (const lab::Param* param = lab::paramOfField(scope, "settings." + name)) {
        rule = param->text ? SettingRule{nullptr, 0, 0, true} : SettingRule{nullptr, 0, widest(param->size)};
    } else {
        // A setting the simulated firmware does not know: a note of the user's.
        if (!value.is_number() && !value.is_string()) fail(where, "must be a number or a string");
        return;
    }
    if (rule.text) {
        if (!value.is_string()) fail(where, "must be a string");
        return;
    }
    inRange(value, where, rule.low, rule.high);
}

int64_t settingOr(const LabJson* settings, const char* name, int64_t fallback) {
    int64_t value = fallback;
    if (settings)
        if (const LabJson* found = find(*settings, name)) integer(*found, value);
    return value;
}

}  // namespace

void checkSettings(const LabJson& owner, const std::string& path, Scope scope) {
    const LabJson* settings = find(owner, "settings");
    if (!settings) return;
    std::string where = at(path, "settings");
    object(*settings, where);
    for (const auto& [key, value] : settings->items()) {
        if (scope == Scope::Controller && key == "schedules") continue;
        checkSetting(value, where + "." + key, scope, key);
    }
}

// Real firmware captures into its own memory, so the segments it reports
// never add up to more than the controller has.
void checkCaptureMemory(const LabJson& controller, const std::string& path) {
    const LabJson* settings = find(controller, "settings");
    const LabJson* captured = find(controller, "captured");
    int64_t segmentSize = settingOr(settings, "capture_segment_size",
                                    static_cast<int64_t>(lab::paramOfField(Scope::Controller, "settings.capture_segment_size")->fallback));
    int64_t memory = static_cast<int64_t>(
        lab::number(controller, "memory", lab::paramOfField(Scope::Controller, "memory")->fallback));
    int64_t segments = captured && captured->is_array() ? static_cast<int64_t>(captured->size())
                                                        : settingOr(settings, "capture_segments", 0);
    if (segments * segmentSize <= memory) return;
    std::string where = captured ? at(path, "captured") : at(at(path, "settings"), "capture_segments");
    fail(where, std::to_string(segments) + " segments of " + std::to_string(segmentSize) +
                    " bytes are more than the controller's memory of " + std::to_string(memory) + " bytes");
}

}  // namespace lab_check
