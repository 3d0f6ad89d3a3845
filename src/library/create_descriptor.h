// The configuration descriptor a create or migrate command carries: the
// elements that describe the new unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/catalog/api_error.h"

// A new unit.
struct UnitLayout {
    int type = 0;
    int stripe = 0;
    std::vector<uint8_t> ports;         // in list order
    int perSubunit = 0;                 // RAID-50 only
    std::vector<uint64_t> volumeSizes;  // KB each; the extended creates only
};

// The descriptor bytes of `layout` (20 per element) and None, or BadGrouping
// for a RAID-50 grouping that does not fit. The drive count and stripe are
// checked before.
ApiError buildDescriptor(const UnitLayout& layout, std::vector<uint8_t>& bytes);
