// The lab firmware's parameter tables: where each parameter lives and how
// a get or set command reads or changes it.
#include "platform/sim/lab_params.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/sim/lab_drive_perf.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_param_values.h"
#include "platform/sim/lab_statistics.h"
#include "platform/sim/lab_units.h"

namespace lab {

using namespace values;

namespace {

constexpr Scope C = Scope::Controller, P = Scope::Port, S = Scope::PortStats, U = Scope::Unit,
                Y = Scope::Phy, L = Scope::Slot;
constexpr bool RO = false, RW = true;

// The tables. Settings that no fixed field holds live in the object's
// "settings"; their defaults are what a controller ships with.
const Param kParams[] = {
    // table  param size scope field                      default      writable text  object read, write
    {0x8001, 2, 1, C, nullptr, 0, RO, false, false, phyCountOf},
    {0x8002, 2, 2, C, nullptr, 0, RO, false, false, driveCountOf},
    {0x8002, 3, 128, C, nullptr, 0, RO, false, false, driveStatusMap},
    {0x8003, 3, 32, C, nullptr, 0, RO, false, false, unitMap},
    {0x8008, 2, 1, C, "settings.enclosure_type", 0, RO, false, false, enclosureTypeOf},
    {0x8008, 4, 32, C, nullptr, 0, RO, false, false, probingModesOf},
    {0x8009, 2, 2, C, nullptr, 0, RO, false, false, portsOf},
    {0x8009, 3, 512, C, nullptr, 0, RO, false, false, pendingIoOf},
    {0x8009, 4, 1, C, "settings.perf_monitor", 0, RW, false, false},
    {0x8009, 5, 28, C, nullptr, 0, RO, false, false, monitorConfig},
    {0x800A, 5, 1, C, "settings.lba_reordering", 1, RW, false, false},
    {0x8080, 2, 1, Y, "link_supported", 3, RO, false, false},
    {0x8080, 3, 1, Y, nullptr, 0, RO, false, false, phyLinkSpeed},
    {0x8080, 4, 1, Y, "link_limit", 0, RW, false, false},
    {0x8080, 5, 1, Y, nullptr, 0, RO, false, false, phyDeviceType},
    {0x8080, 6, 8, Y, nullptr, 0, RO, false, false, phySasAddress},
    {0x8100, 2, 0, S, nullptr, 0, RO, false, true, recentCommandsOf},
    {0x8100, 3, 168, S, nullptr, 0, RW, false, true, averageBlock, clearAverageBlock},
    {0x8100, 4, 168, S, nullptr, 0, RW, false, true, averageBlockOnDrive},
    {0x8100, 5, 0, S, nullptr, 0, RW, false, true, longCommandRecords, clearLongCommandRecords},
    {0x8100, 6, 0, S, nullptr, 0, RW, false, true, longCommandRecordsOnDrive},
    {0x8100, 7, 4, S, nullptr, 0, RW, false, true, counterOf<0>, setCounterOf<0>},
    {0x8100, 8, 4, S, nullptr, 0, RW, false, true, counterOf<1>, setCounterOf<1>},
    {0x8100, 9, 4, S, nullptr, 0, RW, false, true, counterOf<2>, setCounterOf<2>},
    {0x8100, 10, 4, S, nullptr, 0, RW, false, true, counterOf<3>, setCounterOf<3>},
    {0x8100, 11, 4, S, nullptr, 0, RW, false, true, counterOf<4>, setCounterOf<4>},
    {0x8100, 12, 4, S, nullptr, 0, RW, false, true, counterOf<5>, setCounterOf<5>},
    {0x8100, 13, 4, S, nullptr, 0, RW, false, true, counterOf<6>, setCounterOf<6>},
    {0x8200, 2, 4, P, nullptr, 0, RO, false, true, driveSize32},
    {0x8200, 3, 40, P, "model", 0, RO, true, true},
    {0x8200, 4, 20, P, "serial", 0, RO, true, true},
    {0x8200, 11, 1, P, nullptr, 0, RO, false, true, owningUnit},
    {0x8200, 12, 1, P, nullptr, 0, RO, false, true, inUseFlags},
    {0x8200, 14, 8, P, "firmware", 0, RO, true, true},
    {0x8200, 15, 1, P, "ncq_supported", 1, RO, false, true},
    {0x8200, 16, 1, P, "ncq_enabled", 1, RO, false, true},
    {0x8200, 17, 1, P, "link_supported", 3, RO, false, true},
    {0x8200, 18, 1, P, "link_speed", 2, RO, false, true},
    {0x8200, 19, 2, P, "reallocated_sectors", 0, RO, false, true},
    {0x8200, 20, 2, P, "power_on_hours", 8760, RO, false, true},
    {0x8200, 22, 2, P, "temperature", 34, RO, false, true},
    {0x8200, 23, 8, P, "capacity", 1953525168, RO, false, true},
    {0x8200, 24, 1, P, nullptr, 0, RO, false, true, interfaceCode},
    {0x8200, 25, 1, P, nullptr, 0, RO, false, true, drivePorts},
    {0x8200, 26, 1, P, "connections", 1, RO, false, true},
    {0x8200, 27, 8, P, nullptr, 0, RO, false, true, worldWideName},
    {0x8200, 30, 1, P, "enclosure", 0xFF, RO, false, false, portEnclosure},
    {0x8200, 31, 1, P, "slot", 0xFF, RO, false, false, portSlot},
    {0x8200, 32, 1, P, nullptr, 0, RO, false, false, phyOfPort},
    {0x8200, 33, 2, P, "spindle_speed", 7200, RO, false, true},
    {0x8300, 3, 1, U, nullptr, 0, RO, false, false, unitFlags},
    {0x8300, 7, 1, U, "settings.old_cache_flags", 1, RW, false, true},
    {0x8300, 9, 2, U, nullptr, 0, RO, false, true, elementCount},
    {0x8300, 10, 1, U, nullptr, 0, RO, false, true, elementSize},
    {0x8300, 11, 0, U, nullptr, 0, RO, false, true, elements},
    {0x8300, 12, 8, U, nullptr, 0, RO, false, true, unitSize},
    {0x8300, 13, 1, U, nullptr, 0, RW, false, true, unitCacheFlags, setUnitCacheFlags},
    {0x8300, 14, 1, U, "settings.auto_verify", 1, RW, false, true},
    {0x8300, 15, 1, U, "settings.ignore_ecc", 0, RW, false, true},
    {0x8300, 16, 1, U, nullptr, 0, RO, false, true, volumeHeader},
    {0x8300, 17, 21, U, "name", 0, RW, true, true},
    {0x8300, 18, 20, U, nullptr, 0, RO, false, true, unitSerial},
    {0x8300, 19, 8, U, nullptr, 0, RO, false, true, secondHalfSize},
    {0x8300, 20, 1, U, "settings.queuing", 1, RW, false, true},
    {0x8300, 21, 1, U, "settings.durasafe", 1, RW, false, true},
    {0x8300, 22, 2, U, "settings.durasafe_low", 0, RW, false, true},
    {0x8300, 23, 2, U, "settings.durasafe_high", 0, RW, false, true},
    {0x8300, 24, 2, U, nullptr, 0, RO, false, true, volumeHeader},
    {0x8300, 25, 0, U, nullptr, 0, RO, false, true, volumeTable},
    {0x8300, 27, 1, U, "settings.write_dpo", 0, RW, false, true},
    {0x8300, 28, 1, U, "settings.quick_resync", 0, RW, false, true},
    {0x8300, 29, 1, U, "settings.read_cache_mode", 0, RW, false, true},
    {0x8402, 2, 16, C, "monitor", 0, RO, true, false},
    {0x8402, 3, 16, C, "firmware", 0, RO, true, false},
    {0x8402, 4, 16, C, "bios", 0, RO, true, false},
    {0x8402, 5, 8, C, "pcb", 0, RO, true, false},
    {0x8402, 6, 8, C, "achip", 0, RO, true, false},
    {0x8402, 7, 8, C, "pchip", 0, RO, true, false},
    {0x8402, 8, 16, C, "model", 0, RO, true, false},
    {0x8402, 9, 20, C, nullptr, 0, RO, true, false, controllerSerial},
    {0x8402, 10, 4, C, "memory", 268435456, RO, false, false},
    {0x8402, 11, 4, C, "feature_level", 37, RO, false, false},
    {0x8402, 14, 4, C, nullptr, 0, RO, false, false, architectureOf},
    {0x8402, 20, 4, C, "settings.firmware_compatibility", 3, RO, false, false},
    {0x8402, 21, 8, C, nullptr, 0, RO, false, false, infoWordOf},
    {0x8403, 3, 1, C, nullptr, 0, RO, false, false, portsOf},
    {0x8403, 7, 1, C, "settings.spinups", 1, RW, false, false},
    {0x8403, 8, 1, C, "settings.stagger", 2, RW, false, false},
    {0x8403, 10, 1, C, "settings.av_mode", 0, RW, false, false},
    {0x8403, 13, 0, C, nullptr, 0, RO, false, false, errorLogOf},
    {0x8403, 14, 0, C, nullptr, 0, RO, false, false, extendedErrorLogOf},
    {0x8403, 15, 2, C, "settings.error_log_size", 8192, RO, false, false},
    {0x8403, 17, 1, C, "settings.jbod_export", 0, RW, false, false},
    {0x8403, 18, 1, C, "settings.cache_on_degrade", 0, RW, false, false},
    {0x8403, 21, 8, C, "settings.coercion", 5000000000ull, RW, false, false},
    {0x8403, 22, 1, C, "settings.ignore_fua", 0, RW, false, false},
    {0x8403, 23, 1, C, "settings.force_drive_cache", 0, RW, false, false},
    {0x8403, 24, 1, C, "settings.multi_lun", 0, RW, false, false},
    {0x8403, 26, 4, C, nullptr, 0, RO, false, false, busOf},
    {0x8403, 28, 1, C, "settings.auto_rebuild", 0, RW, false, false},
    {0x8403, 29, 8, C, "settings.lun_size", 0xFFFFFFFFull, RW, false, false},
    {0x8403, 37, 1, C, "settings.sata_link_limit", 0, RO, false, false},
    {0x8403, 38, 1, C, "settings.sas_link_limit", 0, RO, false, false},
    {0x8403, 39, 2, C, nullptr, 0, RO, false, false, phyCountOf},
    {0x8403, 40, 2, C, "settings.max_unit_drives", 32, RO, false, false},
    {0x8403, 41, 2, C, nullptr, 0, RO, false, false, vportsOf},
    {0x8403, 52, 1, C, "settings.mode_page_control", 0, RW, false, false},
    {0x8403, 54, 1, C, "settings.auto_export", 0, RW, false, false},
    {0x8403, 55, 1, C, "settings.auto_export_other", 0, RW, false, false},
    {0x8403, 56, 2, C, "settings.force_halt_timer", 0xFFFF, RW, false, false},
    {0x8403, 57, 1, C, "settings.force_peer_read", 0, RW, false, false},
    {0x8403, 58, 2, C, "settings.pci_reset", 0, RW, false, false},
    {0x8405, 3, 1, C, "settings.old_rate_low", 16, RW, false, false},
    {0x8405, 4, 1, C, "settings.old_rate_high", 25, RW, false, false},
    {0x8406, 2, 16, C, nullptr, 0, RO, false, false, zeros},
    {0x8407, 3, 4, C, "settings.capture_segment_size", 32768, RO, false, false},
    {0x8407, 4, 4, C, nullptr, 0, RO, false, false, captureSegmentsOf},
    {0x8407, 5, 4, C, "settings.capture_segment_index", 0, RW, false, false},
    {0x8407, 6, 32832, C, nullptr, 0, RO, false, false, captureSegmentOf},
    {0x8407, 7, 4, C, "settings.capture_events", 0, RW, false, false},
    {0x8407, 8, 4, C, "settings.capture_mode", 0, RW, false, false},
    {0x8407, 9, 4, C, "settings.capture_control", 0, RW, false, false},
    {0x8407, 10, 4, C, "settings.capture_host_mask", 0, RW, false, false},
    {0x8407, 11, 4, C, "settings.capture_internal_unmask", 0, RW, false, false},
    {0x8407, 12, 4, C, "settings.capture_internal_mask", 0, RW, false, false},
    {0x8006, 2, 4, C, nullptr, 0, RO, false, false, bbuStatusWord},
    {0x8006, 3, 20, C, "bbu.serial", 0, RO, true, false},
    {0x8006, 4, 16, C, "bbu.firmware", 0, RO, true, false},
    {0x8006, 5, 16, C, "bbu.bootloader", 0, RO, true, false},
    {0x8006, 6, 1, C, "bbu.pcb", 0, RO, false, false},
    {0x8006, 7, 16, C, "bbu.battery_pack", 0, RO, true, false},
    {0x8006, 8, 12, C, "bbu.installed", 0, RO, true, false},
    {0x8006, 9, 12, C, nullptr, 0, RO, true, false, bbuLastTest},
    {0x8006, 10, 1, C, "bbu.capacity", 0, RO, false, false},
    {0x8006, 18, 1, C, "bbu.temperature", 0, RO, false, false},
    {0x8006, 64, 1, C, "bbu.enabled", 1, RW, false, false},
    {0x8006, 65, 1, C, nullptr, 0, RO, false, false, bbuState},
    {0x840C, 3, 1, C, "settings.rebuild_schedule", 0, RW, false, false},
    {0x840C, 4, 1, C, "settings.verify_schedule", 0, RW, false, false, nullptr, setVerifySchedule},
    {0x840C, 5, 1, C, "settings.rebuild_rate", 120, RW, false, false},
    {0x840C, 6, 1, C, "settings.verify_rate", 120, RW, false, false},
    {0x840C, 9, 2, C, "settings.selftest_flags", 3, RW, false, false},
    {0x840C, 11, 2, C, "settings.basic_verify_start", 8640, RW, false, false},
    {0x840C, 13, 1, C, "settings.rebuild_mode", 0, RW, false, false},
    {0x840C, 14, 1, C, "settings.verify_mode", 0, RW, false, false},
    {0x8410, 2, 2, L, nullptr, 0, RW, false, false, selftestSlot, setSelftestSlot},
    {0x8410, 3, 4, L, nullptr, 0, RW, false, false, rebuildSlot, setRebuildSlot},
    {0x8410, 4, 4, L, nullptr, 0, RW, false, false, verifySlot, setVerifySlot},
};

// Parameters whose size differs on the oldest series: its unit map has a
// byte for each of its 16 units.
struct OldestSize {
    uint16_t table, param, size;
};
const OldestSize kOldestSizes[] = {{0x8003, 3, 16}};

struct TableRange {
    uint16_t first, last;  // wire ids
    Scope scope;
};

// Tables that carry an object number.
const TableRange kNumbered[] = {
    {0x8080, 0x80FF, Scope::Phy},
    {0x8100, 0x81FF, Scope::PortStats},
    {0x8200, 0x82FF, Scope::Port},
    {0x8300, 0x831F, Scope::Unit},
    {0x8410, 0x8416, Scope::Slot},
};

// The object a field path starts from and the last name of the path.
template <typename J>
J* fieldHolder(J& object, const char* field, std::string& name, bool create) {
    const char* dot = std::strchr(field, '.');
    if (!dot) {
        name = field;
        return &object;
    }
    std::string head(field, dot);
    name = dot + 1;
    auto it = object.find(head);
    if (it == object.end() || !it->is_object()) {
        if constexpr (!std::is_const_v<J>) {
            if (create) return &(object[head] = LabJson::object());
        }
        return nullptr;
    }
    return &*it;
}

}  // namespace

const Param* findParam(uint16_t wireTable, uint16_t param, int& objectNumber, bool& tableKnown) {
    uint16_t base = wireTable;
    objectNumber = 0;
    for (const TableRange& r : kNumbered)
        if (wireTable >= r.first && wireTable <= r.last) {
            base = r.first;
            objectNumber = wireTable - r.first;
        }
    tableKnown = false;
    for (const Param& p : kParams) {
        if (p.table != base) continue;
        tableKnown = true;
        if (p.param == param) return &p;
    }
    return nullptr;
}

size_t paramSize(const Param& param, bool oldest) {
    if (oldest)
        for (const OldestSize& o : kOldestSizes)
            if (o.table == param.table && o.param == param.param) return o.size;
    return param.size;
}

const Param* paramOfField(Scope scope, const std::string& field) {
    for (const Param& p : kParams)
        if (p.scope == scope && p.field && field == p.field) return &p;
    return nullptr;
}

void readParam(const Param& param, const ParamContext& at, uint8_t* out, size_t size) {
    if (size == 0) return;
    std::memset(out, 0, size);
    if (param.read) {
        param.read(at, out, size);
        return;
    }
    const LabJson& source = param.scope == Scope::Controller ? at.controller
                            : at.object                      ? *at.object
                                                             : at.controller;
    std::string name;
    const LabJson* holder = fieldHolder(source, param.field, name, false);
    if (param.text) {
        std::string value = holder ? text(*holder, name.c_str(), "") : "";
        std::memcpy(out, value.data(), std::min(value.size(), size));
    } else {
        putNumber(out, size, holder ? number(*holder, name.c_str(), param.fallback) : param.fallback);
    }
}

void writeParam(const Param& param, ParamContextMut& at, const uint8_t* value, size_t size) {
    if (size == 0) return;
    if (param.write) {
        param.write(at, value, size);
        return;
    }
    if (param.field == nullptr) return;  // accepted, nothing kept
    LabJson& target = param.scope == Scope::Controller || !at.object ? at.controller : *at.object;
    std::string name;
    LabJson* holder = fieldHolder(target, param.field, name, true);
    if (!holder) return;
    if (param.text) {
        size_t length = strnlen(reinterpret_cast<const char*>(value), size);
        (*holder)[name] = std::string(reinterpret_cast<const char*>(value), length);
    } else {
        (*holder)[name] = getNumber(value, size);
    }
}

}  // namespace lab
