// The rules a new unit's drive count, stripe and RAID-50 grouping follow.
#pragma once

#include <cstddef>
#include <cstdint>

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
