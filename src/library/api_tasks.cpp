// Background task rates and modes, self-test settings and the seven
// schedule slots.
#include "library/api.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {


// One rate step of the oldest series, as its two table bytes. getRate reads back only the high
// byte and finds the step by it, so the high values are kept distinct.
struct OldRate {
    uint8_t low, high;
};
// The oldest series keeps one rate for rebuilds and verifies, as a pair.
const OldRate kOldRates[5] = {{3, 15}, {8, 17}, {16, 25}, {25, 35}, {40, 40}};


// The mode that goes with a stored rate value: the faster rates (stored
// 170 or less) run as mode 1, the slower as mode 2.
uint64_t modeFor(uint64_t stored) {
    // Rates 1 to 5 store 220, 170, 120, 70 and 20. So only rate 1 (220) runs as mode 2, and rates
    // 2 to 5 run as mode 1.
    return stored <= 170 ? 1 : 2;
}

// Steps outside 1 to 5 are refused before any device is touched. On the oldest series, rateParam
// and modeParam go unused, and the one shared pair is written for both the rebuild and the verify
// calls.
int setRate(uint64_t id, int rate, uint16_t rateParam, uint16_t modeParam) {
    if (rate < 1 || rate > 5) return last_error::refuse(ApiError::BadTaskRate);
    return withController(id, kAllFamilies, [&](Device& device, Family family) {
        if (family.isAlto()) {
            const OldRate& pair = kOldRates[rate - 1];
            if (writeParameter(device, true, kOldRatesTable, kOldRateLow, 1, &pair.low) != 0) return -1;
            return writeParameter(device, true, kOldRatesTable, kOldRateHigh, 1, &pair.high);
        }
        // Rate 1 stores 220, rate 3 stores 120 and rate 5 stores 20, so every step fits the
        // one-byte parameter.
        uint8_t stored = static_cast<uint8_t>(270 - 50 * rate);
        if (writeParameter(device, false, kTasksTable, rateParam, 1, &stored) != 0) return -1;
        uint32_t level = 0;
        if (readParameter(device, false, kInfoTable, kInfoFeatureLevel, 4, &level, sizeof level) != 0) return -1;
        // Below feature level 37 only the rate byte changes, and any mode parameter is left as it
        // was.
        if (level < 37) return 0;
        uint8_t mode = 0;
        if (readParameter(device, false, kTasksTable, modeParam, 1, &mode, 1) != 0) return -1;
        // A mode other than 1 or 2, such as the 0 that setMode writes, is left alone. A rate
        // change therefore never turns a zeroed mode back on.
        if (mode != 1 && mode != 2) return 0;
        uint8_t wanted = static_cast<uint8_t>(modeFor(stored));
        // The mode is written only when the new rate calls for the other mode.
        return wanted == mode ? 0 : writeParameter(device, false, kTasksTable, modeParam, 1, &wanted);
    });
}

int getRate(uint64_t id, uint16_t rateParam, int* rate) {
    return withController(id, kAllFamilies, [&](Device& device, Family family) {
        uint8_t stored = 0;
        if (family.isAlto()) {
            // Only the high byte is compared. With no matching pair, the output is -1 while the
            // call still returns 0.
            if (readParameter(device, true, kOldRatesTable, kOldRateHigh, 1, &stored, 1) != 0) return -1;
            int found = -1;
            for (int r = 0; r < 5; ++r)
                if (kOldRates[r].high == stored) found = r + 1;
            if (rate) *rate = found;
            return 0;
        }
        if (readParameter(device, false, kTasksTable, rateParam, 1, &stored, 1) != 0) return -1;
        // This reverses the store: 220 gives 1 and 120 gives 3. Integer division rounds a value
        // between steps down, so 200 gives 1 and anything above 220 gives 0.
        if (rate) *rate = (270 - stored) / 50;
        return 0;
    });
}

// The caller's mode counts only as zero or nonzero. Zero writes 0, and a nonzero mode writes 1 or
// 2 as chosen by the rate stored now. Setting a rate later can change that choice through setRate.
int setMode(uint64_t id, int mode, uint16_t rateParam, uint16_t modeParam) {
    return withController(id, kNewer, [&](Device& device, Family) {
        uint8_t value = 0;
        if (mode != 0) {
            uint8_t stored = 0;
            if (readParameter(device, false, kTasksTable, rateParam, 1, &stored, 1) != 0) return -1;
            value = static_cast<uint8_t>(modeFor(stored));
        }
        return writeParameter(device, false, kTasksTable, modeParam, 1, &value);
    });
}

int getMode(uint64_t id, uint16_t modeParam, int* mode) {
    uint64_t stored = 0;
    if (getNumber(id, kNewer, kTasksTable, modeParam, 1, stored) != 0) return -1;
    // Any nonzero stored mode, whether 1 or 2, is reported as 1.
    if (mode) *mode = stored != 0;
    return 0;
}

// Both helpers reach only the newer families. They read or write the tasks table with the byte
// width the caller gives.
template <typename T>
int get(uint64_t id, TasksParam param, size_t size, T* out) {
    return getNumberAs(id, kNewer, kTasksTable, param, size, out);
}

int set(uint64_t id, TasksParam param, size_t size, uint64_t value) {
    return setNumber(id, kNewer, kTasksTable, param, size, value);
}

}  // namespace

int api_get_rebuild_rate(uint64_t id, int* rate) { return getRate(id, kTasksRebuildRate, rate); }
int api_set_rebuild_rate(uint64_t id, int rate) { return setRate(id, rate, kTasksRebuildRate, kTasksRebuildMode); }
int api_get_verify_rate(uint64_t id, int* rate) { return getRate(id, kTasksVerifyRate, rate); }
int api_set_verify_rate(uint64_t id, int rate) { return setRate(id, rate, kTasksVerifyRate, kTasksVerifyMode); }
int api_get_rebuild_mode(uint64_t id, int* mode) { return getMode(id, kTasksRebuildMode, mode); }
int api_set_rebuild_mode(uint64_t id, int mode) { return setMode(id, mode, kTasksRebuildRate, kTasksRebuildMode); }
int api_get_verify_mode(uint64_t id, int* mode) { return getMode(id, kTasksVerifyMode, mode); }
int api_set_verify_mode(uint64_t id, int mode) { return setMode(id, mode, kTasksVerifyRate, kTasksVerifyMode); }

int api_get_selftest_flags(uint64_t id, uint32_t* flags) { return get(id, kTasksSelftestFlags, 2, flags); }
int api_set_selftest_flags(uint64_t id, uint32_t flags) { return set(id, kTasksSelftestFlags, 2, flags); }
int api_get_basic_verify_start(uint64_t id, uint32_t* start) { return get(id, kTasksBasicVerifyStart, 2, start); }
int api_set_basic_verify_start(uint64_t id, uint32_t start) { return set(id, kTasksBasicVerifyStart, 2, start); }

int api_get_rebuild_schedule_enabled(uint64_t id, uint32_t* on) { return get(id, kTasksRebuildSchedule, 1, on); }
int api_enable_rebuild_schedule(uint64_t id) { return set(id, kTasksRebuildSchedule, 1, 1); }
int api_disable_rebuild_schedule(uint64_t id) { return set(id, kTasksRebuildSchedule, 1, 0); }
int api_get_verify_schedule_enabled(uint64_t id, uint32_t* on) { return get(id, kTasksVerifySchedule, 1, on); }
int api_enable_verify_schedule(uint64_t id) { return set(id, kTasksVerifySchedule, 1, 1); }
int api_disable_verify_schedule(uint64_t id) { return set(id, kTasksVerifySchedule, 1, 0); }

// Each slot holds a 2-byte self-test start and two 4-byte rebuild and verify parameters. Each of
// these is read as two 16-bit halves, taken as start and duration.
int api_get_task_schedule(uint64_t id, api_task_schedule* schedule) {
    api_task_schedule read{};
    int result = withController(id, kNewer, [&](Device& device, Family) {
        for (uint32_t slot = 0; slot < kSlotTableCount; ++slot) {
            api_task_slot& s = read.slots[slot];
            uint16_t pair[2] = {};
            if (readParameter(device, false, slotTable(slot), kSlotSelftest, 2, &s.selftest_start, 2) != 0)
                return -1;
            if (readParameter(device, false, slotTable(slot), kSlotRebuild, 4, pair, sizeof pair) != 0) return -1;
            s.rebuild_start = pair[0];
            s.rebuild_duration = pair[1];
            if (readParameter(device, false, slotTable(slot), kSlotVerify, 4, pair, sizeof pair) != 0) return -1;
            s.verify_start = pair[0];
            s.verify_duration = pair[1];
        }
        return 0;
    });
    // The results land in a local copy first, so the caller's schedule is written only when every
    // read of every slot succeeded.
    if (result == 0 && schedule) *schedule = read;
    return result;
}

int api_set_rebuild_task(uint64_t id, uint32_t slot, uint32_t start, uint32_t duration) {
    // The start fills the low 16 bits and the duration the high 16, and any higher bits are
    // dropped. For example, start 0x0100 with duration 0x0030 gives 0x00300100.
    return setNumber(id, kNewer, slotTable(slot), kSlotRebuild, 4, (start & 0xFFFF) | (duration & 0xFFFF) << 16);
}
int api_set_verify_task(uint64_t id, uint32_t slot, uint32_t start, uint32_t duration) {
    return setNumber(id, kNewer, slotTable(slot), kSlotVerify, 4, (start & 0xFFFF) | (duration & 0xFFFF) << 16);
}
int api_set_selftest_task(uint64_t id, uint32_t slot, uint32_t start) {
    // The self-test entry is 2 bytes and holds a start with no duration.
    return setNumber(id, kNewer, slotTable(slot), kSlotSelftest, 2, start);
}
