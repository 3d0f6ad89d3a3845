// The SMART data a lab drive reports: the 512-byte attribute sector of
// SMART READ DATA, from the drive's entry in the state.
#pragma once

#include <cstdint>

#include "platform/sim/lab_store.h"

namespace lab {

void smartSector(const LabJson& drive, uint8_t (&sector)[512]);

}  // namespace lab
