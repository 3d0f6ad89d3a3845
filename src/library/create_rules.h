// The rules a new unit's drive count, stripe and RAID-50 grouping follow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/catalog/api_error.h"

// None when `count` drives suit a unit of `type`, else BadDriveCount, or
// BadConfiguration for a type no unit can be created as.
ApiError checkDriveCount(int type, size_t count);

// None when the stripe code suits the type, else BadStripeSize.
// Types without striping take any code.
ApiError checkStripe(int type, int stripe);

// The drives per subunit of a RAID-50 of `count` drives, or 0 when the
// pair is not a grouping the controller offers ("Invalid grouping").
unsigned raid50Group(size_t count, int perSubunit);
