// A unit's write and read caches: flag bytes of the unit's table, changed
// under the controller's configuration lock, and the write-cache setting
// of the unit's disk on the system's side.
#include "library/api_config.h"
#include "library/drive_checks.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/os_notify.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "platform/unit_descriptor.h"

namespace {

// The bits of the unit table's cache parameters.
constexpr uint8_t kReadCacheOff = 0x01;
constexpr uint8_t kWriteCacheOn = 0x04;
constexpr uint8_t kBasicReadCache = 0x20;

uint16_t tableOf(uint64_t unit) {
    return unitTableOf(ids::byteOf(unit, 4));
}

int changeBits(Device& device, bool oldest, uint16_t table, uint16_t param, uint8_t bits, bool set) {
    uint8_t value = 0;
    if (readParameter(device, oldest, table, param, 1, &value, 1) != 0) return -1;
    value = set ? static_cast<uint8_t>(value | bits) : static_cast<uint8_t>(value & ~bits);
    return writeParameter(device, oldest, table, param, 1, &value);
}

int writeCache(uint64_t unit, bool on) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    uint8_t number = ids::byteOf(unit, 4);
    return withController(unit, kAllFamilies, [&](Device& device, Family family) {
        uint16_t table = tableOf(unit);
        int result = family.isAlto() ? changeBits(device, true, table, kUnitOldCacheFlags, 0x01, on)
                                 : underConfigurationLock(device, [&] {
                                       return changeBits(device, false, table, kUnitCacheFlags, kWriteCacheOn, on);
                                   });
        if (result != 0) return -1;
        // The disk of a JBOD keeps its own setting; other units' disks
        // follow the unit.
        int type = -1;
        if (unitTopType(device, family, number, type) != 0) return -1;
        bool jbod = type == kTypeJbod;
        int mode = on ? (jbod ? kNotifyJbodCacheOn : kNotifyCacheEnabled) : (jbod ? kNotifyJbodCacheOff : kNotifyCacheDisabled);
        return notifyOs(device, ids::controllerOf(unit), number, mode);
    });
}

// The read cache: its off bit in the cache flags, then the basic bit of
// the read cache mode.
int readCache(uint64_t unit, bool off, bool basic) {
    if (ids::byteOf(unit, 0) != ids::kUnit) return last_error::refuse(ApiError::BadUnitId);
    return withController(unit, kNewer, [&](Device& device, Family) {
        uint16_t table = tableOf(unit);
        return underConfigurationLock(device, [&] {
            if (changeBits(device, false, table, kUnitCacheFlags, kReadCacheOff, off) != 0) return -1;
            return changeBits(device, false, table, kUnitReadCacheMode, kBasicReadCache, basic);
        });
    });
}

}  // namespace

int api_enable_write_cache(uint64_t unit) { return writeCache(unit, true); }
int api_disable_write_cache(uint64_t unit) { return writeCache(unit, false); }
int api_enable_basic_read_cache(uint64_t unit) { return readCache(unit, false, true); }
int api_enable_intelligent_read_cache(uint64_t unit) { return readCache(unit, false, false); }
int api_disable_read_cache(uint64_t unit) { return readCache(unit, true, true); }
