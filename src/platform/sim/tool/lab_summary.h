// The short human summary `vx_sim show` prints.
#pragma once

#include <string>

#include "platform/sim/lab_store.h"

// The lab at `path`: the file, the clock when it is fixed, then one line per
// controller and one per unit.
std::string labSummary(const std::string& path, const LabJson& state);

// Ports as the disk list syntax writes them: "0-2:5:7-8".
std::string portList(const LabJson& ports);
