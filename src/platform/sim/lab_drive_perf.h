// What the lab's performance monitor keeps per drive: the running average
// and response-time histogram (kept by the controller and as saved on the
// drive), the long command records and the extended counters. Each is what
// the state states, or follows from a workload (the drive's own or its
// unit's) running since a moment of the lab's clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sim/lab_store.h"

namespace lab {

// A drive's steady workload; all zero when it has none.
struct Workload {
    uint64_t reads = 0, writes = 0;  // commands per second
    uint64_t kilobytes = 64;         // per command
    uint64_t responseMs = 0;
    uint64_t queueDepth = 1;
    int64_t since = 0;
    bool any() const { return reads + writes > 0; }
};
Workload workloadOf(const LabJson& controller, int port, const LabJson& drive);

// Seconds the workload has run by `now`, counted from the later of its
// start and `clearedAt`.
uint64_t workloadSeconds(const Workload& w, int64_t now, int64_t clearedAt);

// The 168-byte block of parameters 3 (controller, `onDrive` false) and 4:
// the record (IOPs, KB/s, response ms, queue depth) and 38 bin counts.
void perfBlock(const LabJson& controller, int port, const LabJson& drive, bool onDrive, int64_t now, uint8_t* out,
               size_t size);
// The long command records (40 bytes each) of parameters 5 and 6.
void longCommands(const LabJson& drive, bool onDrive, uint8_t* out, size_t size);
// Extended counter `index` (0 sectors read .. 6 flush commands).
uint32_t extendedCounter(const LabJson& controller, int port, const LabJson& drive, int index, int64_t now);

// Clearing what the controller keeps: the running average and histogram,
// the long command records, one extended counter.
void clearAverage(LabJson& drive, int64_t now);
void clearLongCommands(LabJson& drive);
void setExtendedCounter(LabJson& drive, int index, uint32_t value, int64_t now);

// Keeps what the extended counters of the drive on `port` have counted as
// their stated values, before its workload changes.
void foldCounters(LabJson& controller, int port, int64_t now);

// The histogram bin (0..37) a response of `ms` milliseconds falls in.
int histogramBin(uint64_t ms);

}  // namespace lab

// The parameter table's readers and writers of the statistics table
// (0x0100 + port) over the functions above.
#include "platform/sim/lab_params.h"

namespace lab::values {

void averageBlock(const ParamContext& at, uint8_t* out, size_t size);
void averageBlockOnDrive(const ParamContext& at, uint8_t* out, size_t size);
void clearAverageBlock(ParamContextMut& at, const uint8_t* value, size_t size);
void longCommandRecords(const ParamContext& at, uint8_t* out, size_t size);
void longCommandRecordsOnDrive(const ParamContext& at, uint8_t* out, size_t size);
void clearLongCommandRecords(ParamContextMut& at, const uint8_t* value, size_t size);
template <int Index>
void counterOf(const ParamContext& at, uint8_t* out, size_t size);
template <int Index>
void setCounterOf(ParamContextMut& at, const uint8_t* value, size_t size);

}  // namespace lab::values
