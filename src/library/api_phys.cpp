// The controller's phys: each one a parameter table of its own, kept by
// the generations from family 6 on.
#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

// A phy id must carry kPhy in byte 0 and a number below 128 in byte 2. Each number maps to its own
// table.
int phyTableOf(uint64_t phy, uint16_t& table) {
    uint8_t number = ids::byteOf(phy, 2);
    if (ids::byteOf(phy, 0) != ids::kPhy || number >= 128) {
        return last_error::refuse(ApiError::BadPhyId);
    }
    table = phyTable(number);
    return 0;
}

// The id is validated before reading a size-byte number at the kTenorB level, so a bad id fails
// with BadPhyId without reaching the controller.
template <typename T>
int get(uint64_t phy, uint16_t param, size_t size, T* out) {
    uint16_t table = 0;
    if (phyTableOf(phy, table) != 0) return -1;
    return getNumberAs(phy, kTenorB, table, param, size, out);
}

}  // namespace

int api_get_phy_link_speed_supported(uint64_t phy, uint32_t* speeds) { return get(phy, kPhyLinkSupported, 1, speeds); }
int api_get_phy_link_speed(uint64_t phy, uint32_t* speed) { return get(phy, kPhyLinkSpeed, 1, speed); }
int api_get_phy_link_speed_limit(uint64_t phy, uint32_t* limit) { return get(phy, kPhyLinkLimit, 1, limit); }
int api_get_phy_device_type(uint64_t phy, uint32_t* type) { return get(phy, kPhyDeviceType, 1, type); }
// The SAS address is the one 8-byte value. The others are 1 byte.
int api_get_phy_sas_address(uint64_t phy, uint64_t* address) { return get(phy, kPhySasAddress, 8, address); }

// The limit is written as 1 byte, after the same id check as the reads.
int api_set_phy_link_speed_limit(uint64_t phy, uint32_t limit) {
    uint16_t table = 0;
    if (phyTableOf(phy, table) != 0) return -1;
    return setNumber(phy, kTenorB, table, kPhyLinkLimit, 1, limit);
}
