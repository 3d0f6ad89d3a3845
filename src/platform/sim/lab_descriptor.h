// Reading a unit descriptor the way the firmware does when it is asked to
// create or migrate a unit: the element tree of each unit type and the
// volume elements after it, turned into the unit's entry of the lab state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "platform/sim/lab_store.h"

namespace lab {

// What the firmware says about a descriptor it does not take.
struct DescriptorFault {
    uint16_t code = 0;  // 0: the descriptor is sound
    std::string description;
};

// Parses `length` bytes of `data` (0: as many elements as the tree takes)
// into a unit entry without a number: type, drives, stripe_kb, group and
// volume_sizes. Volume elements are refused unless `volumes` is set. The
// drives are not checked against the controller here.
DescriptorFault parseDescriptor(ByteView data, size_t length, bool volumes, LabJson& unit);

}  // namespace lab
