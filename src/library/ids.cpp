// Composing and splitting object ids. These work on the id bytes alone,
// except the enclosure composers, which ask the controller about its
// enclosures.
#include "library/ids.h"

#include "library/api.h"
#include "library/controllers.h"
#include "library/enclosure_services.h"
#include "library/last_error.h"

using namespace ids;

namespace {

// Starts from kBlank, so every byte but byte 0 (kind) and byte 1 (controller) stays 0xFF until a
// caller fills it. For example, compose(kController, 2) gives 0xFFFFFFFFFFFF0201.
uint64_t compose(Kind kind, uint8_t controller) {
    return withByte(withByte(kBlank, 0, kind), 1, controller);
}

// A port-like id (drive, port, phy): controller ≤ 15 and a number without
// bit 7, or 0xFF.
int composeNumbered(Kind kind, uint8_t controller, uint8_t number, ApiError error, uint64_t* id) {
    // Numbers 0 to 127 pass, and so does 0xFF; 128 to 254 are refused. refuse() starts a fresh
    // error record holding `error` and returns -1, which every composer passes back as its
    // failure.
    if (controller > 15 || ((number & 0x80) && number != 0xFF)) return last_error::refuse(error);
    // The number goes in byte 2 and bytes 3 to 7 stay 0xFF. A null `id` only validates the
    // arguments.
    if (id) *id = withByte(compose(kind, controller), 2, number);
    return 0;
}

int splitNumbered(uint64_t id, Kind kind, ApiError error, uint8_t* controller, uint8_t* number) {
    // Only byte 0 is checked; bytes 1 and 2 come back unchecked. Drives and ports both carry
    // kPort, so either split accepts the other's ids.
    if (byteOf(id, 0) != kind) return last_error::refuse(error);
    if (controller) *controller = byteOf(id, 1);
    if (number) *number = byteOf(id, 2);
    return 0;
}

// Flattens controller and per-controller index into one number: controller 2 with byte 4 = 0x43
// gives 2 * 16 + 0x43 - 0x40 = 35. An id whose byte 4 is 0xFF gives 0xFF.
uint8_t enclosureNumber(uint64_t id) {
    uint8_t index = byteOf(id, 4);
    if (index == 0xFF) return 0xFF;
    return static_cast<uint8_t>(byteOf(id, 1) * 16 + index - 0x40);
}

// The sixteen bytes api_make_enclosure_id writes for indexes 0 to 15; 0xFF, its "none", falls
// outside.
bool isEnclosureIndexByte(uint8_t b) {
    return b >= 0x40 && b <= 0x4F;
}

// An element id inside enclosure `enclosure`; `limit` is the first index
// that is out of range (0xFF is always accepted).
int composeElement(Kind kind, uint64_t enclosure, uint8_t index, int limit, ApiError error, uint64_t* id) {
    // The enclosure must carry a real index, so an enclosure id composed with 0xFF is refused
    // here. The error is always BadEnclosureId, whatever `error` the caller passed.
    if (byteOf(enclosure, 1) > 15 || !isEnclosureIndexByte(byteOf(enclosure, 4)))
        return last_error::refuse(ApiError::BadEnclosureId);
    // Callers pass limit 16 for fans, doors, alarms and power supplies, 32 for temperature sensors
    // and 128 for slots.
    if (index >= limit && index != 0xFF) return last_error::refuse(error);
    // The element keeps the enclosure's bytes 1 and 3 to 7, takes its own kind in byte 0, and puts
    // the overall index in byte 2.
    uint64_t element = withByte(withByte(enclosure, 0, kind), 2, index);
    // Byte 7 is the enclosure type api_make_enclosure_id asked of the controller; it stays 0xFF
    // when the controller could not tell, and then this branch is skipped.
    if (byteOf(enclosure, 7) == enclosure::kSes) {
        // Elements of an SES enclosure sit in its sub-enclosures, which the
        // enclosure configuration cache describes: the index runs through
        // them in order.
        Family family(controllerFamily(byteOf(enclosure, 1)));
        // These families are refused before the configuration cache is read.
        if (family.isAlto() || family.isTenorA()) return last_error::refuse(ApiError::NotSupported);
        const enclosure::Record& r = enclosure::record(enclosureNumber(enclosure));
        if (!r.valid()) return last_error::refuse(ApiError::NoSuchEnclosure);
        enclosure::Kind elementKind;
        if (!enclosure::kindOfId(element, elementKind)) return last_error::refuse(ApiError::NoSuchElement);
        // An index of 0xFF leaves bytes 3 and 5 as the enclosure id had them.
        if (index != 0xFF) {
            unsigned remaining = index;
            uint8_t sub = 0;
            // Subtracts each sub-enclosure's count of this element kind until the index fits. With
            // counts 4, 6, 3 and index 7: 7 ≥ 4 leaves 3, and 3 < 6 stops at sub 1 with remaining
            // 3. The loop never moves past the last sub-enclosure, so an index beyond all counts
            // lands there with whatever is left.
            for (; sub + 1 < r.subCount; ++sub) {
                unsigned count = r.subs[sub].types[static_cast<size_t>(elementKind)].count;
                if (remaining < count) break;
                remaining -= count;
            }
            // Byte 5 gets the sub-enclosure and byte 3 the index within it; byte 2 still holds the
            // overall index.
            element = withByte(withByte(element, 5, sub), 3, static_cast<uint8_t>(remaining));
        }
    }
    if (id) *id = element;
    return 0;
}

// Returns the overall index from byte 2, not the per-sub-enclosure index from byte 3.
int splitElement(uint64_t id, Kind kind, ApiError error, uint8_t* enclosure, uint8_t* index) {
    if (byteOf(id, 0) != kind) return last_error::refuse(error);
    if (enclosure) *enclosure = enclosureNumber(id);
    if (index) *index = byteOf(id, 2);
    return 0;
}

}  // namespace

int api_make_controller_id(uint8_t index, uint64_t* id) {
    // Indexes 0 to 16 pass.
    if (index > 16) return last_error::refuse(ApiError::BadControllerId);
    if (id) *id = compose(kController, index);
    return 0;
}

int api_make_unit_id(uint8_t controller, uint8_t fourth, uint8_t unit, uint8_t subunit, uint8_t subsubunit,
                     uint64_t* id) {
    // Unit 0 to 31 passes, or 0xFF.
    if (controller > 15 || (unit >= 32 && unit != 0xFF)) return last_error::refuse(ApiError::BadUnitId);
    uint64_t u = withByte(compose(kUnit, controller), 4, unit);
    // Byte 3 records how many levels were filled. For example, unit 3, subunit 1, subsubunit 0xFF
    // gives depth 2, and `fourth` is then ignored even when it is below 32.
    uint8_t depth = 1;
    // Each deeper level is taken only when the level above it was (value below 32). `fourth` lands
    // in byte 7 only after a subsubunit was set, so a 0xFF subunit stops at depth 1.
    if (subunit < 32) {
        u = withByte(u, 5, subunit);
        depth = 2;
        if (subsubunit < 32) {
            u = withByte(u, 6, subsubunit);
            depth = 3;
            if (fourth < 32) {
                u = withByte(u, 7, fourth);
                depth = 4;
            }
        }
    }
    if (id) *id = withByte(u, 3, depth);
    return 0;
}

int api_make_drive_id(uint8_t controller, uint8_t port, uint64_t* id) {
    // Drive and port ids are built identically under kPort; only the error that refuse() records
    // differs.
    return composeNumbered(kPort, controller, port, ApiError::BadDriveId, id);
}

int api_make_port_id(uint8_t controller, uint8_t port, uint64_t* id) {
    return composeNumbered(kPort, controller, port, ApiError::BadPortId, id);
}

int api_make_phy_id(uint8_t controller, uint8_t phy, uint64_t* id) {
    return composeNumbered(kPhy, controller, phy, ApiError::BadPhyId, id);
}

int api_make_enclosure_id(uint8_t controller, uint8_t index, uint64_t* id) {
    // Index 0 to 15 passes, or 0xFF.
    if (controller > 15 || (index >= 16 && index != 0xFF)) return last_error::refuse(ApiError::BadEnclosureId);
    // Index 3 is stored as 0x43; 0xFF stays 0xFF, which enclosureNumber reads as "none".
    uint64_t e = withByte(compose(kEnclosure, controller), 4, index == 0xFF ? 0xFF : 0x40 + index);
    if (index != 0xFF) {
        // Unlike the other composers, this one asks the controller for its enclosure type, which
        // goes in byte 7.
        uint64_t controllerId = compose(kController, controller);
        uint8_t type = 0xFF;
        // A controller that cannot tell leaves the type unknown.
        if (api_get_enclosure_type(controllerId, &type) == 0) e = withByte(e, 7, type);
    }
    if (id) *id = e;
    return 0;
}

int api_make_fan_id(uint64_t enclosure, uint8_t index, uint64_t* id) {
    return composeElement(kFan, enclosure, index, 16, ApiError::BadFanId, id);
}
int api_make_door_id(uint64_t enclosure, uint8_t index, uint64_t* id) {
    return composeElement(kDoor, enclosure, index, 16, ApiError::BadDoorLockId, id);
}
int api_make_alarm_id(uint64_t enclosure, uint8_t index, uint64_t* id) {
    return composeElement(kAlarm, enclosure, index, 16, ApiError::BadAlarmId, id);
}
int api_make_power_supply_id(uint64_t enclosure, uint8_t index, uint64_t* id) {
    return composeElement(kPowerSupply, enclosure, index, 16, ApiError::BadPowerSupplyId, id);
}
int api_make_slot_id(uint64_t enclosure, uint8_t index, uint64_t* id) {
    return composeElement(kSlot, enclosure, index, 128, ApiError::BadSlotId, id);
}
int api_make_temp_sensor_id(uint64_t enclosure, uint8_t index, uint64_t* id) {
    return composeElement(kTempSensor, enclosure, index, 32, ApiError::BadTempSensorId, id);
}

int api_split_controller_id(uint64_t id, uint8_t* controller) {
    if (byteOf(id, 0) != kController) return last_error::refuse(ApiError::BadControllerId);
    if (controller) *controller = byteOf(id, 1);
    return 0;
}

int api_split_unit_id(uint64_t id, uint8_t* controller, uint8_t* unit, uint8_t* subunit, uint8_t* subsubunit,
                      uint8_t* fourth) {
    // Bytes 4 to 7 come back as stored, so unfilled levels return 0xFF; the depth in byte 3 is not
    // returned.
    if (byteOf(id, 0) != kUnit) return last_error::refuse(ApiError::BadUnitId);
    if (controller) *controller = byteOf(id, 1);
    if (unit) *unit = byteOf(id, 4);
    if (subunit) *subunit = byteOf(id, 5);
    if (subsubunit) *subsubunit = byteOf(id, 6);
    if (fourth) *fourth = byteOf(id, 7);
    return 0;
}

int api_split_drive_id(uint64_t id, uint8_t* controller, uint8_t* port) {
    return splitNumbered(id, kPort, ApiError::BadDriveId, controller, port);
}
int api_split_port_id(uint64_t id, uint8_t* controller, uint8_t* port) {
    return splitNumbered(id, kPort, ApiError::BadPortId, controller, port);
}
int api_split_phy_id(uint64_t id, uint8_t* controller, uint8_t* phy) {
    return splitNumbered(id, kPhy, ApiError::BadPhyId, controller, phy);
}

int api_split_enclosure_id(uint64_t id, uint8_t* controller, uint8_t* enclosure) {
    if (byteOf(id, 0) != kEnclosure) return last_error::refuse(ApiError::BadEnclosureId);
    if (controller) *controller = byteOf(id, 1);
    if (enclosure) *enclosure = enclosureNumber(id);
    return 0;
}

int api_split_fan_id(uint64_t id, uint8_t* enclosure, uint8_t* index) {
    return splitElement(id, kFan, ApiError::BadFanId, enclosure, index);
}
int api_split_door_id(uint64_t id, uint8_t* enclosure, uint8_t* index) {
    return splitElement(id, kDoor, ApiError::BadDoorLockId, enclosure, index);
}
int api_split_alarm_id(uint64_t id, uint8_t* enclosure, uint8_t* index) {
    return splitElement(id, kAlarm, ApiError::BadAlarmId, enclosure, index);
}
int api_split_slot_id(uint64_t id, uint8_t* enclosure, uint8_t* index) {
    // A slot whose byte 4 is 0xFF reports 0xFF for both enclosure and index, not its byte 2.
    if (byteOf(id, 0) != kSlot) return last_error::refuse(ApiError::BadSlotId);
    bool none = byteOf(id, 4) == 0xFF;
    if (enclosure) *enclosure = none ? 0xFF : enclosureNumber(id);
    if (index) *index = none ? 0xFF : byteOf(id, 2);
    return 0;
}

// No kind check: any id carrying enclosure bytes 1 and 4 gives a number. It always returns 0.
int api_get_enclosure_number(uint64_t id, uint8_t* number) {
    if (number) *number = enclosureNumber(id);
    return 0;
}

int api_slot_to_enclosure_id(uint64_t element, uint64_t* enclosure) {
    // Only byte 0 changes, so bytes 2, 3 and 5 keep the element's values, while bytes 1, 4 and 7
    // still name the enclosure.
    if (enclosure) *enclosure = withByte(element, 0, kEnclosure);
    return 0;
}
