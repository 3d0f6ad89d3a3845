// The battery backup unit: its status word and the values that need a BBU,
// or a BBU with a battery, to be there.
#include "library/api.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

// Masks for bits 31, 30 and 3 of the status word. require tests the first two, and the getters
// below test all three.
constexpr uint32_t kBbuPresent = 1u << 31, kBatteryPresent = 1u << 30, kReady = 1u << 3;

// The status word; a disabled BBU fails, an unreadable word reads as 0.
int statusWord(uint64_t id, uint32_t& word) {
    // A failed read of the enabled flag returns -1 with whatever error getNumber recorded. Every
    // early return leaves word unassigned, so callers start it at 0.
    uint64_t enabled = 0;
    if (getNumber(id, kNewer, kBbuTable, kBbuEnabled, 1, enabled) != 0) return -1;
    if (enabled == 0) return last_error::refuse(ApiError::BbuDisabled);
    uint64_t value = 0;
    // A failed read of the status word is not an error here. The word becomes 0, so require then
    // refuses with NoBbu instead of passing on the read failure.
    word = getNumber(id, kNewer, kBbuTable, kBbuStatusWord, 4, value) == 0 ? static_cast<uint32_t>(value) : 0;
    return 0;
}

// Checks that the BBU (and, when asked, its battery) is there.
int require(uint64_t id, bool battery, uint32_t& word) {
    // The enabled check in statusWord comes first, so a disabled BBU reports BbuDisabled even when
    // it is absent.
    if (statusWord(id, word) != 0) return -1;
    if (!(word & kBbuPresent)) return last_error::refuse(ApiError::NoBbu);
    // The battery bit is only checked when the caller asks for it; with battery false a BBU
    // without a battery passes.
    if (battery && !(word & kBatteryPresent)) return last_error::refuse(ApiError::NoBattery);
    return 0;
}

template <typename T>
int value(uint64_t id, bool battery, uint16_t param, size_t size, T* out) {
    uint32_t word = 0;
    // The status word only gates the read. The value is fetched only after every presence check
    // passes, and out is written only by getNumberAs.
    if (require(id, battery, word) != 0) return -1;
    return getNumberAs(id, kNewer, kBbuTable, param, size, out);
}

template <size_t N>
int text(uint64_t id, bool battery, uint16_t param, size_t size, char (&out)[N]) {
    uint32_t word = 0;
    // The buffer is cleared before the checks, so every refusal leaves an empty string. The device
    // field (size bytes) is read into the N-byte buffer.
    for (char& c : out) c = '\0';
    if (require(id, battery, word) != 0) return -1;
    return getParameterText(id, kNewer, kBbuTable, param, size, out, N, false);
}

// A 3-bit status field; above 4 it means nothing known.
int field(uint64_t id, int shift, int* status) {
    uint32_t word = 0;
    if (require(id, true, word) != 0) return -1;
    // Takes three bits starting at shift. For example, word 0x50 with shift 4 gives 5, which is
    // reported as -1; word 0x200 with shift 8 gives 2.
    int v = static_cast<int>((word >> shift) & 7);
    if (status) *status = v > 4 ? -1 : v;
    return 0;
}

}  // namespace

int api_get_bbu_status_word(uint64_t id, uint32_t* word) {
    uint32_t w = 0;
    if (statusWord(id, w) != 0) return -1;
    if (word) *word = w;
    return 0;
}

int api_get_bbu_present(uint64_t id, uint32_t* present) {
    uint32_t w = 0;
    if (statusWord(id, w) != 0) return -1;
    if (present) *present = (w & kBbuPresent) ? 1 : 0;
    return 0;
}

int api_get_bbu_battery_present(uint64_t id, uint32_t* present) {
    uint32_t w = 0;
    if (require(id, false, w) != 0) return -1;
    if (present) *present = (w & kBatteryPresent) ? 1 : 0;
    return 0;
}

int api_get_bbu_ready(uint64_t id, uint32_t* ready) {
    uint32_t w = 0;
    if (require(id, false, w) != 0) return -1;
    // The masked bit is stored as it is, so ready is 0 or 8 rather than 0 or 1.
    if (ready) *ready = w & kReady;
    return 0;
}

// Voltage status is bits 4 to 6 and temperature status is bits 8 to 10. field requires the battery
// for both.
int api_get_bbu_voltage_status(uint64_t id, int* status) { return field(id, 4, status); }
int api_get_bbu_temperature_status(uint64_t id, int* status) { return field(id, 8, status); }

int api_get_bbu_status(uint64_t id, int* state) {
    int v = 0;
    if (value(id, false, kBbuState, 1, &v) != 0) return -1;
    // A state outside 0 to 9 is reported as -1, while the call still returns 0.
    if (state) *state = v >= 0 && v <= 9 ? v : -1;
    return 0;
}

int api_get_bbu_enabled(uint64_t id, uint32_t* enabled) {
    uint64_t v = 0;
    // Reads the flag directly without statusWord, so it still answers while the BBU is disabled,
    // when the other getters refuse.
    if (getNumber(id, kNewer, kBbuTable, kBbuEnabled, 1, v) != 0) return -1;
    if (enabled) *enabled = static_cast<uint32_t>(v);
    return 0;
}
// Writing 0 here makes every getter that goes through statusWord refuse with BbuDisabled until the
// flag is set to 1 again.
int api_enable_bbu(uint64_t id) { return setNumber(id, kNewer, kBbuTable, kBbuEnabled, 1, 1); }
int api_disable_bbu(uint64_t id) { return setNumber(id, kNewer, kBbuTable, kBbuEnabled, 1, 0); }

// Temperature and capacity need the battery bit as well; the PCB revision needs only the BBU.
int api_get_bbu_temperature(uint64_t id, int* celsius) { return value(id, true, kBbuTemperature, 1, celsius); }
int api_get_bbu_backup_capacity(uint64_t id, uint32_t* hours) { return value(id, true, kBbuCapacity, 1, hours); }
int api_get_bbu_pcb_revision(uint64_t id, uint32_t* revision) { return value(id, false, kBbuPcb, 1, revision); }
// Each text getter reads a fixed-width field (20, 16 or 12 bytes) into its 32-char array. Only the
// two dates require the battery.
int api_get_bbu_serial_number(uint64_t id, char (&serial)[32]) { return text(id, false, kBbuSerial, 20, serial); }
int api_get_bbu_firmware_version(uint64_t id, char (&v)[32]) { return text(id, false, kBbuFirmware, 16, v); }
int api_get_bbu_bootloader_version(uint64_t id, char (&v)[32]) { return text(id, false, kBbuBootLoader, 16, v); }
int api_get_bbu_battery_pack(uint64_t id, char (&pack)[32]) { return text(id, false, kBbuBatteryPack, 16, pack); }
int api_get_bbu_install_date(uint64_t id, char (&date)[32]) { return text(id, true, kBbuInstalled, 12, date); }
int api_get_bbu_last_test_date(uint64_t id, char (&date)[32]) { return text(id, true, kBbuLastTest, 12, date); }
