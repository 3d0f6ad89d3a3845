// The logged operations: the same arguments and result as the api_*
// operation they wrap, plus one line in the command log after it returned
// (nothing when the log is off). Objects call these for every change of the
// configuration and for the reads of sensitive data.
#pragma once

#include <cstdint>

#include "library/api.h"
#include "library/api_config.h"

// The controller-level forms take a controller id, and the line shows its controller byte.
int logged_enable_bbu(uint64_t controller);
int logged_disable_bbu(uint64_t controller);
int logged_start_bbu_test(uint64_t controller);
// `on` is passed to the api call unchanged, and the log shows it through yesNo.
int logged_identify_port(uint64_t port, uint32_t on);
int logged_remove_drive(uint64_t drive);
// The array references fix the buffer sizes at compile time: 512 bytes of SMART data and 32768
// bytes of error log.
int logged_get_drive_smart_data(uint64_t drive, uint8_t (&data)[512]);
int logged_get_error_log(uint64_t controller, uint8_t (&log)[32768]);
int logged_get_error_log_ext(uint64_t controller, uint8_t (&log)[32768]);
int logged_set_rebuild_rate(uint64_t controller, int rate);
int logged_set_verify_rate(uint64_t controller, int rate);
int logged_set_rebuild_mode(uint64_t controller, int mode);
int logged_set_verify_mode(uint64_t controller, int mode);
// Logged as hex plus names: 0 is OFF, 0xFF is ALL, and bits 0 to 2 are named individually.
int logged_set_auto_rebuild_policy(uint64_t controller, uint32_t policy);
int logged_enable_multi_lun(uint64_t controller);
int logged_disable_multi_lun(uint64_t controller);
int logged_enable_rebuild_schedule(uint64_t controller);
int logged_disable_rebuild_schedule(uint64_t controller);
int logged_enable_verify_schedule(uint64_t controller);
int logged_disable_verify_schedule(uint64_t controller);
// `start` counts minutes from the start of the week (day = start / 1440, hour = start % 1440 /
// 60); 10066 or more is logged as a delete.
int logged_set_rebuild_task(uint64_t controller, uint32_t slot, uint32_t start, uint32_t duration);
int logged_set_verify_task(uint64_t controller, uint32_t slot, uint32_t start, uint32_t duration);
// Unlike the rebuild and verify tasks, this takes no duration.
int logged_set_selftest_task(uint64_t controller, uint32_t slot, uint32_t start);
// Flags 0 to 3 get names in the log; higher values show as UNKNOWN.
int logged_set_selftest_flags(uint64_t controller, uint32_t flags);
int logged_set_stagger_time(uint64_t controller, uint32_t seconds);
int logged_set_spinups_allowed(uint64_t controller, uint32_t count);
int logged_set_lun_size(uint64_t controller, uint64_t size);
int logged_enable_auto_verify(uint64_t unit);
int logged_disable_auto_verify(uint64_t unit);
int logged_continue_on_ecc(uint64_t unit);
int logged_halt_on_ecc(uint64_t unit);
int logged_enable_unit_queuing(uint64_t unit);
int logged_disable_unit_queuing(uint64_t unit);
// `name` may be null; the log then shows it empty.
int logged_set_unit_name(uint64_t unit, const char* name);
// Modes 0 to 2 are named in the log; any other mode appears as "illegal".
int logged_set_durasafe_policy(uint64_t unit, uint32_t mode);
// Only policies 0, 1 and 3 are named in the log.
int logged_set_resync_policy(uint64_t unit, uint32_t policy);
int logged_flush_unit_cache(uint64_t unit);
int logged_rescan_controller(uint64_t controller, int make_os_aware, api_id_list* units, api_id_list* drives);
int logged_create_unit(const api_id_list* drives, int type, int stripe, int make_os_aware, uint64_t* unit);
int logged_create_unit_subunits(const api_id_list* drives, int type, int stripe, int per_subunit,
                                int make_os_aware, uint64_t* unit);
int logged_delete_unit(uint64_t unit, int make_os_aware);
int logged_remove_unit(uint64_t unit, int make_os_aware);
int logged_export_unit(uint64_t unit, int make_os_aware);
int logged_rebuild_unit(uint64_t unit, const api_id_list* drives, int ignore_ecc);
int logged_start_verify(uint64_t unit);
int logged_migrate_unit(uint64_t unit, const api_id_list* drives, int type, int stripe, int make_os_aware,
                        uint32_t per_subunit);
int logged_split_mirror(uint64_t unit, int make_os_aware, api_id_list* units);
int logged_enable_write_cache(uint64_t unit);
int logged_disable_write_cache(uint64_t unit);
int logged_enable_intelligent_read_cache(uint64_t unit);
int logged_enable_basic_read_cache(uint64_t unit);
int logged_disable_read_cache(uint64_t unit);
int logged_add_drive(uint64_t port, uint64_t* drive);
