// Controller policies and settings: each one parameter of the controller's
// settings table or policy table, with its checks.
#include "library/api.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

// These thin wrappers address the newer series. The table is chosen per setting: most use the
// settings table, and LBA reordering uses the policy table.
template <typename T>
int get(uint64_t id, uint16_t table, uint16_t param, size_t size, T* out) {
    return getNumberAs(id, kNewer, table, param, size, out);
}

int set(uint64_t id, uint16_t table, uint16_t param, size_t size, uint64_t value) {
    return setNumber(id, kNewer, table, param, size, value);
}

// This is a decimal gigabyte, 10^9 bytes.
constexpr uint64_t kGigabyte = 1000000000ull;

}  // namespace

int api_get_spinups_allowed(uint64_t id, uint32_t* count) { return get(id, kSettingsTable, kSettingsSpinups, 1, count); }
// The upper bound is the controller's port count, read first. With 8 ports, values 1 to 8 are
// accepted. If that read fails, the call returns -1 and nothing is written.
int api_set_spinups_allowed(uint64_t id, uint32_t count) {
    uint32_t ports = 0;
    if (get(id, kSettingsTable, kSettingsPortCount, 1, &ports) != 0) return -1;
    if (count < 1 || count > ports) return last_error::refuse(ApiError::BadSpinups);
    return set(id, kSettingsTable, kSettingsSpinups, 1, count);
}

int api_get_stagger_time(uint64_t id, uint32_t* seconds) { return get(id, kSettingsTable, kSettingsStagger, 1, seconds); }
// Accepted values run from 0 to 60 seconds.
int api_set_stagger_time(uint64_t id, uint32_t seconds) {
    if (seconds > 60) return last_error::refuse(ApiError::BadStaggerTime);
    return set(id, kSettingsTable, kSettingsStagger, 1, seconds);
}

int api_get_auto_rebuild_policy(uint64_t id, uint32_t* policy) { return get(id, kSettingsTable, kSettingsAutoRebuild, 1, policy); }
int api_set_auto_rebuild_policy(uint64_t id, uint32_t policy) { return set(id, kSettingsTable, kSettingsAutoRebuild, 1, policy); }

int api_get_multi_lun_policy(uint64_t id, uint32_t* on) { return get(id, kSettingsTable, kSettingsMultiLun, 1, on); }
// Each on/off pair writes 1 to enable and 0 to disable.
int api_enable_multi_lun(uint64_t id) { return set(id, kSettingsTable, kSettingsMultiLun, 1, 1); }
int api_disable_multi_lun(uint64_t id) { return set(id, kSettingsTable, kSettingsMultiLun, 1, 0); }

int api_get_lun_size(uint64_t id, uint64_t* size) { return get(id, kSettingsTable, kSettingsLunSize, 8, size); }
// The 8-byte size is passed through without any check.
int api_set_lun_size(uint64_t id, uint64_t size) { return set(id, kSettingsTable, kSettingsLunSize, 8, size); }

int api_get_lba_reordering(uint64_t id, uint32_t* on) { return get(id, kPoliciesTable, kPoliciesLbaReordering, 1, on); }
int api_enable_lba_reordering(uint64_t id) { return set(id, kPoliciesTable, kPoliciesLbaReordering, 1, 1); }
int api_disable_lba_reordering(uint64_t id) { return set(id, kPoliciesTable, kPoliciesLbaReordering, 1, 0); }

int api_get_jbod_export_policy(uint64_t id, uint32_t* on) { return get(id, kSettingsTable, kSettingsJbodExport, 1, on); }
int api_enable_jbod_export(uint64_t id) { return set(id, kSettingsTable, kSettingsJbodExport, 1, 1); }
int api_disable_jbod_export(uint64_t id) { return set(id, kSettingsTable, kSettingsJbodExport, 1, 0); }

int api_get_degrade_cache_policy(uint64_t id, uint32_t* policy) { return get(id, kSettingsTable, kSettingsCacheOnDegrade, 1, policy); }
// Here 1 means the cache is turned off on degrade, and 0 means it follows the normal setting.
int api_set_degrade_cache_off(uint64_t id) { return set(id, kSettingsTable, kSettingsCacheOnDegrade, 1, 1); }
int api_set_degrade_cache_follow(uint64_t id) { return set(id, kSettingsTable, kSettingsCacheOnDegrade, 1, 0); }

int api_get_av_mode_policy(uint64_t id, uint32_t* on) { return get(id, kSettingsTable, kSettingsAvMode, 1, on); }
int api_enable_av_mode(uint64_t id) { return set(id, kSettingsTable, kSettingsAvMode, 1, 1); }
int api_disable_av_mode(uint64_t id) { return set(id, kSettingsTable, kSettingsAvMode, 1, 0); }

int api_get_ignore_fua_policy(uint64_t id, uint32_t* on) { return get(id, kSettingsTable, kSettingsIgnoreFua, 1, on); }
int api_enable_ignore_fua(uint64_t id) { return set(id, kSettingsTable, kSettingsIgnoreFua, 1, 1); }
int api_disable_ignore_fua(uint64_t id) { return set(id, kSettingsTable, kSettingsIgnoreFua, 1, 0); }

int api_get_force_drive_cache_policy(uint64_t id, uint32_t* on) { return get(id, kSettingsTable, kSettingsForceDriveCache, 1, on); }
int api_enable_force_drive_cache(uint64_t id) { return set(id, kSettingsTable, kSettingsForceDriveCache, 1, 1); }
int api_disable_force_drive_cache(uint64_t id) { return set(id, kSettingsTable, kSettingsForceDriveCache, 1, 0); }

int api_get_coercion_factor(uint64_t id, uint32_t* factor) {
    uint64_t bytes = 0;
    // The setting is stored in bytes and reported in whole decimal gigabytes, rounded down:
    // 1,500,000,000 bytes reads as 1.
    if (get(id, kSettingsTable, kSettingsCoercion, 8, &bytes) != 0) return -1;
    if (factor) *factor = static_cast<uint32_t>(bytes / kGigabyte);
    return 0;
}
int api_set_coercion_factor(uint64_t id, uint32_t factor) {
    if (factor < 1 || factor > 100) return last_error::refuse(ApiError::BadArgument);
    // Factors 1 to 100 are accepted. The product is computed in 64 bits because kGigabyte is
    // 64-bit, so 5 writes 5,000,000,000.
    return set(id, kSettingsTable, kSettingsCoercion, 8, factor * kGigabyte);
}

int api_get_mode_page_control(uint64_t id, uint32_t* value) { return get(id, kSettingsTable, kSettingsModePageControl, 1, value); }
int api_set_mode_page_control(uint64_t id, uint32_t value) { return set(id, kSettingsTable, kSettingsModePageControl, 1, value); }

// A selector other than 1 is recorded as a wrong argument, and the second
// auto export setting is used all the same.
int api_get_auto_export(uint64_t id, uint32_t selector, uint32_t* value) {
    if (selector != 1) last_error::refuse(ApiError::BadArgument);
    return get(id, kSettingsTable, selector == 1 ? kSettingsAutoExport : kSettingsAutoExportOther, 1, value);
}
int api_set_auto_export(uint64_t id, uint32_t selector, uint32_t value) {
    if (selector != 1) last_error::refuse(ApiError::BadArgument);
    return set(id, kSettingsTable, selector == 1 ? kSettingsAutoExport : kSettingsAutoExportOther, 1, value);
}

// The timer is a 2-byte value. 0xFFFF is what disabling writes.
int api_get_force_halt_timer(uint64_t id, uint32_t* seconds) { return get(id, kSettingsTable, kSettingsForceHaltTimer, 2, seconds); }
// 0xFFFF is recorded as a wrong argument and written all the same.
int api_set_force_halt_timer(uint64_t id, uint32_t seconds) {
    if (seconds == 0xFFFF) last_error::refuse(ApiError::BadArgument);
    return set(id, kSettingsTable, kSettingsForceHaltTimer, 2, seconds);
}
int api_disable_force_halt_timer(uint64_t id) { return set(id, kSettingsTable, kSettingsForceHaltTimer, 2, 0xFFFF); }

int api_get_force_peer_read(uint64_t id, uint32_t* on) { return get(id, kSettingsTable, kSettingsForcePeerRead, 1, on); }
int api_enable_force_peer_read(uint64_t id) { return set(id, kSettingsTable, kSettingsForcePeerRead, 1, 1); }
int api_disable_force_peer_read(uint64_t id) { return set(id, kSettingsTable, kSettingsForcePeerRead, 1, 0); }

// The PCI reset policy is a 2-byte value, passed through unchanged.
int api_get_pci_reset_policy(uint64_t id, uint32_t* policy) { return get(id, kSettingsTable, kSettingsPciReset, 2, policy); }
int api_set_pci_reset_policy(uint64_t id, uint32_t policy) { return set(id, kSettingsTable, kSettingsPciReset, 2, policy); }

// Only reads of the link limits are offered. Each limit is a 1-byte value.
int api_get_sata_link_limit(uint64_t id, uint32_t* limit) { return get(id, kSettingsTable, kSettingsSataLinkLimit, 1, limit); }
int api_get_sas_link_limit(uint64_t id, uint32_t* limit) { return get(id, kSettingsTable, kSettingsSasLinkLimit, 1, limit); }
