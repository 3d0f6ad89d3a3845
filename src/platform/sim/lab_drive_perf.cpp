// The lab's per-drive performance figures: stated ones, or those a
// workload produces over the lab's time.
#include "platform/sim/lab_drive_perf.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "platform/perf_monitor.h"
#include "platform/sim/lab_model.h"

namespace lab {

namespace {

// The 16-byte record of four u32 figures comes first, so the 38 bins end the block at 16 + 38 × 4
// = 168 bytes.
constexpr size_t kBins = 38;
constexpr size_t kBinsAt = 16;

// The bins' upper bounds in milliseconds: 1..9, 10..90, 100..900,
// 1000..9000, 10000; the last bin holds everything longer.
uint64_t binBound(int bin) {
    // Bins 0..35 take digit bin % 9 + 1 and decade bin / 9: bin 10 gives 2 × 10 = 20, and bin 35
    // gives 9 × 1000 = 9000.
    if (bin == 36) return 10000;
    uint64_t scale = 1;
    for (int decade = bin / 9; decade > 0; --decade) scale *= 10;
    return static_cast<uint64_t>(bin % 9 + 1) * scale;
}

const LabJson* perfOf(const LabJson& drive) {
    auto it = drive.find("perf");
    return it != drive.end() && it->is_object() ? &*it : nullptr;
}

// A null object or a missing name gives null; the member comes back whatever its type, so callers
// check the type themselves.
const LabJson* member(const LabJson* object, const char* name) {
    if (!object) return nullptr;
    auto it = object->find(name);
    return it != object->end() ? &*it : nullptr;
}

int64_t signedNumber(const LabJson& object, const char* name, int64_t fallback) {
    auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// Extended counters: the state's fields, in the order of the parameters.
const char* const kCounters[7] = {"sectors_read", "sectors_written", "sectors_written_fua", "read_commands",
                                  "write_commands", "write_fua_commands", "flush_commands"};

// A missing settings object or field counts as 0.
uint64_t setting(const LabJson& drive, const char* name) {
    auto it = drive.find("settings");
    return it != drive.end() && it->is_object() ? number(*it, name, 0) : 0;
}

}  // namespace

// Returns the first bin whose bound is at least ms: 0 ms lands in bin 0, 15 ms in bin 10 (bound
// 20), and 10001 ms passes all 37 bounds into bin 37.
int histogramBin(uint64_t ms) {
    for (int bin = 0; bin < 37; ++bin)
        if (ms <= binBound(bin)) return bin;
    return 37;
}

// A drive's own workload member, of any type, hides its unit's, and a member that is not an object
// yields the empty workload.
Workload workloadOf(const LabJson& controller, int port, const LabJson& drive) {
    const LabJson* source = member(&drive, "workload");
    if (!source) {
        const LabJson* unit = unitOfPort(controller, port);
        source = member(unit, "workload");
    }
    Workload w;
    if (!source || !source->is_object()) return w;
    w.reads = number(*source, "reads_per_second", 0);
    w.writes = number(*source, "writes_per_second", 0);
    w.kilobytes = number(*source, "kb_per_command", 64);
    w.responseMs = number(*source, "response_ms", 0);
    w.queueDepth = number(*source, "queue_depth", 1);
    w.since = signedNumber(*source, "since", 0);
    return w;
}

// Example: since 100, clearedAt 250 and now 300 give 50 seconds; a now at or before the start
// gives 0 instead of wrapping the unsigned result.
uint64_t workloadSeconds(const Workload& w, int64_t now, int64_t clearedAt) {
    int64_t from = std::max(w.since, clearedAt);
    return now > from ? static_cast<uint64_t>(now - from) : 0;
}

void perfBlock(const LabJson& controller, int port, const LabJson& drive, bool onDrive, int64_t now, uint8_t* out,
               size_t size) {
    ByteView view(out, size);
    const LabJson* perf = perfOf(drive);
    const LabJson* average = member(perf, onDrive ? "average_ondisk" : "average");
    const LabJson* histogram = member(perf, onDrive ? "histogram_ondisk" : "histogram");
    Workload w = workloadOf(controller, port, drive);
    int64_t clearedAt = perf ? signedNumber(*perf, "cleared_at", 0) : 0;
    // Zero seconds keep the on-drive block to stated figures only.
    uint64_t seconds = onDrive ? 0 : workloadSeconds(w, now, clearedAt);
    uint32_t record[4] = {};
    if (average && average->is_object()) {
        record[0] = static_cast<uint32_t>(number(*average, "iops", 0));
        record[1] = static_cast<uint32_t>(number(*average, "kbps", 0));
        record[2] = static_cast<uint32_t>(number(*average, "response_ms", 0));
        record[3] = static_cast<uint32_t>(number(*average, "queue_depth", 0));
    } else if (w.any() && seconds > 0) {
        // Example: 30 reads and 10 writes per second at 64 KB per command give 40 IOPs and 2560
        // KB/s.
        uint64_t iops = w.reads + w.writes;
        record[0] = static_cast<uint32_t>(iops);
        record[1] = static_cast<uint32_t>(iops * w.kilobytes);
        record[2] = static_cast<uint32_t>(w.responseMs);
        record[3] = static_cast<uint32_t>(w.queueDepth);
    }
    for (size_t i = 0; i < 4; ++i) view.setU32(4 * i, record[i]);
    // Entries that are not unsigned integers read as 0, and bins past a shorter array are left
    // unwritten.
    if (histogram && histogram->is_array()) {
        for (size_t i = 0; i < kBins && i < histogram->size(); ++i)
            view.setU32(kBinsAt + 4 * i, static_cast<uint32_t>((*histogram)[i].is_number_unsigned()
                                                                     ? (*histogram)[i].get<uint64_t>()
                                                                     : 0));
    } else if (w.any() && seconds > 0) {
        // Every command lands in the one bin of the response time: 40 IOPs for 50 seconds at 15 ms
        // put 2000 in bin 10, at byte 56, capped at the 32-bit maximum.
        uint64_t count = (w.reads + w.writes) * seconds;
        view.setU32(kBinsAt + 4 * histogramBin(w.responseMs), static_cast<uint32_t>(std::min<uint64_t>(count, 0xFFFFFFFF)));
    }
}

// Only whole records that fit in size are filled; a non-object record leaves its slot untouched,
// and bytes 0..11 of each record are never written.
void longCommands(const LabJson& drive, bool onDrive, uint8_t* out, size_t size) {
    const LabJson* records = member(perfOf(drive), onDrive ? "long_commands_ondisk" : "long_commands");
    if (!records || !records->is_array()) return;
    ByteView view(out, size);
    for (size_t i = 0; i < records->size() && (i + 1) * kLongRecordSize <= size; ++i) {
        const LabJson& r = (*records)[i];
        if (!r.is_object()) continue;
        size_t at = i * kLongRecordSize;
        view.setU32(at + 12, static_cast<uint32_t>(number(r, "start", 0)));
        view.setU32(at + 16, static_cast<uint32_t>(number(r, "end", 0)));
        view.setU32(at + 20, static_cast<uint32_t>(number(r, "time", 0)));
        // Pairs of hex digits become up to 16 bytes from offset 24: "2A00" gives 0x2A then 0x00,
        // and an odd last digit is dropped.
        std::string cdb = text(r, "cdb", "");
        for (size_t b = 0; b < 16 && 2 * b + 1 < cdb.size(); ++b)
            view.setU8(at + 24 + b, static_cast<uint8_t>(std::stoul(cdb.substr(2 * b, 2), nullptr, 16)));
    }
}

// Counters 2, 5 and 6 gain nothing from a workload; the others add what it has counted since the
// later of its start and the last counter write.
uint32_t extendedCounter(const LabJson& controller, int port, const LabJson& drive, int index, int64_t now) {
    uint64_t value = setting(drive, kCounters[index]);
    Workload w = workloadOf(controller, port, drive);
    const LabJson* perf = perfOf(drive);
    uint64_t seconds = workloadSeconds(w, now, perf ? signedNumber(*perf, "counters_cleared_at", 0) : 0);
    // Two sectors per kilobyte: 30 reads per second at 64 KB for 10 seconds add 30 × 10 × 128 =
    // 38400 sectors read.
    uint64_t sectorsPerCommand = w.kilobytes * 2;
    switch (index) {
    case 0: value += w.reads * seconds * sectorsPerCommand; break;
    case 1: value += w.writes * seconds * sectorsPerCommand; break;
    case 3: value += w.reads * seconds; break;
    case 4: value += w.writes * seconds; break;
    default: break;
    }
    return static_cast<uint32_t>(value);  // the controller's counters wrap at 32 bits
}

// All seven are read before any is written, because each write stamps counters_cleared_at to now
// and would zero the workload share of those still unread; afterwards the settings hold the totals
// and the workload counts again from now.
void foldCounters(LabJson& controller, int port, int64_t now) {
    const LabJson* found = driveAt(static_cast<const LabJson&>(controller), port);
    if (!found) return;
    uint32_t counted[7];
    for (int i = 0; i < 7; ++i) counted[i] = extendedCounter(controller, port, *found, i, now);
    LabJson* drive = driveAt(controller, port);
    for (int i = 0; i < 7; ++i) setExtendedCounter(*drive, i, counted[i], now);
}

// Only the controller's average and histogram go, and the on-drive ones stay; cleared_at restarts
// the derived figures from now.
void clearAverage(LabJson& drive, int64_t now) {
    LabJson& perf = drive["perf"];
    if (!perf.is_object()) perf = LabJson::object();
    perf.erase("average");
    perf.erase("histogram");
    perf["cleared_at"] = now;
}

// The on-drive records stay, and no perf object is created.
void clearLongCommands(LabJson& drive) {
    auto it = drive.find("perf");
    if (it != drive.end() && it->is_object()) it->erase("long_commands");
}

// One counters_cleared_at stamp serves all seven counters, so writing any one counter restarts the
// workload share of every counter.
void setExtendedCounter(LabJson& drive, int index, uint32_t value, int64_t now) {
    LabJson& settings = drive["settings"];
    if (!settings.is_object()) settings = LabJson::object();
    settings[kCounters[index]] = value;
    // A cleared counter counts the workload afresh from now.
    LabJson& perf = drive["perf"];
    if (!perf.is_object()) perf = LabJson::object();
    perf["counters_cleared_at"] = now;
}

}  // namespace lab

namespace lab::values {

namespace {

// Little-endian; a size under 4 keeps only the low bytes.
void putU32(uint8_t* out, size_t size, uint32_t value) {
    for (size_t i = 0; i < size && i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Little-endian from at most four bytes: 0x34, 0x12 with size 2 give 0x1234.
uint32_t getU32(const uint8_t* value, size_t size) {
    uint32_t v = 0;
    for (size_t i = 0; i < size && i < 4; ++i) v |= static_cast<uint32_t>(value[i]) << (8 * i);
    return v;
}

}  // namespace

// A null at.object leaves out untouched.
void averageBlock(const ParamContext& at, uint8_t* out, size_t size) {
    if (at.object) perfBlock(at.controller, at.number, *at.object, false, at.now, out, size);
}
void averageBlockOnDrive(const ParamContext& at, uint8_t* out, size_t size) {
    if (at.object) perfBlock(at.controller, at.number, *at.object, true, at.now, out, size);
}
// Any write clears: the controller keeps no figures of its caller's.
void clearAverageBlock(ParamContextMut& at, const uint8_t*, size_t) {
    if (at.object) clearAverage(*at.object, at.now);
}
void longCommandRecords(const ParamContext& at, uint8_t* out, size_t size) {
    if (at.object) longCommands(*at.object, false, out, size);
}
void longCommandRecordsOnDrive(const ParamContext& at, uint8_t* out, size_t size) {
    if (at.object) longCommands(*at.object, true, out, size);
}
void clearLongCommandRecords(ParamContextMut& at, const uint8_t*, size_t) {
    if (at.object) clearLongCommands(*at.object);
}
template <int Index>
void counterOf(const ParamContext& at, uint8_t* out, size_t size) {
    if (at.object) putU32(out, size, extendedCounter(at.controller, at.number, *at.object, Index, at.now));
}
template <int Index>
void setCounterOf(ParamContextMut& at, const uint8_t* value, size_t size) {
    if (at.object) setExtendedCounter(*at.object, Index, getU32(value, size), at.now);
}

// The templates are defined only in this file, so these instantiations are the only indexes that
// other files can link.
template void counterOf<0>(const ParamContext&, uint8_t*, size_t);
template void counterOf<1>(const ParamContext&, uint8_t*, size_t);
template void counterOf<2>(const ParamContext&, uint8_t*, size_t);
template void counterOf<3>(const ParamContext&, uint8_t*, size_t);
template void counterOf<4>(const ParamContext&, uint8_t*, size_t);
template void counterOf<5>(const ParamContext&, uint8_t*, size_t);
template void counterOf<6>(const ParamContext&, uint8_t*, size_t);
template void setCounterOf<0>(ParamContextMut&, const uint8_t*, size_t);
template void setCounterOf<1>(ParamContextMut&, const uint8_t*, size_t);
template void setCounterOf<2>(ParamContextMut&, const uint8_t*, size_t);
template void setCounterOf<3>(ParamContextMut&, const uint8_t*, size_t);
template void setCounterOf<4>(ParamContextMut&, const uint8_t*, size_t);
template void setCounterOf<5>(ParamContextMut&, const uint8_t*, size_t);
template void setCounterOf<6>(ParamContextMut&, const uint8_t*, size_t);

}  // namespace lab::values
