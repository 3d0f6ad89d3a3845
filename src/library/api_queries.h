// Controller, unit, drive and phy queries, the performance monitor and the
// event capture settings. The rules of api.h apply.
#pragma once

#include <cstddef>
#include <cstdint>

// The output of every list operation: unused slots hold 0xFF bytes.
struct api_id_list {
    uint64_t ids[128];
    uint32_t count;
};
static_assert(offsetof(api_id_list, count) == 1024);

// --- Controller capacities and totals.

int api_get_port_count(uint64_t controller, uint32_t* count);
int api_get_max_ports(uint64_t controller, uint32_t* count);
int api_get_drive_count(uint64_t controller, uint32_t* count);
int api_get_phy_count(uint64_t controller, uint32_t* count);
int api_get_phy_limit(uint64_t controller, uint32_t* count);
int api_get_max_phys(uint64_t controller, uint32_t* count);
int api_get_vport_limit(uint64_t controller, uint32_t* count);
int api_get_max_unit_drives(uint64_t controller, uint32_t* count);
int api_get_controller_bus_info(uint64_t controller, uint32_t* flags);
int api_get_unit_drive_total(uint64_t controller, uint32_t* total);
int api_get_total_drive_connections(uint64_t controller, uint32_t* total);
// The controller's error logs into a zeroed 32768-byte buffer.
int api_get_error_log(uint64_t controller, uint8_t (&log)[32768]);
int api_get_error_log_ext(uint64_t controller, uint8_t (&log)[32768]);
// 16-bit I/O counters: element 0 the controller, element i + 1 port i.
int api_get_io_stats(uint64_t controller, uint16_t (&counters)[256]);

// --- Units.

int api_get_unit_list(uint64_t controller, api_id_list* list);
int api_get_subunit_list(uint64_t unit, api_id_list* list);
// The RAID-6 subunits of a compound unit.
int api_get_compound_subunit_list(uint64_t unit, api_id_list* list);
int api_get_unit_drive_list(uint64_t unit, api_id_list* list);
int api_get_unit_flags(uint64_t unit, uint8_t* flags);
// 0 RAID-0, 2 RAID-1, 5 RAID-5, 6 RAID-10, 7 RAID-6, 8 RAID-50, 11 single,
// 12 disk, 13 spare, 14 subunit, 15 JBOD, 32 migrating, 64 dead.
int api_get_unit_type(uint64_t unit, int* type);
// 255 OK, 251 verifying, 247 initializing, 239 degraded, 223 rebuilding,
// 191 recovery, 175 migrating, 0 inoperable, 17 unknown.
int api_get_unit_status(uint64_t unit, uint8_t* status);
int api_get_unit_percent_complete(uint64_t unit, int* percent);
int api_get_unit_capacity(uint64_t unit, uint64_t* blocks);
int api_get_unit_stripe_kbytes(uint64_t unit, uint32_t* kbytes);
int api_get_unit_parity_count(uint64_t unit, uint32_t* count);
int api_get_unit_write_cache(uint64_t unit, uint32_t* on);
// Read cache: 0 off, 1 basic, 2 intelligent.
int api_get_read_cache_policy(uint64_t unit, uint32_t* policy);
int api_get_drive_unit_id(uint64_t drive, uint64_t* unit);

// --- Drives and ports.

// One status byte per port: 0 no drive, 255 OK.
int api_get_drive_map(uint64_t controller, uint8_t (&map)[128]);
int api_get_drive_status(uint64_t drive, uint8_t* status);
int api_get_drive_flags(uint64_t drive, uint8_t* flags);
int api_get_drive_capacity(uint64_t drive, uint64_t* blocks);
int api_get_drive_model(uint64_t drive, char (&model)[64]);
int api_get_drive_serial_number(uint64_t drive, char (&serial)[32]);
int api_get_drive_firmware_version(uint64_t drive, char (&version)[32]);
// 1 or 5 SATA, 3 or 7 SAS (5 and 7: behind an enclosure).
int api_get_drive_type(uint64_t drive, uint32_t* type);
int api_get_drive_ports(uint64_t drive, uint32_t* ports);
int api_get_drive_connections(uint64_t drive, uint32_t* connections);
int api_get_drive_reallocated_sectors(uint64_t drive, uint32_t* sectors);
int api_get_drive_power_on_hours(uint64_t drive, uint32_t* hours);
int api_get_drive_temperature(uint64_t drive, int32_t* celsius);
int api_get_drive_spindle_speed(uint64_t drive, uint32_t* rpm);
int api_get_drive_wwn(uint64_t drive, uint64_t* wwn);
int api_get_drive_smart_data(uint64_t drive, uint8_t (&data)[512]);
int api_get_drive_queuing_supported(uint64_t drive, uint32_t* supported);
int api_get_drive_queuing_enabled(uint64_t drive, uint32_t* enabled);
int api_get_drive_link_speed_supported(uint64_t drive, uint32_t* speeds);
int api_get_drive_link_speed(uint64_t drive, uint32_t* speed);

// --- Phys.

int api_get_phy_sas_address(uint64_t phy, uint64_t* address);
int api_get_phy_device_type(uint64_t phy, uint32_t* type);
int api_get_phy_link_speed_supported(uint64_t phy, uint32_t* speeds);
int api_get_phy_link_speed(uint64_t phy, uint32_t* speed);
int api_get_phy_link_speed_limit(uint64_t phy, uint32_t* limit);
int api_set_phy_link_speed_limit(uint64_t phy, uint32_t limit);

// --- Performance monitor (families 4 and 6..8).

// Instantaneous or running-average figures of a drive.
struct api_perf_record {
    uint32_t io_per_second;
    uint32_t kbytes_per_second;
    uint32_t response_ms;
    uint32_t queue_depth;
};
static_assert(sizeof(api_perf_record) == 16);

int api_get_perf_monitor_state(uint64_t controller, uint32_t* on);
int api_enable_perf_monitor(uint64_t controller);
int api_disable_perf_monitor(uint64_t controller);
int api_get_perf_monitor_config(uint64_t controller, uint8_t (&config)[28]);
int api_get_drive_running_average(uint64_t port, api_perf_record* record);
// Selector 0: kept by the controller; 1: saved on the drive.
int api_get_drive_perf_stats(uint64_t port, int selector, api_perf_record* record);
int api_get_drive_latency_stats(uint64_t port, int selector, uint32_t (&histogram)[38]);
// The long command time records, 40 bytes each, at most 1000.
int api_get_drive_histogram(uint64_t port, int selector, uint8_t* records, size_t size);
int api_get_drive_extended_stats(uint64_t port, uint32_t (&counters)[7]);
int api_clear_drive_perf_stats(uint64_t port, int type, int selector);

// --- Event capture (families 4 and 6..8).

int api_enable_event_capture(uint64_t controller, uint32_t events);
int api_disable_event_capture(uint64_t controller);
int api_set_event_capture_mode(uint64_t controller, uint32_t mode);
int api_start_event_capture(uint64_t controller);
int api_stop_event_capture(uint64_t controller);
int api_get_event_capture_state(uint64_t controller, uint32_t* state, uint32_t* events);
int api_get_event_capture_mode(uint64_t controller, uint32_t* mode);
int api_get_event_capture_control(uint64_t controller, uint32_t* control);
int api_get_event_capture_size(uint64_t controller, uint32_t* size, uint32_t* count);
// `buffer` must hold at least 32832 bytes.
int api_read_event_capture_segment(uint64_t controller, uint32_t index, uint8_t* buffer, size_t length);
int api_get_event_capture_host_mask(uint64_t controller, uint32_t* mask);
int api_set_event_capture_host_mask(uint64_t controller, uint32_t mask);
int api_get_event_capture_internal_mask(uint64_t controller, uint32_t* mask);
int api_set_event_capture_internal_mask(uint64_t controller, uint32_t mask);
int api_get_event_capture_internal_unmask(uint64_t controller, uint32_t* mask);
int api_set_event_capture_internal_unmask(uint64_t controller, uint32_t mask);
