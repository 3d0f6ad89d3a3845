// Operations whose library side is still being written: each refuses with
// "Feature not supported" so that the layers above can be built and tried.
#include "library/api_config.h"
#include "library/last_error.h"
#include "library/logged.h"

// The id is never read, so an unknown controller gets this same refusal rather than an id error.
// refuse's return is passed back unchanged.
int api_start_mediascan(uint64_t) {
    return last_error::refuse(2);
}
int api_stop_mediascan(uint64_t) {
    return last_error::refuse(2);
}
// No create form reads the drive list or writes *unit, so callers must check the result before
// using unit.
int api_create_unit(const api_id_list*, int, int, int, uint64_t*) {
    return last_error::refuse(2);
}
int api_create_unit_subunits(const api_id_list*, int, int, int, int, uint64_t*) {
    return last_error::refuse(2);
}
int api_create_unit_ex(const api_id_list*, int, int, int, const uint64_t*, uint32_t, uint64_t*) {
    return last_error::refuse(2);
}
int api_create_unit_subunits_ex(const api_id_list*, int, int, int, int, const uint64_t*, uint32_t, uint64_t*) {
    return last_error::refuse(2);
}
// The units list is left as the caller passed it.
int api_import_units(const api_id_list*, int, api_id_list*) {
    return last_error::refuse(2);
}
int api_delete_unit(uint64_t, int) {
    return last_error::refuse(2);
}
int api_export_unit(uint64_t, int) {
    return last_error::refuse(2);
}
int api_remove_unit(uint64_t, int) {
    return last_error::refuse(2);
}
int api_migrate_unit(uint64_t, const api_id_list*, int, int, int, uint32_t) {
    return last_error::refuse(2);
}
int api_split_mirror(uint64_t, int, api_id_list*) {
    return last_error::refuse(2);
}
// The drive list and ignore_ecc are not looked at; pause and resume below likewise ignore the
// unit.
int api_rebuild_unit(uint64_t, const api_id_list*, int) {
    return last_error::refuse(2);
}
int api_pause_rebuild(uint64_t) {
    return last_error::refuse(2);
}
int api_resume_rebuild(uint64_t) {
    return last_error::refuse(2);
}
int api_start_verify(uint64_t) {
    return last_error::refuse(2);
}
int api_stop_verify(uint64_t) {
    return last_error::refuse(2);
}
int api_enable_write_cache(uint64_t) {
    return last_error::refuse(2);
}
int api_disable_write_cache(uint64_t) {
    return last_error::refuse(2);
}
int api_enable_basic_read_cache(uint64_t) {
    return last_error::refuse(2);
}
int api_enable_intelligent_read_cache(uint64_t) {
    return last_error::refuse(2);
}
int api_disable_read_cache(uint64_t) {
    return last_error::refuse(2);
}
// The on flag is ignored, so switching on and switching off give the same result.
int api_identify_unit(uint64_t, uint32_t) {
    return last_error::refuse(2);
}
int api_add_drive(uint64_t, uint64_t*) {
    return last_error::refuse(2);
}
int api_enable_auto_detect(uint64_t, const api_id_list*) {
    return last_error::refuse(2);
}
int api_disable_auto_detect(uint64_t, const api_id_list*) {
    return last_error::refuse(2);
}
// The ports list is not written.
int api_get_auto_detect_ports(uint64_t, api_id_list*) {
    return last_error::refuse(2);
}
// Neither the units list nor the drives list is written, so a caller reading them after this sees
// what it put there.
int api_rescan_controller(uint64_t, int, api_id_list*, api_id_list*) {
    return last_error::refuse(2);
}
// There is no battery presence check here, unlike require in the BBU file; the refusal comes
// before any device access.
int api_start_bbu_test(uint64_t) {
    return last_error::refuse(2);
}
// Each logged_ function forwards its arguments in the same order and returns the api_ result
// unchanged, so the caller sees that call's last error.
int logged_rescan_controller(uint64_t controller, int make_os_aware, api_id_list* units, api_id_list* drives) {
    return api_rescan_controller(controller, make_os_aware, units, drives);
}
int logged_create_unit(const api_id_list* drives, int type, int stripe, int make_os_aware, uint64_t* unit) {
    return api_create_unit(drives, type, stripe, make_os_aware, unit);
}
// per_subunit comes before make_os_aware, which matches the api_create_unit_subunits parameter
// order.
int logged_create_unit_subunits(const api_id_list* drives, int type, int stripe, int per_subunit, int make_os_aware, uint64_t* unit) {
    return api_create_unit_subunits(drives, type, stripe, per_subunit, make_os_aware, unit);
}
int logged_delete_unit(uint64_t unit, int make_os_aware) {
    return api_delete_unit(unit, make_os_aware);
}
int logged_remove_unit(uint64_t unit, int make_os_aware) {
    return api_remove_unit(unit, make_os_aware);
}
int logged_export_unit(uint64_t unit, int make_os_aware) {
    return api_export_unit(unit, make_os_aware);
}
int logged_rebuild_unit(uint64_t unit, const api_id_list* drives, int ignore_ecc) {
    return api_rebuild_unit(unit, drives, ignore_ecc);
}
int logged_start_verify(uint64_t unit) {
    return api_start_verify(unit);
}
// Here per_subunit is the last argument, which matches api_migrate_unit rather than the create
// forms.
int logged_migrate_unit(uint64_t unit, const api_id_list* drives, int type, int stripe, int make_os_aware, uint32_t per_subunit) {
    return api_migrate_unit(unit, drives, type, stripe, make_os_aware, per_subunit);
}
int logged_split_mirror(uint64_t unit, int make_os_aware, api_id_list* units) {
    return api_split_mirror(unit, make_os_aware, units);
}
int logged_enable_write_cache(uint64_t unit) {
    return api_enable_write_cache(unit);
}
int logged_disable_write_cache(uint64_t unit) {
    return api_disable_write_cache(unit);
}
int logged_enable_intelligent_read_cache(uint64_t unit) {
    return api_enable_intelligent_read_cache(unit);
}
int logged_enable_basic_read_cache(uint64_t unit) {
    return api_enable_basic_read_cache(unit);
}
int logged_disable_read_cache(uint64_t unit) {
    return api_disable_read_cache(unit);
}
// *drive is written only if api_add_drive writes it.
int logged_add_drive(uint64_t port, uint64_t* drive) {
    return api_add_drive(port, drive);
}
