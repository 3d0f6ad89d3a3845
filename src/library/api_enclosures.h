// Enclosures and their elements: discovery, identity, element lists, states
// and controls, over the enclosure services of families 6 to 8 (families 3
// and 4 have none: "Feature not supported"). The rules of api.h apply.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/api_queries.h"

// The enclosures of a controller, in probing order.
struct api_enclosure_list {
    uint64_t ids[16];
    uint32_t count;
};
static_assert(offsetof(api_enclosure_list, count) == 128);

// Probes enclosure indexes 0..15 and fills the enclosure cache.
int api_get_enclosure_list(uint64_t controller, api_enclosure_list* list);
// SES identity texts, space padded and terminated; a SAF-TE enclosure
// leaves the buffer as it is.
int api_get_enclosure_vendor(uint64_t enclosure, char (&vendor)[9]);
int api_get_enclosure_product_id(uint64_t enclosure, char (&product)[17]);
int api_get_enclosure_product_revision(uint64_t enclosure, char (&revision)[5]);
// Copies up to *length bytes of the SES help text into `text` (may be null)
// and raises *length to the text's length when that is larger.
int api_get_enclosure_help_text(uint64_t enclosure, char* text, uint32_t* length);
// The SES enclosure element's status code (2 failure, 3 warning); 1 on SAF-TE.
int api_get_enclosure_status(uint64_t enclosure, uint32_t* status);
// 1 when the element has an identify indicator.
int api_get_identify_supported(uint64_t element, uint32_t* supported);

// Element lists of an enclosure.
int api_get_fan_list(uint64_t enclosure, api_id_list* list);
int api_get_door_list(uint64_t enclosure, api_id_list* list);
int api_get_alarm_list(uint64_t enclosure, api_id_list* list);
int api_get_slot_list(uint64_t enclosure, api_id_list* list);
int api_get_temp_sensor_list(uint64_t enclosure, api_id_list* list);
int api_get_power_supply_list(uint64_t enclosure, api_id_list* list);

// Fans: status 0 operational, 1 malfunctioning, 2 not installed, 3 off,
// 0x80 unknown; the speed code 0..7; the speed in RPM.
int api_get_fan_status(uint64_t fan, uint32_t* status);
int api_get_fan_speed(uint64_t fan, uint32_t* code);
int api_get_fan_speed_value(uint64_t fan, uint32_t* rpm);
int api_set_fan_control(uint64_t fan, uint32_t value);
int api_get_fan_identify(uint64_t fan, uint32_t* on);

// Door locks: 0 locked, 1 unlocked, 2 not installed, 0x80 unknown.
int api_get_door_lock_status(uint64_t door, uint32_t* status);
int api_set_door_lock(uint64_t door, uint32_t locked);

// Audible alarms.
int api_get_alarm_status(uint64_t alarm, uint32_t* status);
int api_get_alarm_state(uint64_t alarm, uint32_t* on);
int api_get_alarm_audibility(uint64_t alarm, uint32_t* muted);
int api_get_alarm_identify(uint64_t alarm, uint32_t* on);
int api_set_alarm_identify(uint64_t alarm, uint32_t on);
int api_mute_alarm(uint64_t alarm);
int api_unmute_alarm(uint64_t alarm);
int api_turn_alarm_on(uint64_t alarm, uint32_t tone);
int api_turn_alarm_off(uint64_t alarm);

// Drive slots: status flags.
inline constexpr uint32_t kSlotHasDevice = 0x1;
inline constexpr uint32_t kSlotEmpty = 0x2;
inline constexpr uint32_t kSlotOccupied = 0x4;
inline constexpr uint32_t kSlotOk = 0x8;
int api_get_slot_status(uint64_t slot, uint32_t* flags);
int api_get_slot_identify(uint64_t slot, uint32_t* on);
int api_set_slot_identify(uint64_t slot, uint32_t on);
// The drive port wired to a slot.
int api_get_slot_port(uint64_t slot, uint64_t* port);

// Temperature sensors: a status, the limit flags and the reading in
// degrees Celsius.
inline constexpr uint32_t kSensorOk = 0;
inline constexpr uint32_t kSensorPastLimit = 1;
inline constexpr uint32_t kSensorNotInstalled = 2;
inline constexpr uint32_t kSensorUnknown = 0x80;
inline constexpr uint32_t kSensorUnderWarning = 0x1;
inline constexpr uint32_t kSensorUnderFailure = 0x2;
inline constexpr uint32_t kSensorOverWarning = 0x4;
inline constexpr uint32_t kSensorOverFailure = 0x8;
int api_get_temp_sensor_status(uint64_t sensor, uint32_t* status);
int api_get_temp_sensor_flags(uint64_t sensor, uint32_t* flags);
int api_get_temp_sensor_value(uint64_t sensor, int32_t* celsius);
int api_get_temp_sensor_identify(uint64_t sensor, uint32_t* on);
int api_set_temp_sensor_identify(uint64_t sensor, uint32_t on);

// Power supplies: status as fans; the voltage and current flags, of which
// a voltage and a current fault may be reported at once.
inline constexpr uint32_t kSupplyOverCurrent = 0x1;
inline constexpr uint32_t kSupplyUnderVoltage = 0x2;
inline constexpr uint32_t kSupplyOverVoltage = 0x4;
int api_get_power_supply_status(uint64_t supply, uint32_t* status);
int api_get_power_supply_voltage_current(uint64_t supply, uint32_t* flags);
int api_get_power_supply_identify(uint64_t supply, uint32_t* on);
int api_set_power_supply_identify(uint64_t supply, uint32_t on);
