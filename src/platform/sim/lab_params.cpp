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
// RO and RW fill the writable column of kParams. writeParam itself does not look at that column.
constexpr bool RO = false, RW = true;

// The tables. Settings that no fixed field holds live in the object's
// "settings"; their defaults are what a controller ships with.
const Param kParams[] = {
    // table  param size scope field                      default      writable text  object read, write
    {wireTable(kPhysTable), kPhysCount, 1, C, nullptr, 0, RO, false, false, phyCountOf},
    {wireTable(kDrivesTable), kDrivesCount, 2, C, nullptr, 0, RO, false, false, driveCountOf},
    {wireTable(kDrivesTable), kDrivesStatusMap, 128, C, nullptr, 0, RO, false, false, driveStatusMap},
    {wireTable(kUnitsTable), kUnitsPresenceMap, 32, C, nullptr, 0, RO, false, false, unitMap},
    {wireTable(kEnclosuresTable), kEnclosuresType, 1, C, "settings.enclosure_type", 0, RO, false, false, enclosureTypeOf},
    {wireTable(kEnclosuresTable), kEnclosuresList, 32, C, nullptr, 0, RO, false, false, probingModesOf},
    {wireTable(kPortDataTable), kPortDataCount, 2, C, nullptr, 0, RO, false, false, portsOf},
    {wireTable(kPortDataTable), kPortDataEntries, 512, C, nullptr, 0, RO, false, false, pendingIoOf},
    {wireTable(kPortDataTable), kPortDataMonitor, 1, C, "settings.perf_monitor", 0, RW, false, false},
    {wireTable(kPortDataTable), kPortDataMonitorConfig, 28, C, nullptr, 0, RO, false, false, monitorConfig},
    {wireTable(kPoliciesTable), kPoliciesLbaReordering, 1, C, "settings.lba_reordering", 1, RW, false, false},
    {wireTable(kPhyTables), kPhyLinkSupported, 1, Y, "link_supported", 3, RO, false, false},
    {wireTable(kPhyTables), kPhyLinkSpeed, 1, Y, nullptr, 0, RO, false, false, phyLinkSpeed},
    {wireTable(kPhyTables), kPhyLinkLimit, 1, Y, "link_limit", 0, RW, false, false},
    {wireTable(kPhyTables), kPhyDeviceType, 1, Y, nullptr, 0, RO, false, false, phyDeviceType},
    {wireTable(kPhyTables), kPhySasAddress, 8, Y, nullptr, 0, RO, false, false, phySasAddress},
    {wireTable(kPortStatsTables), kStatsRecentCommands, 0, S, nullptr, 0, RO, false, true, recentCommandsOf},
    {wireTable(kPortStatsTables), kStatsAverage, 168, S, nullptr, 0, RW, false, true, averageBlock, clearAverageBlock},
    {wireTable(kPortStatsTables), kStatsAverageOnDrive, 168, S, nullptr, 0, RW, false, true, averageBlockOnDrive},
    {wireTable(kPortStatsTables), kStatsLongCommands, 0, S, nullptr, 0, RW, false, true, longCommandRecords, clearLongCommandRecords},
    {wireTable(kPortStatsTables), kStatsLongCommandsOnDrive, 0, S, nullptr, 0, RW, false, true, longCommandRecordsOnDrive},
    {wireTable(kPortStatsTables), kStatsSectorsRead, 4, S, nullptr, 0, RW, false, true, counterOf<0>, setCounterOf<0>},
    {wireTable(kPortStatsTables), kStatsSectorsWritten, 4, S, nullptr, 0, RW, false, true, counterOf<1>, setCounterOf<1>},
    {wireTable(kPortStatsTables), kStatsSectorsWrittenFua, 4, S, nullptr, 0, RW, false, true, counterOf<2>, setCounterOf<2>},
    {wireTable(kPortStatsTables), kStatsReadCommands, 4, S, nullptr, 0, RW, false, true, counterOf<3>, setCounterOf<3>},
    {wireTable(kPortStatsTables), kStatsWriteCommands, 4, S, nullptr, 0, RW, false, true, counterOf<4>, setCounterOf<4>},
    {wireTable(kPortStatsTables), kStatsWriteFuaCommands, 4, S, nullptr, 0, RW, false, true, counterOf<5>, setCounterOf<5>},
    {wireTable(kPortStatsTables), kStatsFlushCommands, 4, S, nullptr, 0, RW, false, true, counterOf<6>, setCounterOf<6>},
    {wireTable(kPortTables), kPortSize32, 4, P, nullptr, 0, RO, false, true, driveSize32},
    {wireTable(kPortTables), kPortModel, 40, P, "model", 0, RO, true, true},
    {wireTable(kPortTables), kPortSerial, 20, P, "serial", 0, RO, true, true},
    {wireTable(kPortTables), kPortOwner, 1, P, nullptr, 0, RO, false, true, owningUnit},
    {wireTable(kPortTables), kPortInUse, 1, P, nullptr, 0, RO, false, true, inUseFlags},
    {wireTable(kPortTables), kPortFirmware, 8, P, "firmware", 0, RO, true, true},
    {wireTable(kPortTables), kPortNcqSupported, 1, P, "ncq_supported", 1, RO, false, true},
    {wireTable(kPortTables), kPortNcqEnabled, 1, P, "ncq_enabled", 1, RO, false, true},
    {wireTable(kPortTables), kPortLinkSupported, 1, P, "link_supported", 3, RO, false, true},
    {wireTable(kPortTables), kPortLinkSpeed, 1, P, "link_speed", 2, RO, false, true},
    {wireTable(kPortTables), kPortReallocated, 2, P, "reallocated_sectors", 0, RO, false, true},
    {wireTable(kPortTables), kPortPowerOnHours, 2, P, "power_on_hours", 8760, RO, false, true},
    {wireTable(kPortTables), kPortTemperature, 2, P, "temperature", 34, RO, false, true},
    {wireTable(kPortTables), kPortSize64, 8, P, "capacity", 1953525168, RO, false, true},
    {wireTable(kPortTables), kPortInterface, 1, P, nullptr, 0, RO, false, true, interfaceCode},
    {wireTable(kPortTables), kPortDrivePorts, 1, P, nullptr, 0, RO, false, true, drivePorts},
    {wireTable(kPortTables), kPortConnections, 1, P, "connections", 1, RO, false, true},
    {wireTable(kPortTables), kPortWorldWideName, 8, P, nullptr, 0, RO, false, true, worldWideName},
    {wireTable(kPortTables), kPortEnclosure, 1, P, "enclosure", 0xFF, RO, false, false, portEnclosure},
    {wireTable(kPortTables), kPortSlot, 1, P, "slot", 0xFF, RO, false, false, portSlot},
    {wireTable(kPortTables), kPortPhy, 1, P, nullptr, 0, RO, false, false, phyOfPort},
    {wireTable(kPortTables), kPortSpindleSpeed, 2, P, "spindle_speed", 7200, RO, false, true},
    {wireTable(kUnitTables), kUnitFlags, 1, U, nullptr, 0, RO, false, false, unitFlags},
    {wireTable(kUnitTables), kUnitOldCacheFlags, 1, U, "settings.old_cache_flags", 1, RW, false, true},
    {wireTable(kUnitTables), kUnitElementCount, 2, U, nullptr, 0, RO, false, true, elementCount},
    {wireTable(kUnitTables), kUnitElementSize, 1, U, nullptr, 0, RO, false, true, elementSize},
    {wireTable(kUnitTables), kUnitElements, 0, U, nullptr, 0, RO, false, true, elements},
    {wireTable(kUnitTables), kUnitCapacity, 8, U, nullptr, 0, RO, false, true, unitSize},
    {wireTable(kUnitTables), kUnitCacheFlags, 1, U, nullptr, 0, RW, false, true, unitCacheFlags, setUnitCacheFlags},
    {wireTable(kUnitTables), kUnitAutoVerify, 1, U, "settings.auto_verify", 1, RW, false, true},
    {wireTable(kUnitTables), kUnitIgnoreEcc, 1, U, "settings.ignore_ecc", 0, RW, false, true},
    {wireTable(kUnitTables), kUnitVolumeCount, 1, U, nullptr, 0, RO, false, true, volumeHeader},
    {wireTable(kUnitTables), kUnitName, 21, U, "name", 0, RW, true, true},
    {wireTable(kUnitTables), kUnitSerial, 20, U, nullptr, 0, RO, false, true, unitSerial},
    {wireTable(kUnitTables), kUnitSecondHalfCapacity, 8, U, nullptr, 0, RO, false, true, secondHalfSize},
    {wireTable(kUnitTables), kUnitQueuing, 1, U, "settings.queuing", 1, RW, false, true},
    {wireTable(kUnitTables), kUnitDurasafe, 1, U, "settings.durasafe", 1, RW, false, true},
    {wireTable(kUnitTables), kUnitDurasafeLow, 2, U, "settings.durasafe_low", 0, RW, false, true},
    {wireTable(kUnitTables), kUnitDurasafeHigh, 2, U, "settings.durasafe_high", 0, RW, false, true},
    {wireTable(kUnitTables), kUnitVolumeHeader, 2, U, nullptr, 0, RO, false, true, volumeHeader},
    {wireTable(kUnitTables), kUnitVolumes, 0, U, nullptr, 0, RO, false, true, volumeTable},
    {wireTable(kUnitTables), kUnitWriteDpo, 1, U, "settings.write_dpo", 0, RW, false, true},
    {wireTable(kUnitTables), kUnitQuickResync, 1, U, "settings.quick_resync", 0, RW, false, true},
    {wireTable(kUnitTables), kUnitReadCacheMode, 1, U, "settings.read_cache_mode", 0, RW, false, true},
    {wireTable(kInfoTable), kInfoMonitorVersion, 16, C, "monitor", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoFirmwareVersion, 16, C, "firmware", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoBiosVersion, 16, C, "bios", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoPcbRevision, 8, C, "pcb", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoAchipVersion, 8, C, "achip", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoPchipVersion, 8, C, "pchip", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoModel, 16, C, "model", 0, RO, true, false},
    {wireTable(kInfoTable), kInfoSerial, 20, C, nullptr, 0, RO, true, false, controllerSerial},
    {wireTable(kInfoTable), kInfoMemory, 4, C, "memory", 268435456, RO, false, false},
    {wireTable(kInfoTable), kInfoFeatureLevel, 4, C, "feature_level", 37, RO, false, false},
    {wireTable(kInfoTable), kInfoArchitecture, 4, C, nullptr, 0, RO, false, false, architectureOf},
    {wireTable(kInfoTable), kInfoCompatibility, 4, C, "settings.firmware_compatibility", 3, RO, false, false},
    {wireTable(kInfoTable), kInfoWord, 8, C, nullptr, 0, RO, false, false, infoWordOf},
    {wireTable(kSettingsTable), kSettingsPortCount, 1, C, nullptr, 0, RO, false, false, portsOf},
    {wireTable(kSettingsTable), kSettingsSpinups, 1, C, "settings.spinups", 1, RW, false, false},
    {wireTable(kSettingsTable), kSettingsStagger, 1, C, "settings.stagger", 2, RW, false, false},
    {wireTable(kSettingsTable), kSettingsAvMode, 1, C, "settings.av_mode", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsErrorLog, 0, C, nullptr, 0, RO, false, false, errorLogOf},
    {wireTable(kSettingsTable), kSettingsErrorLogExt, 0, C, nullptr, 0, RO, false, false, extendedErrorLogOf},
    {wireTable(kSettingsTable), kSettingsErrorLogSize, 2, C, "settings.error_log_size", 8192, RO, false, false},
    {wireTable(kSettingsTable), kSettingsJbodExport, 1, C, "settings.jbod_export", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsCacheOnDegrade, 1, C, "settings.cache_on_degrade", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsCoercion, 8, C, "settings.coercion", 5000000000ull, RW, false, false},
    {wireTable(kSettingsTable), kSettingsIgnoreFua, 1, C, "settings.ignore_fua", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsForceDriveCache, 1, C, "settings.force_drive_cache", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsMultiLun, 1, C, "settings.multi_lun", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsHostBus, 4, C, nullptr, 0, RO, false, false, busOf},
    {wireTable(kSettingsTable), kSettingsAutoRebuild, 1, C, "settings.auto_rebuild", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsLunSize, 8, C, "settings.lun_size", 0xFFFFFFFFull, RW, false, false},
    {wireTable(kSettingsTable), kSettingsSataLinkLimit, 1, C, "settings.sata_link_limit", 0, RO, false, false},
    {wireTable(kSettingsTable), kSettingsSasLinkLimit, 1, C, "settings.sas_link_limit", 0, RO, false, false},
    {wireTable(kSettingsTable), kSettingsPhyCount, 2, C, nullptr, 0, RO, false, false, phyCountOf},
    {wireTable(kSettingsTable), kSettingsMaxUnitDrives, 2, C, "settings.max_unit_drives", 32, RO, false, false},
    {wireTable(kSettingsTable), kSettingsVportCount, 2, C, nullptr, 0, RO, false, false, vportsOf},
    {wireTable(kSettingsTable), kSettingsModePageControl, 1, C, "settings.mode_page_control", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsAutoExport, 1, C, "settings.auto_export", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsAutoExportOther, 1, C, "settings.auto_export_other", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsForceHaltTimer, 2, C, "settings.force_halt_timer", 0xFFFF, RW, false, false},
    {wireTable(kSettingsTable), kSettingsForcePeerRead, 1, C, "settings.force_peer_read", 0, RW, false, false},
    {wireTable(kSettingsTable), kSettingsPciReset, 2, C, "settings.pci_reset", 0, RW, false, false},
    {wireTable(kOldRatesTable), kOldRateLow, 1, C, "settings.old_rate_low", 16, RW, false, false},
    {wireTable(kOldRatesTable), kOldRateHigh, 1, C, "settings.old_rate_high", 25, RW, false, false},
    {wireTable(kOldUnitInfoTable), kOldUnitProgress, 16, C, nullptr, 0, RO, false, false, zeros},
    {wireTable(kCaptureTable), kCaptureSegmentBytes, 4, C, "settings.capture_segment_size", 32768, RO, false, false},
    {wireTable(kCaptureTable), kCaptureSegmentCount, 4, C, nullptr, 0, RO, false, false, captureSegmentsOf},
    {wireTable(kCaptureTable), kCaptureSegmentIndex, 4, C, "settings.capture_segment_index", 0, RW, false, false},
    {wireTable(kCaptureTable), kCaptureSegmentData, 32832, C, nullptr, 0, RO, false, false, captureSegmentOf},
    {wireTable(kCaptureTable), kCaptureEvents, 4, C, "settings.capture_events", 0, RW, false, false},
    {wireTable(kCaptureTable), kCaptureMode, 4, C, "settings.capture_mode", 0, RW, false, false},
    {wireTable(kCaptureTable), kCaptureControl, 4, C, "settings.capture_control", 0, RW, false, false},
    {wireTable(kCaptureTable), kCaptureHostMask, 4, C, "settings.capture_host_mask", 0, RW, false, false},
    {wireTable(kCaptureTable), kCaptureInternalUnmask, 4, C, "settings.capture_internal_unmask", 0, RW, false, false},
    {wireTable(kCaptureTable), kCaptureInternalMask, 4, C, "settings.capture_internal_mask", 0, RW, false, false},
    {kBbuTable, kBbuStatusWord, 4, C, nullptr, 0, RO, false, false, bbuStatusWord},
    {kBbuTable, kBbuSerial, 20, C, "bbu.serial", 0, RO, true, false},
    {kBbuTable, kBbuFirmware, 16, C, "bbu.firmware", 0, RO, true, false},
    {kBbuTable, kBbuBootLoader, 16, C, "bbu.bootloader", 0, RO, true, false},
    {kBbuTable, kBbuPcb, 1, C, "bbu.pcb", 0, RO, false, false},
    {kBbuTable, kBbuBatteryPack, 16, C, "bbu.battery_pack", 0, RO, true, false},
    {kBbuTable, kBbuInstalled, 12, C, "bbu.installed", 0, RO, true, false},
    {kBbuTable, kBbuLastTest, 12, C, nullptr, 0, RO, true, false, bbuLastTest},
    {kBbuTable, kBbuCapacity, 1, C, "bbu.capacity", 0, RO, false, false},
    {kBbuTable, kBbuTemperature, 1, C, "bbu.temperature", 0, RO, false, false},
    {kBbuTable, kBbuEnabled, 1, C, "bbu.enabled", 1, RW, false, false},
    {kBbuTable, kBbuState, 1, C, nullptr, 0, RO, false, false, bbuState},
    {kTasksTable, kTasksRebuildSchedule, 1, C, "settings.rebuild_schedule", 0, RW, false, false},
    {kTasksTable, kTasksVerifySchedule, 1, C, "settings.verify_schedule", 0, RW, false, false, nullptr, setVerifySchedule},
    {kTasksTable, kTasksRebuildRate, 1, C, "settings.rebuild_rate", 120, RW, false, false},
    {kTasksTable, kTasksVerifyRate, 1, C, "settings.verify_rate", 120, RW, false, false},
    {kTasksTable, kTasksSelftestFlags, 2, C, "settings.selftest_flags", 3, RW, false, false},
    {kTasksTable, kTasksBasicVerifyStart, 2, C, "settings.basic_verify_start", 8640, RW, false, false},
    {kTasksTable, kTasksRebuildMode, 1, C, "settings.rebuild_mode", 0, RW, false, false},
    {kTasksTable, kTasksVerifyMode, 1, C, "settings.verify_mode", 0, RW, false, false},
    {kSlotTables, kSlotSelftest, 2, L, nullptr, 0, RW, false, false, selftestSlot, setSelftestSlot},
    {kSlotTables, kSlotRebuild, 4, L, nullptr, 0, RW, false, false, rebuildSlot, setRebuildSlot},
    {kSlotTables, kSlotVerify, 4, L, nullptr, 0, RW, false, false, verifySlot, setVerifySlot},
};

// Parameters whose size differs on the oldest series: its unit map has a
// byte for each of its 16 units.
struct OldestSize {
    // Matched against a Param's table and param. paramSize returns size in place of the row's own
    // size.
    uint16_t table, param, size;
};
// On the oldest series the unit presence map shrinks from 32 bytes to 16. paramSize(row, true)
// returns 16 for that row and 32 when oldest is false.
const OldestSize kOldestSizes[] = {{wireTable(kUnitsTable), kUnitsPresenceMap, 16}};

// A run of count consecutive wire ids starting at first. Each id is the same table for a different
// numbered object.
struct TableRange {
    // Wire id of object number 0. findParam maps id first + n to object n.
    uint16_t first;  // wire id
    // Number of wire ids in the run. An id equal to first + count is already outside it.
    unsigned count;
    // Scope of the objects in this run. findParam itself only uses first and count.
    Scope scope;
};

// Tables that carry an object number.
const TableRange kNumbered[] = {
    {wireTable(kPhyTables), kPhyTableCount, Scope::Phy},
    {wireTable(kPortStatsTables), kPortTableCount, Scope::PortStats},
    {wireTable(kPortTables), kPortTableCount, Scope::Port},
    {wireTable(kUnitTables), kUnitTableCount, Scope::Unit},
    {kSlotTables, kSlotTableCount, Scope::Slot},
};

// The object a field path starts from and the last name of the path.
template <typename J>
J* fieldHolder(J& object, const char* field, std::string& name, bool create) {
    // Only the first dot splits the path. "settings.perf_monitor" gives the head "settings" and
    // the name "perf_monitor", while "a.b.c" would keep "b.c" as the name.
    const char* dot = std::strchr(field, '.');
    // A path without a dot, such as "model", names a member of the object itself, so the object is
    // the holder.
    if (!dot) {
        name = field;
        return &object;
    }
    std::string head(field, dot);
    name = dot + 1;
    auto it = object.find(head);
    // A head that is missing or is not a JSON object counts as no holder. On the write path it is
    // replaced by an empty object, which overwrites any non-object value stored under that key.
    if (it == object.end() || !it->is_object()) {
        // For a const J, object[head] would not compile. if constexpr drops this branch there, so
        // the read path can only return nullptr.
        if constexpr (!std::is_const_v<J>) {
            if (create) return &(object[head] = LabJson::object());
        }
        return nullptr;
    }
    // Returns the nested object itself, so writes through the holder change the original JSON.
    return &*it;
}

}  // namespace

// Maps a wire id to its table's base id and object number, then scans kParams for the first row
// with that base and param. tableKnown lets the caller tell an unknown table from an unknown
// parameter in a known table.
const Param* findParam(uint16_t wireId, uint16_t param, int& objectNumber, bool& tableKnown) {
    uint16_t base = wireId;
    // Tables not listed in kNumbered keep object number 0 and are looked up by their own wire id.
    objectNumber = 0;
    // The loop does not stop at the first match. If two ranges overlapped, the later one in
    // kNumbered would set base and objectNumber.
    for (const TableRange& r : kNumbered)
        if (wireId >= r.first && wireId < r.first + r.count) {
            base = r.first;
            // For example, a wire id three past a range's first maps to that first and object
            // number 3. Every copy of a numbered table therefore shares the same kParams rows.
            objectNumber = wireId - r.first;
        }
    // tableKnown turns true at the first row of the base table, before the param is compared. A
    // known table with an unknown param therefore returns nullptr with tableKnown true.
    tableKnown = false;
    for (const Param& p : kParams) {
        if (p.table != base) continue;
        tableKnown = true;
        if (p.param == param) return &p;
    }
    return nullptr;
}

// Only entries listed in kOldestSizes differ on the oldest series. Every other row returns its
// table size, which is 0 for the variable-length rows.
size_t paramSize(const Param& param, bool oldest) {
    if (oldest)
        for (const OldestSize& o : kOldestSizes)
            if (o.table == param.table && o.param == param.param) return o.size;
    return param.size;
}

// Returns the first row whose scope matches and whose field equals the full path. Rows without a
// field are skipped. Scope keeps same-named fields apart: "link_supported" exists both as a Phy
// row (kPhyLinkSupported) and as a Port row (kPortLinkSupported).
const Param* paramOfField(Scope scope, const std::string& field) {
    for (const Param& p : kParams)
        if (p.scope == scope && p.field && field == p.field) return &p;
    return nullptr;
}

// Fills exactly size bytes of out. A read hook takes precedence; otherwise the row's field is
// looked up in the chosen JSON object and written as text or as a number, falling back to the
// row's default.
void readParam(const Param& param, const ParamContext& at, uint8_t* out, size_t size) {
    // With size 0, out is not touched at all, not even zeroed.
    if (size == 0) return;
    // Zeroing first gives every path zero padding. For example, the text "abc" read into a 16-byte
    // row leaves 13 zero bytes after it, and a missing text field leaves all 16 bytes zero.
    std::memset(out, 0, size);
    // A row with a read hook never consults its field or default here, even when it names one.
    if (param.read) {
        param.read(at, out, size);
        return;
    }
    // Controller rows always read the controller. Other scopes read at.object, falling back to the
    // controller when no object is given, so a Port field such as "model" is then looked up in the
    // controller's JSON.
    const LabJson& source = param.scope == Scope::Controller ? at.controller
                            : at.object                      ? *at.object
                                                             : at.controller;
    std::string name;
    // create is false, so reading never adds anything to the JSON. A missing or non-object head
    // leaves holder null.
    const LabJson* holder = fieldHolder(source, param.field, name, false);
    // Text is copied raw and cut at size bytes with no terminator added. A 25-character value in a
    // 20-byte row yields its first 20 characters.
    if (param.text) {
        std::string value = holder ? text(*holder, name.c_str(), "") : "";
        std::memcpy(out, value.data(), std::min(value.size(), size));
    } else {
        // The row's default goes into number as the fallback. When the holder itself is missing it
        // is written directly, for example 8192 for kSettingsErrorLogSize when the controller has
        // no "settings" object.
        putNumber(out, size, holder ? number(*holder, name.c_str(), param.fallback) : param.fallback);
    }
}

// A write hook takes precedence. Otherwise the command bytes are stored into the row's field as
// text or as a number, creating the path's head object when needed.
void writeParam(const Param& param, ParamContextMut& at, const uint8_t* value, size_t size) {
    // A zero-length value changes nothing, even for rows that have a write hook.
    if (size == 0) return;
    // When a hook handles the write, the row's field is left alone here.
    if (param.write) {
        param.write(at, value, size);
        return;
    }
    // Rows with neither a hook nor a field, such as read-only computed values, return without
    // storing anything.
    if (param.field == nullptr) return;  // accepted, nothing kept
    // Same choice of object as readParam: the controller for Controller rows or when there is no
    // object, and at.object otherwise.
    LabJson& target = param.scope == Scope::Controller || !at.object ? at.controller : *at.object;
    std::string name;
    // create is true, so a missing "settings" or "bbu" head is added as an empty object before the
    // value is stored.
    LabJson* holder = fieldHolder(target, param.field, name, true);
    if (!holder) return;
    // strnlen stops at the first zero byte or at size. "Unit0" followed by zeros in the 21-byte
    // kUnitName row stores "Unit0", while 21 non-zero bytes store all 21 characters.
    if (param.text) {
        size_t length = strnlen(reinterpret_cast<const char*>(value), size);
        (*holder)[name] = std::string(reinterpret_cast<const char*>(value), length);
    } else {
        (*holder)[name] = getNumber(value, size);
    }
}

}  // namespace lab
