// The drive-count, stripe and grouping rules a new unit is checked against.
#include "library/create_rules.h"

#include "platform/unit_descriptor.h"

namespace {

// Drive counts: at least `least`, at most `most`, even when `even`.
struct CountRule {
    int type;
    size_t least, most;
    bool even;
};
constexpr size_t kAny = 128;
const CountRule kCounts[] = {
    {kTypeRaid0, 2, kAny, false}, {kTypeMirror, 2, 2, false}, {kTypeRaid1, 2, 2, false},
    {kTypeRaid5, 3, kAny, false}, {kTypeRaid10, 4, kAny, true}, {kTypeRaid6, 5, kAny, false},
    {kTypeRaid50, 6, kAny, false}, {kTypeSingle, 1, 1, false}, {kTypeDisk, 1, 1, false},
    {kTypeSpare, 1, 1, false},   {kTypeJbod, 1, 1, false},
};

// RAID-50 groupings: the drive count and the drives per subunit it
// allows. Only the smallest counts (`anyAsked`) take their one grouping
// whatever was asked; every other count needs an allowed size asked, even
// where it allows just one.
struct Grouping {
    size_t drives;
    unsigned sizes[3];
    bool anyAsked;
};
const Grouping kGroupings[] = {
    {6, {3}, true},       {8, {4}, true},       {9, {3}, true},        {10, {5}, true},
    {12, {3, 4, 6}, false}, {14, {7}, false},   {15, {5}, false},      {16, {4, 8}, false},
    {18, {6, 9}, false},  {20, {5, 10}, false}, {21, {7}, false},      {22, {11}, false},
    {24, {6, 8, 12}, false}, {26, {13}, false}, {27, {9}, false},      {28, {7, 14}, false},
    {30, {10, 15}, false}, {32, {8, 16}, false},
};

}  // namespace

ApiError checkDriveCount(int type, size_t count) {
    for (const CountRule& r : kCounts) {
        if (r.type != type) continue;
        bool ok = count >= r.least && count <= r.most && (!r.even || count % 2 == 0);
        return ok ? ApiError::None : ApiError::BadDriveCount;
    }
    return ApiError::BadConfiguration;
}

ApiError checkStripe(int type, int stripe) {
    switch (type) {
    case kTypeRaid6: return stripe == 7 || stripe == 9 ? ApiError::None : ApiError::BadStripeSize;
    case kTypeRaid0: case kTypeRaid5: case kTypeRaid10:
    case kTypeRaid50: return stripe == 5 || stripe == 7 || stripe == 9 ? ApiError::None : ApiError::BadStripeSize;
    default: return ApiError::None;
    }
}

unsigned raid50Group(size_t count, int perSubunit) {
    for (const Grouping& g : kGroupings) {
        if (g.drives != count) continue;
        if (g.anyAsked) return g.sizes[0];
        for (unsigned size : g.sizes)
            if (size != 0 && static_cast<int>(size) == perSubunit) return size;
        return 0;
    }
    return 0;
}
