// The controller management library: a flat set of operations named api_*.
//
// Rules common to every operation, stated once here:
//  - Arguments: the 8-byte object id first (by value), then inputs, then
//    caller-owned output buffers. The library never allocates memory for the
//    caller and never keeps a pointer it was given beyond the call. Text
//    outputs are written into buffers of the size each operation states,
//    always terminated, cut when longer.
//  - Texts that a device, an image file or the lab wrote come out printable:
//    a control character (C0, DEL, C1) or a byte that is not UTF-8 as
//    \xHH, a backslash as \\; the logs and the enclosure help text keep
//    their line feeds and tabs. A text whose escapes do not fit its buffer
//    is cut before the first escape that does not fit whole.
//  - Result: 0 on success, -1 on failure. On failure the process-wide
//    last-error record holds the failing layers' codes and a composed
//    message (one line per layer); a success leaves the record untouched,
//    so it is meaningful only right after a failure. The one exception is
//    api_get_library_version, which returns its text.
//  - No operation throws.
//  - Calling order: api_get_controller_list enumerates the controllers and
//    gives their ids; any other operation on a controller enumerates first
//    when no table exists yet. Ids stay valid until the next list.
//  - The library is single-threaded: callers serialise their use.
#pragma once

#include <cstddef>
#include <cstdint>

// Layer flags of the last-error record.
enum : uint32_t {
    API_ERROR_LAYER_API = 0x1,
    API_ERROR_LAYER_OS = 0x2,
    API_ERROR_LAYER_DRIVER = 0x4,
    API_ERROR_LAYER_FIRMWARE = 0x8,
    API_ERROR_OLDEST_SERIES = 0x10000,
    API_ERROR_NEWER_REQUEST = 0x20000,
};

// The last-error record, copied whole by api_get_last_error.
struct api_last_error {
    uint32_t layers;
    uint32_t api_code;
    uint32_t os_code;
    uint32_t driver_code;
    uint32_t firmware_code;
    char firmware_description[128];
    uint32_t message_length;
    char message[1024];
};
static_assert(sizeof(api_last_error) == 1176);

// The controllers found by enumeration.
struct api_controller_list {
    uint64_t ids[16];
    uint32_t count;
};
static_assert(offsetof(api_controller_list, count) == 128);

// --- Lifetime, errors and identity.

// Copies the last-error record into `record`. Returns 0.
int api_get_last_error(api_last_error* record);
// The library's version text.
const char* api_get_library_version();

int api_get_controller_list(api_controller_list* list);
// How many devices the driver listed at the last api_get_controller_list
// that it left out because they did not answer their serial number read:
// controllers that do not answer at all, which have no id and no number.
// A monitor tells of them; a command cannot address them. Returns 0.
int api_get_silent_controller_count(uint32_t* count);
// 3, 4, 6, 7, 8, or -1 when the controller's architecture is unknown.
int api_get_controller_family(uint64_t controller, int* family);

int api_make_controller_id(uint8_t index, uint64_t* id);
int api_make_unit_id(uint8_t controller, uint8_t fourth, uint8_t unit, uint8_t subunit, uint8_t subsubunit,
                     uint64_t* id);
int api_make_drive_id(uint8_t controller, uint8_t port, uint64_t* id);
int api_make_port_id(uint8_t controller, uint8_t port, uint64_t* id);
int api_make_phy_id(uint8_t controller, uint8_t phy, uint64_t* id);
int api_make_enclosure_id(uint8_t controller, uint8_t index, uint64_t* id);
int api_make_fan_id(uint64_t enclosure, uint8_t index, uint64_t* id);
int api_make_door_id(uint64_t enclosure, uint8_t index, uint64_t* id);
int api_make_alarm_id(uint64_t enclosure, uint8_t index, uint64_t* id);
int api_make_slot_id(uint64_t enclosure, uint8_t index, uint64_t* id);
int api_make_temp_sensor_id(uint64_t enclosure, uint8_t index, uint64_t* id);
int api_make_power_supply_id(uint64_t enclosure, uint8_t index, uint64_t* id);
int api_split_controller_id(uint64_t id, uint8_t* controller);
int api_split_unit_id(uint64_t id, uint8_t* controller, uint8_t* unit, uint8_t* subunit, uint8_t* subsubunit,
                      uint8_t* fourth);
int api_split_drive_id(uint64_t id, uint8_t* controller, uint8_t* port);
int api_split_port_id(uint64_t id, uint8_t* controller, uint8_t* port);
int api_split_phy_id(uint64_t id, uint8_t* controller, uint8_t* phy);
// The enclosure number runs across controllers: controller x 16 + index.
int api_split_enclosure_id(uint64_t id, uint8_t* controller, uint8_t* enclosure);
int api_split_fan_id(uint64_t id, uint8_t* enclosure, uint8_t* index);
int api_split_door_id(uint64_t id, uint8_t* enclosure, uint8_t* index);
int api_split_alarm_id(uint64_t id, uint8_t* enclosure, uint8_t* index);
int api_split_slot_id(uint64_t id, uint8_t* enclosure, uint8_t* index);
int api_get_enclosure_number(uint64_t id, uint8_t* number);
int api_slot_to_enclosure_id(uint64_t element, uint64_t* enclosure);
int api_get_port_phy(uint64_t port, uint64_t* phy);
int api_get_phy_port(uint64_t phy, uint64_t* port);

// --- Controller information. Texts are trimmed of surrounding blanks.

int api_get_driver_version(uint64_t controller, char (&version)[128]);
int api_get_controller_model(uint64_t controller, char (&model)[64]);
int api_get_serial_number(uint64_t controller, char (&serial)[32]);
int api_get_firmware_version(uint64_t controller, char (&version)[32]);
int api_get_bios_version(uint64_t controller, char (&version)[32]);
int api_get_monitor_version(uint64_t controller, char (&version)[32]);
int api_get_pcb_version(uint64_t controller, char (&version)[32]);
int api_get_pchip_version(uint64_t controller, char (&version)[32]);
int api_get_achip_version(uint64_t controller, char (&version)[32]);
int api_get_available_memory(uint64_t controller, uint32_t* bytes);
int api_get_enclosure_type(uint64_t controller, uint8_t* type);
// 1 when the firmware feature level exceeds 35 (36), else 0.
int api_fw_level_above_35(uint64_t controller, int* above);
int api_fw_level_above_36(uint64_t controller, int* above);
int api_supports_basic_verify(uint64_t controller, int* supported);

// --- Controller policies and settings.

int api_get_spinups_allowed(uint64_t controller, uint32_t* count);
int api_set_spinups_allowed(uint64_t controller, uint32_t count);    // 1..port count
int api_get_stagger_time(uint64_t controller, uint32_t* seconds);
int api_set_stagger_time(uint64_t controller, uint32_t seconds);     // 0..60
// Bit 0 CBOD, bit 1 JBOD, bit 2 failed disk; 0xFF all; 0 off.
int api_get_auto_rebuild_policy(uint64_t controller, uint32_t* policy);
int api_set_auto_rebuild_policy(uint64_t controller, uint32_t policy);
int api_get_multi_lun_policy(uint64_t controller, uint32_t* on);
int api_enable_multi_lun(uint64_t controller);
int api_disable_multi_lun(uint64_t controller);
// The carve size as a count of 512-byte blocks minus one.
int api_get_lun_size(uint64_t controller, uint64_t* size);
int api_set_lun_size(uint64_t controller, uint64_t size);
int api_get_lba_reordering(uint64_t controller, uint32_t* on);
int api_enable_lba_reordering(uint64_t controller);
int api_disable_lba_reordering(uint64_t controller);
int api_get_jbod_export_policy(uint64_t controller, uint32_t* on);
int api_enable_jbod_export(uint64_t controller);
int api_disable_jbod_export(uint64_t controller);
// 1 cache off on degrade, 0 follow the unit's policy.
int api_get_degrade_cache_policy(uint64_t controller, uint32_t* policy);
int api_set_degrade_cache_off(uint64_t controller);
int api_set_degrade_cache_follow(uint64_t controller);
int api_get_av_mode_policy(uint64_t controller, uint32_t* on);
int api_enable_av_mode(uint64_t controller);
int api_disable_av_mode(uint64_t controller);
int api_get_ignore_fua_policy(uint64_t controller, uint32_t* on);
int api_enable_ignore_fua(uint64_t controller);
int api_disable_ignore_fua(uint64_t controller);
int api_get_force_drive_cache_policy(uint64_t controller, uint32_t* on);
int api_enable_force_drive_cache(uint64_t controller);
int api_disable_force_drive_cache(uint64_t controller);
// In gigabytes (10^9 bytes), 1..100.
int api_get_coercion_factor(uint64_t controller, uint32_t* factor);
int api_set_coercion_factor(uint64_t controller, uint32_t factor);
int api_get_mode_page_control(uint64_t controller, uint32_t* value);
int api_set_mode_page_control(uint64_t controller, uint32_t value);
// `selector` 1 is the auto export setting; any other records API error 122
// and uses the second setting.
int api_get_auto_export(uint64_t controller, uint32_t selector, uint32_t* value);
int api_set_auto_export(uint64_t controller, uint32_t selector, uint32_t value);
// Seconds; 0xFFFF is off.
int api_get_force_halt_timer(uint64_t controller, uint32_t* seconds);
int api_set_force_halt_timer(uint64_t controller, uint32_t seconds);
int api_disable_force_halt_timer(uint64_t controller);
int api_get_force_peer_read(uint64_t controller, uint32_t* on);
int api_enable_force_peer_read(uint64_t controller);
int api_disable_force_peer_read(uint64_t controller);
int api_get_pci_reset_policy(uint64_t controller, uint32_t* policy);
int api_set_pci_reset_policy(uint64_t controller, uint32_t policy);
// 0 auto, 1 1.5 Gbps, 2 3.0 Gbps.
int api_get_sata_link_limit(uint64_t controller, uint32_t* limit);
int api_get_sas_link_limit(uint64_t controller, uint32_t* limit);

// --- Background tasks and schedules.

// Rates 1..5 (5 the fastest); modes 0 or 1.
int api_get_rebuild_rate(uint64_t controller, int* rate);
int api_set_rebuild_rate(uint64_t controller, int rate);
int api_get_rebuild_mode(uint64_t controller, int* mode);
int api_set_rebuild_mode(uint64_t controller, int mode);
int api_get_verify_rate(uint64_t controller, int* rate);
int api_set_verify_rate(uint64_t controller, int rate);
int api_get_verify_mode(uint64_t controller, int* mode);
int api_set_verify_mode(uint64_t controller, int mode);
int api_get_selftest_flags(uint64_t controller, uint32_t* flags);
int api_set_selftest_flags(uint64_t controller, uint32_t flags);
int api_get_basic_verify_start(uint64_t controller, uint32_t* start);
int api_set_basic_verify_start(uint64_t controller, uint32_t start);

// Seven slots; starts and durations in minutes from Sunday 00:00.
struct api_task_slot {
    uint16_t selftest_start;
    uint16_t rebuild_start;
    uint16_t rebuild_duration;
    uint16_t verify_start;
    uint16_t verify_duration;
};
struct api_task_schedule {
    api_task_slot slots[7];
};
static_assert(sizeof(api_task_schedule) == 70);

int api_get_task_schedule(uint64_t controller, api_task_schedule* schedule);
int api_set_rebuild_task(uint64_t controller, uint32_t slot, uint32_t start, uint32_t duration);
int api_set_verify_task(uint64_t controller, uint32_t slot, uint32_t start, uint32_t duration);
int api_set_selftest_task(uint64_t controller, uint32_t slot, uint32_t start);
int api_get_rebuild_schedule_enabled(uint64_t controller, uint32_t* on);
int api_enable_rebuild_schedule(uint64_t controller);
int api_disable_rebuild_schedule(uint64_t controller);
int api_get_verify_schedule_enabled(uint64_t controller, uint32_t* on);
int api_enable_verify_schedule(uint64_t controller);
int api_disable_verify_schedule(uint64_t controller);

// --- Battery backup unit.

int api_get_bbu_status_word(uint64_t controller, uint32_t* word);
int api_get_bbu_present(uint64_t controller, uint32_t* present);
int api_get_bbu_battery_present(uint64_t controller, uint32_t* present);
int api_get_bbu_ready(uint64_t controller, uint32_t* ready);
// -1 for a field above 4.
int api_get_bbu_voltage_status(uint64_t controller, int* status);
int api_get_bbu_temperature_status(uint64_t controller, int* status);
// 0..9, or -1 outside that range.
int api_get_bbu_status(uint64_t controller, int* state);
int api_get_bbu_enabled(uint64_t controller, uint32_t* enabled);
int api_enable_bbu(uint64_t controller);
int api_disable_bbu(uint64_t controller);
int api_get_bbu_temperature(uint64_t controller, int* celsius);
int api_get_bbu_backup_capacity(uint64_t controller, uint32_t* hours);
int api_get_bbu_serial_number(uint64_t controller, char (&serial)[32]);
int api_get_bbu_firmware_version(uint64_t controller, char (&version)[32]);
int api_get_bbu_bootloader_version(uint64_t controller, char (&version)[32]);
int api_get_bbu_pcb_revision(uint64_t controller, uint32_t* revision);
int api_get_bbu_battery_pack(uint64_t controller, char (&pack)[32]);
int api_get_bbu_install_date(uint64_t controller, char (&date)[32]);
int api_get_bbu_last_test_date(uint64_t controller, char (&date)[32]);

// --- Unit policies held in unit parameters (unit id).

int api_get_auto_verify(uint64_t unit, uint32_t* on);
int api_enable_auto_verify(uint64_t unit);
int api_disable_auto_verify(uint64_t unit);
// 1 continue on ECC errors during a rebuild, 0 halt.
int api_get_ignore_ecc(uint64_t unit, uint32_t* on);
int api_continue_on_ecc(uint64_t unit);
int api_halt_on_ecc(uint64_t unit);
int api_get_unit_queuing(uint64_t unit, uint32_t* on);
int api_enable_unit_queuing(uint64_t unit);
int api_disable_unit_queuing(uint64_t unit);
int api_get_unit_name(uint64_t unit, char (&name)[32]);
int api_set_unit_name(uint64_t unit, const char* name);  // at most 20 characters are kept
int api_get_durasafe_policy(uint64_t unit, uint32_t* policy);
int api_set_durasafe_policy(uint64_t unit, uint32_t policy);
int api_get_resync_policy(uint64_t unit, uint32_t* policy);
int api_set_resync_policy(uint64_t unit, uint32_t policy);
int api_get_write_dpo_policy(uint64_t unit, uint32_t* policy);
int api_set_write_dpo_policy(uint64_t unit, uint32_t policy);

#include "library/api_queries.h"
#include "library/api_events.h"
