// The fixed values of the unit's set words and of the words of a new unit:
// the handlers check against these lists, and their tables hand the same
// lists to completion.
#pragma once

#include "objects/value_words.h"

namespace unit_values {

inline constexpr ValueWord kReadCacheWords[] = {{"off", 0}, {"basic", 1}, {"intelligent", 2}};
inline constexpr ValueWords kReadCaches{kReadCacheWords};

// How the unit treats a write with DPO set, as the firmware numbers it.
inline constexpr ValueWord kWriteDpoWords[] = {{"ignore", 0}, {"force", 1}, {"honor", 2}};
inline constexpr ValueWords kWriteDpo{kWriteDpoWords};

// The short and the long name of each profile.
inline constexpr ValueWord kDurasafeWords[] = {
    {"protect", 0}, {"perform", 1}, {"balance", 2}, {"protection", 0}, {"performance", 1},
};
inline constexpr ValueWords kDurasafe{kDurasafeWords};

// The Quick Resync requests: 2 all, 3 rebuild, 4 disable.
inline constexpr ValueWord kQuickResyncWords[] = {{"all", 2}, {"rebuild", 3}, {"disable", 4}};
inline constexpr ValueWords kQuickResync{kQuickResyncWords};

// The stripe sizes in KB, each with its stripe code.
inline constexpr ValueWord kStripeWords[] = {
    {"8", 4}, {"16", 5}, {"32", 6}, {"64", 7}, {"128", 8}, {"256", 9}, {"512", 10}, {"1024", 11},
};
inline constexpr ValueWords kStripes{kStripeWords};

}  // namespace unit_values
