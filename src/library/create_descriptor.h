// The configuration descriptor a create or migrate command carries: the
// rules a new unit's drive count, stripe and RAID-50 grouping follow, and
// the elements that describe it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 0 when `count` drives suit a unit of `type`, else the API error: 26
// ("Invalid number of drives"), or 33 ("Invalid configuration") for a type
// no unit can be created as.
uint32_t checkDriveCount(int type, size_t count);

// 0 when the stripe code suits the type, else 27 ("Invalid stripe size").
// Types without striping take any code.
uint32_t checkStripe(int type, int stripe);

// The drives per subunit of a RAID-50 of `count` drives, or 0 when the
// pair is not a grouping the controller offers ("Invalid grouping").
unsigned raid50Group(size_t count, int perSubunit);

// A new unit.
struct UnitLayout {
    int type = 0;
    int stripe = 0;
    std::vector<uint8_t> ports;         // in list order
    int perSubunit = 0;                 // RAID-50 only
    std::vector<uint64_t> volumeSizes;  // KB each; the extended creates only
};

// The descriptor bytes of `layout` (20 per element), or the API error 35
// for a RAID-50 grouping that does not fit. The drive count and stripe are
// checked before.
uint32_t buildDescriptor(const UnitLayout& layout, std::vector<uint8_t>& bytes);
