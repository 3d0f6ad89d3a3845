// What the lab's firmware counts: the drive performance monitor's
// configuration and recent commands, the ports' pending I/O counters and
// the controller's error logs, from settings of the state with realistic
// defaults (an idle controller with empty logs).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sim/lab_store.h"

namespace lab {

// The monitor configuration (28 bytes).
void perfMonitorConfig(const LabJson& controller, uint8_t* out, size_t size);

// The recent-command entries of the drive on `port`, as many as fit in
// `size` bytes; none while the monitor is off.
void recentCommands(const LabJson& controller, const LabJson& drive, uint8_t* out, size_t size);

// 16-bit pending I/O counters: the controller's, then one per port.
void pendingIo(const LabJson& controller, uint8_t* out, size_t size);

// The controller's error log (`extended`: the second one) as text.
void errorLog(const LabJson& controller, bool extended, uint8_t* out, size_t size);

// The event capture's segments: as many as the state's `captured` texts
// (else `settings.capture_segments`, all zeros), and the one that
// `settings.capture_segment_index` selects, zero padded.
uint32_t captureSegmentCount(const LabJson& controller);
void captureSegment(const LabJson& controller, uint8_t* out, size_t size);

}  // namespace lab
