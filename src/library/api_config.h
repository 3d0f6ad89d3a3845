// Unit, drive and battery operations the objects use beyond the queries of
// api_queries.h: task state, volumes, identify, drive removal and the
// battery test. The rules of api.h apply.
#pragma once

#include <cstdint>

#include "library/api_queries.h"

// --- Units (unit or subunit id).

// 1 while the unit's background task runs, 0 while it is paused or idle.
int api_get_unit_task_running(uint64_t unit, uint32_t* running);
// 1 when a redundant unit was initialized, 0 when it never was.
int api_get_unit_initialized(uint64_t unit, uint32_t* initialized);
// 1 while the unit's drives show their locate indicators.
int api_get_unit_identify(uint64_t unit, uint32_t* on);
int api_get_unit_serial_number(uint64_t unit, char (&serial)[32]);
int api_get_unit_volume_count(uint64_t unit, uint32_t* count);
// The ids of the unit's volumes, in order.
int api_get_unit_volume_list(uint64_t unit, api_id_list* list);
// The size of one volume (an id of the volume list) in 512-byte blocks.
int api_get_unit_volume_sizes(uint64_t volume, uint64_t* blocks);

// --- Drives and ports (port or drive id).

// 1 while the drive's locate indicator is on.
int api_get_port_identify(uint64_t port, uint32_t* on);
// Switches the locate indicator of the drive's enclosure slot: 1 on, 0 off.
int api_identify_port(uint64_t port, uint32_t on);
// The id of the enclosure slot that holds the drive (api_split_slot_id
// gives a slot index of 0xFF when the port is in no slot).
int api_get_port_slot(uint64_t port, uint64_t* slot);
// The port's slot numbers; the first is its count of pending I/O requests.
int api_get_port_slot_number(uint64_t port, uint16_t (&values)[8]);
// Takes the drive out of the configuration (see the rules of unit
// configuration: a member of a redundant unit degrades it).
int api_remove_drive(uint64_t drive);

// Writes the unit's cached data to its drives.
int api_flush_unit_cache(uint64_t unit);

// --- Controller maintenance (controller id).

// Commits the controller's pending configuration.
int api_commit_controller(uint64_t controller);
// The media scan of the oldest series (others: "Feature not supported").
int api_start_mediascan(uint64_t controller);
int api_stop_mediascan(uint64_t controller);

// --- Changing the unit configuration.
//
// Drive lists are id list records of drive ids (count in `count`). Types are
// the unit type codes (0 RAID-0, 1 RAID-1, 5 RAID-5, 6 RAID-10, 7 RAID-6,
// 8 RAID-50, 11 single, 12 disk, 13 spare, 15 JBOD); stripe codes 5 (16 KB),
// 7 (64 KB), 9 (256 KB). With `make_os_aware` set the operating system is
// told about the change (a new disk appears, a deleted one goes away).
// Volume sizes are in KB (gigabytes x 1048576).

int api_create_unit(const api_id_list* drives, int type, int stripe, int make_os_aware, uint64_t* unit);
int api_create_unit_subunits(const api_id_list* drives, int type, int stripe, int per_subunit, int make_os_aware,
                             uint64_t* unit);
int api_create_unit_ex(const api_id_list* drives, int type, int stripe, int make_os_aware,
                       const uint64_t* volume_sizes, uint32_t volume_count, uint64_t* unit);
int api_create_unit_subunits_ex(const api_id_list* drives, int type, int stripe, int per_subunit,
                                int make_os_aware, const uint64_t* volume_sizes, uint32_t volume_count,
                                uint64_t* unit);
// The units found on the drives, in unit-number order (disk units left out).
int api_import_units(const api_id_list* drives, int make_os_aware, api_id_list* units);
int api_delete_unit(uint64_t unit, int make_os_aware);
int api_export_unit(uint64_t unit, int make_os_aware);
// Exports the unit, then removes its drives from the controller.
int api_remove_unit(uint64_t unit, int make_os_aware);
// `drives` is the whole destination: the unit's drives, then the added
// ones. `per_subunit` is the drives per subunit of a RAID-50 destination.
int api_migrate_unit(uint64_t unit, const api_id_list* drives, int type, int stripe, int make_os_aware,
                     uint32_t per_subunit);
// The units a mirror splits into.
int api_split_mirror(uint64_t unit, int make_os_aware, api_id_list* units);
// Rebuilds onto the drives in turn while the unit stays degraded.
int api_rebuild_unit(uint64_t unit, const api_id_list* drives, int ignore_ecc);
int api_pause_rebuild(uint64_t unit);
int api_resume_rebuild(uint64_t unit);
int api_start_verify(uint64_t unit);
int api_stop_verify(uint64_t unit);
int api_enable_write_cache(uint64_t unit);
int api_disable_write_cache(uint64_t unit);
int api_enable_basic_read_cache(uint64_t unit);
int api_enable_intelligent_read_cache(uint64_t unit);
int api_disable_read_cache(uint64_t unit);
// Switches the locate indicators of the unit's drives: 1 on, 0 off.
int api_identify_unit(uint64_t unit, uint32_t on);

// --- Drives and ports of a controller.

// Scans the empty port for a new drive and gives its drive id.
int api_add_drive(uint64_t port, uint64_t* drive);
int api_enable_auto_detect(uint64_t controller, const api_id_list* ports);
int api_disable_auto_detect(uint64_t controller, const api_id_list* ports);
int api_get_auto_detect_ports(uint64_t controller, api_id_list* ports);
// Scans the ports, imports what it finds: the new units, and the found
// drives that are in no new unit.
int api_rescan_controller(uint64_t controller, int make_os_aware, api_id_list* units, api_id_list* drives);

// --- Battery backup unit (controller id).

// Starts the battery capacity test; the battery must be present.
int api_start_bbu_test(uint64_t controller);
