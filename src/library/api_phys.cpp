// The controller's phys: each one a parameter table of its own (0x0080 +
// phy), kept by the generations from family 6 on.
#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

int phyTable(uint64_t phy, uint16_t& table) {
    uint8_t number = ids::byteOf(phy, 2);
    if (ids::byteOf(phy, 0) != ids::kPhy || number >= 128) {
        return last_error::refuse(ApiError::BadPhyId);
    }
    table = static_cast<uint16_t>(0x0080 + number);
    return 0;
}

template <typename T>
int get(uint64_t phy, uint16_t param, size_t size, T* out) {
    uint16_t table = 0;
    if (phyTable(phy, table) != 0) return -1;
    return getNumberAs(phy, kTenorB, table, param, size, out);
}

}  // namespace

int api_get_phy_link_speed_supported(uint64_t phy, uint32_t* speeds) { return get(phy, 2, 1, speeds); }
int api_get_phy_link_speed(uint64_t phy, uint32_t* speed) { return get(phy, 3, 1, speed); }
int api_get_phy_link_speed_limit(uint64_t phy, uint32_t* limit) { return get(phy, 4, 1, limit); }
int api_get_phy_device_type(uint64_t phy, uint32_t* type) { return get(phy, 5, 1, type); }
int api_get_phy_sas_address(uint64_t phy, uint64_t* address) { return get(phy, 6, 8, address); }

int api_set_phy_link_speed_limit(uint64_t phy, uint32_t limit) {
    uint16_t table = 0;
    if (phyTable(phy, table) != 0) return -1;
    return setNumber(phy, kTenorB, table, 4, 1, limit);
}
