// Unit policies kept in the unit's own parameter table.
#include <cstring>

#include "library/api.h"
#include "library/device_text.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

// The name parameter: a 21-byte field of which the firmware keeps 20.
constexpr size_t kNameField = 21;
// The firmware keeps 20 of the 21 bytes. api_get_unit_name hands only the first 20 on, and
// api_set_unit_name copies at most 20, so the 21st byte stays zero.
constexpr size_t kNameKept = 20;

// Looks up the unit's own table and reads a `size`-byte number from it for the kNewer families,
// narrowed to 32 bits. With a null `out` the read still happens and only its result code is
// returned.
int get(uint64_t unit, uint16_t param, size_t size, uint32_t* out) {
    uint16_t table = 0;
    if (!unitTable(unit, table)) return -1;
    uint64_t value = 0;
    if (getNumber(unit, kNewer, table, param, size, value) != 0) return -1;
    if (out) *out = static_cast<uint32_t>(value);
    return 0;
}

// Writes `value` as a `size`-byte number into the unit's table and returns setNumber's result
// unchanged.
int set(uint64_t unit, uint16_t param, size_t size, uint64_t value) {
    uint16_t table = 0;
    if (!unitTable(unit, table)) return -1;
    return setNumber(unit, kNewer, table, param, size, value);
}

}  // namespace

// Each on/off policy is one byte of the unit table: enable writes 1, disable writes 0, and get
// returns whatever byte is stored.
int api_get_auto_verify(uint64_t unit, uint32_t* on) { return get(unit, kUnitAutoVerify, 1, on); }
int api_enable_auto_verify(uint64_t unit) { return set(unit, kUnitAutoVerify, 1, 1); }
int api_disable_auto_verify(uint64_t unit) { return set(unit, kUnitAutoVerify, 1, 0); }

int api_get_ignore_ecc(uint64_t unit, uint32_t* on) { return get(unit, kUnitIgnoreEcc, 1, on); }
int api_continue_on_ecc(uint64_t unit) { return set(unit, kUnitIgnoreEcc, 1, 1); }
int api_halt_on_ecc(uint64_t unit) { return set(unit, kUnitIgnoreEcc, 1, 0); }

int api_get_unit_queuing(uint64_t unit, uint32_t* on) { return get(unit, kUnitQueuing, 1, on); }
int api_enable_unit_queuing(uint64_t unit) { return set(unit, kUnitQueuing, 1, 1); }
int api_disable_unit_queuing(uint64_t unit) { return set(unit, kUnitQueuing, 1, 0); }

// Policy values are passed to setNumber as they stand, with no range check here.
int api_get_durasafe_policy(uint64_t unit, uint32_t* policy) { return get(unit, kUnitDurasafe, 1, policy); }
int api_set_durasafe_policy(uint64_t unit, uint32_t policy) { return set(unit, kUnitDurasafe, 1, policy); }
int api_get_resync_policy(uint64_t unit, uint32_t* policy) { return get(unit, kUnitQuickResync, 1, policy); }
int api_set_resync_policy(uint64_t unit, uint32_t policy) { return set(unit, kUnitQuickResync, 1, policy); }
int api_get_write_dpo_policy(uint64_t unit, uint32_t* policy) { return get(unit, kUnitWriteDpo, 1, policy); }
int api_set_write_dpo_policy(uint64_t unit, uint32_t policy) { return set(unit, kUnitWriteDpo, 1, policy); }

int api_get_unit_name(uint64_t unit, char (&name)[32]) {
    // The output is cleared before anything can fail, so every failure path leaves an empty
    // string.
    std::memset(name, 0, sizeof name);
    uint16_t table = 0;
    if (!unitTable(unit, table)) return -1;
    // One byte more than the field and zero-filled, so the raw bytes stay terminated whatever the
    // firmware returns.
    char raw[kNameField + 1] = {};
    if (getParameter(unit, kNewer, table, kUnitName, kNameField, raw, kNameField) != 0) return -1;
    // Only the 20 kept bytes are converted into the 32-byte output.
    putDeviceText(std::string_view(raw, kNameKept), name, sizeof name);
    return 0;
}

int api_set_unit_name(uint64_t unit, const char* name) {
    uint16_t table = 0;
    if (!unitTable(unit, table)) return -1;
    // A zero-filled 21-byte field: strncpy copies at most 20 characters, so a 25-character name is
    // stored as its first 20 with byte 21 zero. A null name stores an empty one.
    char value[kNameField] = {};
    std::strncpy(value, name ? name : "", kNameKept);
    return setParameter(unit, kNewer, table, kUnitName, kNameField, value);
}
