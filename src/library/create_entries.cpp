// The create operations of the facade: plain and with subunits, and the
// extended forms that also lay out volumes.
#include "library/api_config.h"
#include "library/unit_create.h"

namespace {

CreateRequest createRequest(const api_id_list* drives, int type, int stripe, int perSubunit, int osAware,
                            const uint64_t* volumes, uint32_t volumeCount) {
    // Volume sizes are copied only when the pointer is non-null; a null pointer means no volumes
    // whatever the count. Any nonzero `osAware` counts as true. The drive list pointer is stored,
    // not copied.
    CreateRequest r;
    r.drives = drives;
    r.layout.type = type;
    r.layout.stripe = stripe;
    r.layout.perSubunit = perSubunit;
    if (volumes) r.layout.volumeSizes.assign(volumes, volumes + volumeCount);
    r.osAware = osAware != 0;
    return r;
}

}  // namespace

int api_create_unit(const api_id_list* drives, int type, int stripe, int make_os_aware, uint64_t* unit) {
    // The plain forms are offered to every family and ask no subunit size (0).
    return createUnit(createRequest(drives, type, stripe, 0, make_os_aware, nullptr, 0), kAllFamilies, unit);
}

int api_create_unit_subunits(const api_id_list* drives, int type, int stripe, int per_subunit, int make_os_aware,
                             uint64_t* unit) {
    return createUnit(createRequest(drives, type, stripe, per_subunit, make_os_aware, nullptr, 0), kAllFamilies,
                      unit);
}

int api_create_unit_ex(const api_id_list* drives, int type, int stripe, int make_os_aware,
                       const uint64_t* volume_sizes, uint32_t volume_count, uint64_t* unit) {
    // The extended forms, which carry volume sizes, are offered only to the kTenorB families.
    return createUnit(createRequest(drives, type, stripe, 0, make_os_aware, volume_sizes, volume_count), kTenorB,
                      unit);
}

int api_create_unit_subunits_ex(const api_id_list* drives, int type, int stripe, int per_subunit,
                                int make_os_aware, const uint64_t* volume_sizes, uint32_t volume_count,
                                uint64_t* unit) {
    return createUnit(createRequest(drives, type, stripe, per_subunit, make_os_aware, volume_sizes, volume_count),
                      kTenorB, unit);
}
