// The checks of what a scenario states for the performance monitor and the
// event capture: workloads, per-drive figures and captured segments.
#pragma once

#include <string>

#include "platform/sim/lab_store.h"

namespace lab_check {

// Throws a Problem naming the first value it refuses.
void checkStatistics(const LabJson& controller, const std::string& path);

}  // namespace lab_check
