// The values of one unit, subunit or member drive: its flags, type,
// status, progress, capacity, stripe size, parities and caches.
#include <iterator>

#include "library/api.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "platform/bytes.h"

namespace {

constexpr size_t kNone = ElementMatch::kNone;

// The unit's own table: a unit id naming unit 0..31.
int unitTable(uint64_t unit, uint16_t& table) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    if (ids::byteOf(unit, 4) >= 32) return last_error::refuse(ApiError::NoUnitPresent);
    table = unitTableOf(ids::byteOf(unit, 4));
    return 0;
}

// A number of the unit's table; a unit the firmware does not have fails
// with "No unit".
int unitNumber(uint64_t unit, unsigned families, uint16_t param, size_t size, uint64_t& value) {
    uint16_t table = 0;
    if (unitTable(unit, table) != 0) return -1;
    if (getNumber(unit, families, table, param, size, value) == 0) return 0;
    return unitNotPresent() ? last_error::api(ApiError::NoUnitPresent) : -1;
}

// Statuses in the order in which a RAID-10 or RAID-50 reports its
// subunits' worst one.
const uint8_t kPrecedence[] = {kStatusRecovery,   kStatusInoperable, kStatusDegraded,  kStatusRebuilding,
                               kStatusVerifying, kStatusInitializing, kStatusMigrating, kStatusOk};

int rankOf(uint8_t status) {
    if (status == kStatusUnknown) status = kStatusDegraded;
    for (size_t r = 0; r < std::size(kPrecedence); ++r)
        if (kPrecedence[r] == status) return static_cast<int>(r);
    return -1;
}

uint8_t worstSubunit(const UnitDescriptor& d, size_t index) {
    int worst = rankOf(kStatusOk);
    bool unknown = false;
    for (size_t child : d.children(index)) {
        uint8_t status = d.at(child).status;
        if (status == kStatusRecovery) return kStatusRecovery;
        int rank = rankOf(status);
        if (rank < 0) unknown = true;
        else if (rank < worst) worst = rank;
    }
    return unknown ? static_cast<uint8_t>(kStatusUnknown) : kPrecedence[worst];
}

// States in which a unit element's port byte names the affected member.
bool affectsMember(uint8_t status) {
    return status == kStatusDegraded || status == kStatusRebuilding || status == kStatusRecovery ||
           status == kStatusInoperable;
}

// A member drive is as well as its own element says, unless its unit (for
// a RAID-6, one of the unit's member entries) names it as the member that
// is missing or being rebuilt.
uint8_t memberDriveStatus(const UnitDescriptor& d, const ElementMatch& m) {
    uint8_t own = d.at(m.index).status;
    if (own == kStatusInoperable) own = kStatusDegraded;
    if (own != kStatusOk) return own;
    UnitElement parent = d.at(m.parent);
    if (parent.type == kTypeRaid6) {
        for (size_t k = 0; k <= parent.members; ++k) {
            UnitElement entry = d.at(m.parent + k);
            if (affectsMember(entry.status) && entry.port == m.position) return kStatusDegraded;
        }
        return kStatusOk;
    }
    return affectsMember(parent.status) && parent.port == m.position ? kStatusDegraded : kStatusOk;
}

uint8_t statusOf(const UnitDescriptor& d, const ElementMatch& m) {
    UnitElement e = d.at(m.index);
    if (e.type == kTypeUnused) return kStatusUnknown;
    if (m.memberEntry) return e.status;
    int type = d.reportedType(m.index);
    if (m.parent == kNone && (type == kTypeRaid10 || type == kTypeRaid50)) return worstSubunit(d, m.index);
    if (e.type == kTypeDisk && m.parent != kNone) return memberDriveStatus(d, m);
    return e.status;
}

// One parity per RAID-5 or RAID-50 group; a RAID-6 has its element and
// each member entry that follows it.
uint32_t parityCount(const UnitDescriptor& d, size_t index) {
    switch (d.reportedType(index)) {
    case kTypeRaid5: return 1;
    case kTypeRaid50: return static_cast<uint32_t>(d.children(index).size());
    case kTypeRaid6: return d.at(index).members + 1u;
    default: return 0;
    }
}

bool hasStripe(int type) {
    return type == kTypeRaid0 || type == kTypeRaid5 || type == kTypeRaid10 || type == kTypeRaid6 ||
           type == kTypeRaid50;
}

}  // namespace

int api_get_unit_flags(uint64_t unit, uint8_t* flags) {
    uint64_t value = 0;
    if (unitNumber(unit, kAllFamilies, kUnitFlags, 1, value) != 0) return -1;
    if (flags) *flags = static_cast<uint8_t>(value);
    return 0;
}

int api_get_unit_type(uint64_t unit, int* type) {
    return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
        if (type) *type = d.reportedType(m.index);
        return 0;
    });
}

int api_get_unit_status(uint64_t unit, uint8_t* status) {
    return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
        if (status) *status = statusOf(d, m);
        return 0;
    });
}

// Every unit element carries its task's progress, not only the RAID-6 ones:
// a rebuilding RAID-5 or a verifying mirror reports its percent the same
// way.
int api_get_unit_percent_complete(uint64_t unit, int* percent) {
    return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
        UnitElement e = d.at(m.index);
        unsigned done = e.progress & kProgressMask;
        if (e.type == kTypeUnused || done > kProgressWhole) return last_error::api(ApiError::NoPercentComplete);
        if (percent) *percent = static_cast<int>(done * 100 / kProgressWhole);
        return 0;
    });
}

int api_get_unit_capacity(uint64_t unit, uint64_t* blocks) {
    if (blocks) *blocks = 0;
    // A top-level unit keeps its 64-bit size in its table.
    bool top = ids::byteOf(unit, 0) == ids::kUnit && ids::byteOf(unit, 3) == 1;
    if (top) {
        uint64_t value = 0;
        if (unitNumber(unit, kAllFamilies, kUnitCapacity, 8, value) != 0) return -1;
        if (blocks) *blocks = value;
        return 0;
    }
    return withElement(unit, kAllFamilies, [&](Device& device, Family family, const UnitDescriptor& d,
                                                const ElementMatch& m) {
        UnitElement e = d.at(m.index);
        if (e.type == kTypeUnused) return last_error::api(ApiError::NoUnitCapacity);
        bool half = m.parent == 0 && !m.memberEntry && d.at(0).type == kTypeMigrating && m.position < 2;
        if (!half) {
            if (blocks) *blocks = e.capacity;
            return 0;
        }
        // The two halves of a migrating unit are too big for the element's
        // 32-bit field: the unit's table holds them.
        uint16_t table = unitTableOf(ids::byteOf(unit, 4));
        uint16_t param = m.position == 0 ? kUnitCapacity : kUnitSecondHalfCapacity;
        uint8_t bytes[8] = {};
        if (readParameter(device, family.isAlto(), table, param, 8, bytes, sizeof bytes) != 0) return -1;
        if (blocks) *blocks = ByteView(bytes, sizeof bytes).u64(0);
        return 0;
    });
}

int api_get_unit_stripe_kbytes(uint64_t unit, uint32_t* kbytes) {
    return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
        int type = d.reportedType(m.index);
        if (!hasStripe(type)) return last_error::api(ApiError::BadStripeForUnit);
        // A RAID-10 or RAID-50 stripes over its subunits' stripe.
        bool nested = type == kTypeRaid10 || type == kTypeRaid50;
        unsigned code = d.at(nested ? d.childAt(m.index, 0) : m.index).stripeCode;
        if (kbytes) *kbytes = code >= 1 && code <= 32 ? 1u << (code - 1) : 0;
        return 0;
    });
}

int api_get_unit_parity_count(uint64_t unit, uint32_t* count) {
    return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
        if (count) *count = parityCount(d, m.index);
        return 0;
    });
}

// The write cache bit: bit 2 of the cache flags; the oldest series keeps
// it as bit 0 of its own cache flags.
int api_get_unit_write_cache(uint64_t unit, uint32_t* on) {
    Family family;
    if (controllerFamilyOf(unit, family) != 0) return -1;
    bool oldest = family.isAlto();
    uint64_t flags = 0;
    if (unitNumber(unit, kAllFamilies, oldest ? kUnitOldCacheFlags : kUnitCacheFlags, 1, flags) != 0) return -1;
    if (on) *on = (flags & (oldest ? 0x01 : 0x04)) ? 1 : 0;
    return 0;
}

int api_get_read_cache_policy(uint64_t unit, uint32_t* policy) {
    uint64_t flags = 0;
    if (unitNumber(unit, kNewer, kUnitCacheFlags, 1, flags) != 0) return -1;
    if (flags & 0x01) {
        if (policy) *policy = 0;
        return 0;
    }
    uint64_t mode = 0;
    if (unitNumber(unit, kNewer, kUnitReadCacheMode, 1, mode) != 0) return -1;
    if (policy) *policy = (mode & 0x20) ? 1 : 2;
    return 0;
}
