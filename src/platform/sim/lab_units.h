// The lab's units as the firmware presents them: the unit descriptor, the
// unit's size and its flag byte, all computed from the unit's entry in the
// state and the drives it names, on every request (nothing is kept).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sim/lab_store.h"
#include "platform/unit_descriptor.h"

namespace lab {

// The unit's elements, depth first: the unit element, then its subunits
// and drives.
std::vector<UnitElement> unitElements(const LabJson& controller, const LabJson& unit);

// The unit's size in 512-byte blocks, after coercion and stripe alignment;
// a migrating unit's is the size it migrates from.
uint64_t unitCapacity(const LabJson& controller, const LabJson& unit);

// The size a migrating unit migrates to (its second half), else 0.
uint64_t destinationCapacity(const LabJson& controller, const LabJson& unit);

// The layout a migrating unit migrates from (`from`), or null when the
// unit does not migrate.
const LabJson* migrationSource(const LabJson& unit);

// The usable blocks of each member (what a background task goes through).
uint64_t memberBlocks(const LabJson& controller, const LabJson& unit);

// The unit flag byte (UnitFlag bits).
uint8_t unitFlagByte(const LabJson& unit);

// Unit status names and their status bytes ("ok" is 255).
uint8_t unitStatusByte(const std::string& name);

}  // namespace lab
