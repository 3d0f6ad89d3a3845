// Locate indicators of drive ports and units: the identify indicators of
// the enclosure slots their drives sit in.
#include <vector>

#include "library/api.h"
#include "library/api_config.h"
#include "library/api_queries.h"
#include "library/families.h"
#include "library/controllers.h"
#include "library/api_enclosures.h"
#include "library/enclosure_services.h"
#include "library/ids.h"
#include "library/last_error.h"

namespace {

// The element id of the slot wired to `port`; API error 101 when the port
// is in no slot. The enclosure is probed when this process has not yet.
int slotOfPort(uint64_t port, uint64_t& slot) {
    uint64_t wired = 0;
    if (api_get_port_slot(port, &wired) != 0) return -1;
    uint8_t enclosureByte = ids::byteOf(wired, 4), index = ids::byteOf(wired, 2);
    if (enclosureByte == 0xFF || index == 0xFF) return last_error::api(ApiError::PortNotInSlot);
    uint8_t controller = ids::controllerOf(port);
    uint8_t number = static_cast<uint8_t>(controller * 16 + enclosureByte - 0x40);
    if (!enclosure::record(number).valid()) {
        uint64_t controllerId = 0;
        if (api_make_controller_id(controller, &controllerId) != 0) return -1;
        if (api_get_enclosure_list(controllerId, nullptr) != 0) return -1;
    }
    uint64_t enclosureId = 0;
    if (api_make_enclosure_id(controller, static_cast<uint8_t>(enclosureByte - 0x40), &enclosureId) != 0) return -1;
    return api_make_slot_id(enclosureId, index, &slot);
}

}  // namespace

int api_get_port_identify(uint64_t port, uint32_t* on) {
    if (on) *on = 0;
    if (ids::byteOf(port, 0) != ids::kPort) return last_error::refuse(ApiError::BadPortId);
    uint64_t slot = 0;
    if (slotOfPort(port, slot) != 0) return -1;
    return api_get_slot_identify(slot, on);
}

int api_identify_port(uint64_t port, uint32_t on) {
    if (ids::byteOf(port, 0) != ids::kPort) return last_error::refuse(ApiError::BadPortId);
    uint64_t slot = 0;
    if (slotOfPort(port, slot) != 0) return -1;
    return api_set_slot_identify(slot, on);
}

namespace {

// The slots of the unit's member drives that sit in one; API error 2 when
// none does.
int memberSlots(uint64_t unit, std::vector<uint64_t>& slots) {
    if (dispatchFamily(unit, kTenorB) < 0) return -1;
    api_id_list drives{};
    if (api_get_unit_drive_list(unit, &drives) != 0) return -1;
    for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
        if (ids::byteOf(drives.ids[i], 2) == 0xFF) continue;  // a member the unit has lost
        uint64_t slot = 0;
        last_error::Keep keep;  // a drive in no slot is no failure
        if (slotOfPort(drives.ids[i], slot) == 0) slots.push_back(slot);
    }
    if (slots.empty()) return last_error::refuse(ApiError::NotSupported);
    return 0;
}

}  // namespace

// On while every member in a slot has its indicator on.
int api_get_unit_identify(uint64_t unit, uint32_t* on) {
    if (on) *on = 0;
    std::vector<uint64_t> slots;
    if (memberSlots(unit, slots) != 0) return -1;
    uint32_t all = 1;
    for (uint64_t slot : slots) {
        uint32_t lit = 0;
        if (api_get_slot_identify(slot, &lit) != 0) return -1;
        if (lit != 1) all = 0;
    }
    if (on) *on = all;
    return 0;
}

int api_identify_unit(uint64_t unit, uint32_t on) {
    std::vector<uint64_t> slots;
    if (memberSlots(unit, slots) != 0) return -1;
    for (uint64_t slot : slots)
        if (api_set_slot_identify(slot, on) != 0) return -1;
    return 0;
}
