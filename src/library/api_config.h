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

// --- Battery backup unit (controller id).

// Starts the battery capacity test; the battery must be present.
int api_start_bbu_test(uint64_t controller);
