// Checks of the statistics and capture parts of a controller's state.
#include "platform/sim/lab_validate_statistics.h"

#include "platform/sim/lab_json_checks.h"

namespace lab_check {

namespace {

constexpr int64_t kMaxU32 = 0xFFFFFFFFLL;

// A drive or unit without a workload passes; otherwise each rate and the response time must lie in
// 0 to 1000000, kb_per_command in 1 to 65536, queue_depth in 0 to 65535, and since no later than
// kMaxClock.
void checkWorkload(const LabJson& owner, const std::string& path) {
    const LabJson* workload = find(owner, "workload");
    if (!workload) return;
    std::string where = at(path, "workload");
    object(*workload, where);
    for (const char* key : {"reads_per_second", "writes_per_second", "response_ms"})
        optionalRange(*workload, where, key, 0, 1000000);
    optionalRange(*workload, where, "kb_per_command", 1, 65536);
    optionalRange(*workload, where, "queue_depth", 0, 65535);
    optionalRange(*workload, where, "since", 0, kMaxClock);
}

// Shared by the overall and on-disk averages: each of the four figures, where stated, must fit 32
// bits.
void checkAverage(const LabJson& perf, const std::string& path, const char* key) {
    const LabJson* average = find(perf, key);
    if (!average) return;
    std::string where = at(path, key);
    object(*average, where);
    for (const char* field : {"iops", "kbps", "response_ms", "queue_depth"})
        optionalRange(*average, where, field, 0, kMaxU32);
}

void checkHistogram(const LabJson& perf, const std::string& path, const char* key) {
    const LabJson* bins = optionalArray(perf, path, key);
    if (!bins) return;
    std::string where = at(path, key);
    // A histogram may be absent, but one that is stated holds at most 38 bins, and each bin's
    // count fits 32 bits.
    if (bins->size() > 38) fail(where, "holds at most 38 bins");
    for (size_t i = 0; i < bins->size(); ++i) inRange((*bins)[i], at(where, i), 0, kMaxU32);
}

void checkLongCommands(const LabJson& perf, const std::string& path, const char* key) {
    const LabJson* records = optionalArray(perf, path, key);
    // The loop's condition on records lets an absent array check nothing.
    for (size_t i = 0; records && i < records->size(); ++i) {
        std::string where = at(at(path, key), i);
        const LabJson& record = object((*records)[i], where);
        for (const char* field : {"start", "end", "time"}) optionalRange(record, where, field, 0, kMaxU32);
        optionalText(record, where, "cdb");
        const LabJson* cdb = find(record, "cdb");
        // A record without a cdb reads as empty text, which passes: it has no digits, an even
        // count of them, and no more than 32.
        std::string hex = cdb ? cdb->get<std::string>() : "";
        // Two hex digits make one byte, so "12ab" is 2 bytes and passes, while "123" (odd) or 34
        // digits (17 bytes) fail.
        if (hex.size() > 32 || hex.size() % 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail(at(where, "cdb"), "must be up to 16 bytes in hexadecimal");
    }
}

void checkPerf(const LabJson& drive, const std::string& path) {
    const LabJson* perf = find(drive, "perf");
    if (!perf) return;
    std::string where = at(path, "perf");
    object(*perf, where);
    // Each figure is checked twice, once for all commands and once for the on-disk variant, by the
    // same helper.
    checkAverage(*perf, where, "average");
    checkAverage(*perf, where, "average_ondisk");
    checkHistogram(*perf, where, "histogram");
    checkHistogram(*perf, where, "histogram_ondisk");
    checkLongCommands(*perf, where, "long_commands");
    checkLongCommands(*perf, where, "long_commands_ondisk");
    optionalRange(*perf, where, "cleared_at", 0, kMaxClock);
    optionalRange(*perf, where, "counters_cleared_at", 0, kMaxClock);
}

}  // namespace

// Drives are checked first, then units, then captured segments; the first refused value throws, so
// later parts go unchecked.
void checkStatistics(const LabJson& controller, const std::string& path) {
    if (const LabJson* drives = optionalArray(controller, path, "drives"))
        for (size_t i = 0; i < drives->size(); ++i) {
            std::string where = at(at(path, "drives"), i);
            checkWorkload((*drives)[i], where);
            checkPerf((*drives)[i], where);
        }
    if (const LabJson* units = optionalArray(controller, path, "units"))
        for (size_t i = 0; i < units->size(); ++i) checkWorkload((*units)[i], at(at(path, "units"), i));
    if (const LabJson* captured = optionalArray(controller, path, "captured"))
        for (size_t i = 0; i < captured->size(); ++i)
            if (!(*captured)[i].is_string()) fail(at(at(path, "captured"), i), "must be a text");
}

}  // namespace lab_check
