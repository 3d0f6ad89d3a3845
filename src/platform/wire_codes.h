// The numbers on the wire, named once: the driver's request and control
// codes, the firmware's opcodes and the commands built from them, and every
// parameter table and parameter the library reads or writes. The library
// sends these and the lab answers them; both name them from here, so that a
// number means the same on both sides. The layouts that carry them are in
// driver_interface.h.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Driver requests (newer series)

// The request codes the library names a driver request by.
enum DriverRequest : uint32_t {
    kRequestNone = 0x100,
    kRequestDriverInfo = 0x101,
    kRequestFirstEvent = 0x102,
    kRequestLastEvent = 0x103,
    kRequestPreviousEvent = 0x104,
    kRequestNextEvent = 0x105,
    kRequestLock = 0x106,
    kRequestRelease = 0x107,
    kRequestPassThrough = 0x108,
    kRequestCommit = 0x109,
};

// The control codes in the header of the requests other than the
// pass-through.
enum DriverControl : uint32_t {
    kControlNone = 0x00000000,
    kControlDriverInfo = 0x00000001,
    kControlLastEvent = 0xE0000001,
    kControlFirstEvent = 0xE0000002,
    kControlPreviousEvent = 0xE0000003,
    kControlNextEvent = 0xE0000004,
    kControlLock = 0xD0000000,
    kControlRelease = 0xD0000001,
    kControlCommit = 0xFFFF0002,
};

// The pass-through's control code: its upper half, and the bits it adds.
inline constexpr uint32_t kControlPassThrough = 0xF0000000;
inline constexpr uint32_t kControlKindMask = 0xFFFF0000;
inline constexpr uint32_t kControlDataBits = 0xE000;    // data goes both ways
inline constexpr uint32_t kControlOpcodeZero = 0x1000;  // the rescan command
// The event requests' control codes end in 1..4: last, first, before, after.
inline constexpr uint32_t kControlEventWalkMask = 0xF;

// ---------------------------------------------------------------------------
// Firmware commands

// Firmware opcodes: the low 5 bits of a command block's opcode byte.
enum FirmwareOpcode : uint8_t {
    kOpRescan = 0x00,            // makes the driver look for new units
    kOpVerify = 0x05,            // start or stop a unit's verify
    kOpScanPorts = 0x06,         // add the drives of a port map
    kOpImportUnits = 0x07,       // import the units on a port map's drives
    kOpRebuild = 0x09,           // start a rebuild
    kOpRemoveDrive = 0x0A,       // take a drive out of the configuration
    kOpFlushUnit = 0x0E,         // write a unit's cache out
    kOpReconfigureUnit = 0x0F,   // migrate, add a mirror drive, split a mirror
    kOpScsiPassThrough = 0x10,   // a SCSI command to an enclosure processor
    kOpAtaPassThrough = 0x11,    // an ATA command to a drive
    kOpGetParameter = 0x12,
    kOpSetParameter = 0x13,
    kOpCreateUnit = 0x14,        // newer series: create from a descriptor; oldest: unit configuration
    kOpDeleteUnit = 0x15,        // delete or export
    kOpDownload = 0x16,          // a piece of a firmware image
    kOpTaskControl = 0x17,       // let a rebuild run; oldest series: pause or resume it
    kOpMediaScan = 0x18,         // oldest series
    kOpErrorLogOld = 0x19,       // oldest series: the error log
    kOpDataCommand1B = 0x1B,     // moves data; no operation of the library sends it
    kOpNextEventOld = 0x1C,      // oldest series: the next pending event
    kOpDriverInfoOld = 0x1D,     // oldest series: the driver's version
    kOpCommitOrBatteryTest = 0x1E,  // oldest series: commit; newer: the battery test
    kOpDataCommand1F = 0x1F,     // moves data when given some; not sent by the library
};
inline constexpr uint8_t kOpcodeMask = 0x1F;
inline constexpr unsigned kDescriptorShift = 5;  // the high 3 bits: the data descriptor's offset in words

// The opcode byte of `opcode` whose data descriptor sits `words` 32-bit
// words into the command block.
constexpr uint8_t opcodeByte(FirmwareOpcode opcode, unsigned words) {
    return static_cast<uint8_t>(opcode | words << kDescriptorShift);
}

// A command as the library sends it: its opcode byte and its size in
// 32-bit words.
struct CommandShape {
    uint8_t opcodeByte;
    uint8_t size;
};

inline constexpr CommandShape kGetParameterCommand{opcodeByte(kOpGetParameter, 2), 2};
inline constexpr CommandShape kSetParameterCommand{opcodeByte(kOpSetParameter, 2), 2};
inline constexpr CommandShape kRescanCommand{kOpRescan, 2};
inline constexpr CommandShape kVerifyCommand{kOpVerify, 2};
inline constexpr CommandShape kRebuildCommand{kOpRebuild, 2};
inline constexpr CommandShape kRemoveDriveCommand{kOpRemoveDrive, 2};
inline constexpr CommandShape kFlushUnitCommand{kOpFlushUnit, 2};
inline constexpr CommandShape kDeleteUnitCommand{kOpDeleteUnit, 2};
inline constexpr CommandShape kTaskControlCommand{kOpTaskControl, 2};
inline constexpr CommandShape kMediaScanCommand{kOpMediaScan, 2};
inline constexpr CommandShape kCommitOrBatteryTestCommand{kOpCommitOrBatteryTest, 2};
inline constexpr CommandShape kDriverInfoOldCommand{kOpDriverInfoOld, 2};
inline constexpr CommandShape kErrorLogOldCommand{opcodeByte(kOpErrorLogOld, 2), 2};
inline constexpr CommandShape kNextEventOldCommand{opcodeByte(kOpNextEventOld, 2), 4};
inline constexpr CommandShape kDownloadCommand{opcodeByte(kOpDownload, 2), 2};
inline constexpr CommandShape kOldUnitConfigurationCommand{opcodeByte(kOpCreateUnit, 2), 2};
inline constexpr CommandShape kCreateUnitCommand{opcodeByte(kOpCreateUnit, 3), 3};
inline constexpr CommandShape kReconfigureUnitCommand{opcodeByte(kOpReconfigureUnit, 3), 3};
// The port commands come in two sizes: firmware from feature level 35 on
// takes the six-word form.
inline constexpr uint8_t kPortCommandSize = 3;
inline constexpr uint8_t kPortCommandLongSize = 6;
// The ATA pass-through: its descriptor follows the task file when data
// travels.
inline constexpr CommandShape kAtaCommand{kOpAtaPassThrough, 5};
inline constexpr CommandShape kAtaDataCommand{opcodeByte(kOpAtaPassThrough, 5), 5};
// Its protocol words: the ones with which data moves, and the one a
// command without data carries.
inline constexpr uint16_t kAtaDataProtocols[] = {15, 11, 13, 9, 0x81, 0x82, 0x83};
inline constexpr uint16_t kAtaPioDataIn = 13;
inline constexpr uint16_t kAtaNoData = 8;

// What the commands carry in their command block (CommandBlock in
// driver_interface.h): the count in bytes 6 and 7, and their arguments.
inline constexpr uint16_t kParameterCount = 1;   // one parameter per command
inline constexpr uint16_t kDownloadCount = 8;    // the download's
inline constexpr uint16_t kErrorLogOldCount = 2; // the oldest series' error log
inline constexpr uint8_t kDriverInfoOldRequest = 1;  // its request id

// The verify and the media scan: byte 7 starts or stops the task.
enum TaskAction : uint8_t {
    kStartTask = 0x01,
    kStopTask = 0x80,
};
// The task control: byte 6 lets a started rebuild run (newer series), or
// pauses or resumes one (oldest series).
enum TaskControl : uint8_t {
    kPauseRebuild = 2,
    kResumeRebuild = 4,
    kRunRebuild = 0x80,
};
// The delete command: byte 7 says what becomes of the unit. The oldest
// series knows delete (0x80) and export (0).
enum DeleteFlag : uint8_t {
    kDeleteForRemoval = 0,  // before the unit's drive leaves the controller
    kOldExportUnit = 0,
    kExportUnit = 0x40,
    kDeleteUnit = 0x80,
};
// The scan command: byte 6 switches the scanned ports' drive auto-detection.
enum AutoDetect : uint8_t {
    kAutoDetectOn = 0,
    kAutoDetectOff = 1,
};
// The create and reconfigure commands: the first specific byte is always 1;
// the reconfigure's sub-function and disk unit follow.
inline constexpr uint8_t kUnitCommandMark = 1;
inline constexpr size_t kUnitCommandMarkAt = 0;  // in CommandBlock::specific
inline constexpr size_t kReconfigureFunctionAt = 2;
inline constexpr size_t kReconfigureDiskAt = 3;
enum ReconfigureFunction : uint8_t {
    kReconfigureMigrate = 0,
    kReconfigureSplit = 2,
    kReconfigureAddMirror = 8,
};

// ---------------------------------------------------------------------------
// Parameter tables

// A table's id as the library addresses it. On the newer series the id
// travels with bit 15 set; the battery and background task tables carry
// that bit in their own ids.
enum ParameterTable : uint16_t {
    kPhysTable = 0x0001,
    kDrivesTable = 0x0002,
    kUnitsTable = 0x0003,
    kEnclosuresTable = 0x0008,
    kPortDataTable = 0x0009,      // newest generation
    kPoliciesTable = 0x000A,
    kInfoTable = 0x0402,          // controller information
    kSettingsTable = 0x0403,      // controller settings
    kOldRatesTable = 0x0405,      // oldest series: the background task rate
    kOldUnitInfoTable = 0x0406,   // oldest series
    kCaptureTable = 0x0407,       // event capture
    kBbuTable = 0x8006,
    kTasksTable = 0x840C,         // background tasks
};
inline constexpr uint16_t kTableWireBit = 0x8000;

// A table's id as the newer series sends it.
constexpr uint16_t wireTable(uint16_t table) {
    return static_cast<uint16_t>(table | kTableWireBit);
}

// Tables that name one object each: the first id, to which the object's
// number is added, and how many objects the range holds.
enum NumberedTable : uint16_t {
    kPhyTables = 0x0080,        // + phy (newest generation)
    kPortStatsTables = 0x0100,  // + port: drive performance statistics
    kPortTables = 0x0200,       // + port
    kUnitTables = 0x0300,       // + unit
    kSlotTables = 0x8410,       // + background task schedule slot
};
inline constexpr unsigned kPhyTableCount = 0x80;
inline constexpr unsigned kPortTableCount = 0x100;
inline constexpr unsigned kUnitTableCount = 32;
inline constexpr unsigned kSlotTableCount = 7;

// The table of object `number`, formed in 16 bits.
constexpr uint16_t numberedTable(NumberedTable first, unsigned number) {
    return static_cast<uint16_t>(first + number);
}
constexpr uint16_t phyTable(unsigned phy) { return numberedTable(kPhyTables, phy); }
constexpr uint16_t portStatsTable(unsigned port) { return numberedTable(kPortStatsTables, port); }
constexpr uint16_t portTable(unsigned port) { return numberedTable(kPortTables, port); }
constexpr uint16_t unitTableOf(unsigned unit) { return numberedTable(kUnitTables, unit); }
constexpr uint16_t slotTable(unsigned slot) { return numberedTable(kSlotTables, slot); }

// Parameters, table by table.

enum PhysParam : uint16_t {
    kPhysCount = 2,
};

enum DrivesParam : uint16_t {
    kDrivesCount = 2,
    kDrivesStatusMap = 3,  // a status byte per port
};
// The bit of a port's status byte that says a drive is there.
inline constexpr uint8_t kDrivePresent = 0x80;

enum UnitsParam : uint16_t {
    kUnitsPresenceMap = 3,  // a byte per unit number; non-zero: the unit exists
};

enum EnclosuresParam : uint16_t {
    kEnclosuresType = 2,  // the controller's kind of enclosure services
    kEnclosuresList = 4,
};

enum PortDataParam : uint16_t {
    kPortDataCount = 2,
    kPortDataEntries = 3,   // slot numbers and I/O counters per port
    kPortDataMonitor = 4,   // the performance monitor on or off
    kPortDataMonitorConfig = 5,
};

enum PoliciesParam : uint16_t {
    kPoliciesLbaReordering = 5,
};

enum PhyParam : uint16_t {
    kPhyLinkSupported = 2,
    kPhyLinkSpeed = 3,
    kPhyLinkLimit = 4,
    kPhyDeviceType = 5,
    kPhySasAddress = 6,
};

enum PortStatsParam : uint16_t {
    kStatsRecentCommands = 2,
    kStatsAverage = 3,             // running average and histogram, kept by the controller
    kStatsAverageOnDrive = 4,      // the same, as saved on the drive
    kStatsLongCommands = 5,
    kStatsLongCommandsOnDrive = 6,
    // Seven 4-byte counters.
    kStatsSectorsRead = 7,
    kStatsSectorsWritten = 8,
    kStatsSectorsWrittenFua = 9,
    kStatsReadCommands = 10,
    kStatsWriteCommands = 11,
    kStatsWriteFuaCommands = 12,
    kStatsFlushCommands = 13,
    kStatsFirstCounter = kStatsSectorsRead,
    kStatsLastCounter = kStatsFlushCommands,
};

enum PortParam : uint16_t {
    kPortSize32 = 2,     // blocks, 32-bit (oldest series)
    kPortModel = 3,
    kPortSerial = 4,
    kPortOwner = 11,     // the unit number that owns the drive
    kPortInUse = 12,     // bit 0: in use by a unit configuration
    kPortFirmware = 14,
    kPortNcqSupported = 15,
    kPortNcqEnabled = 16,
    kPortLinkSupported = 17,
    kPortLinkSpeed = 18,
    kPortReallocated = 19,
    kPortPowerOnHours = 20,
    kPortTemperature = 22,
    kPortSize64 = 23,    // blocks, 64-bit
    kPortInterface = 24,
    kPortDrivePorts = 25,
    kPortConnections = 26,
    kPortWorldWideName = 27,
    kPortEnclosure = 30,
    kPortSlot = 31,
    kPortPhy = 32,
    kPortSpindleSpeed = 33,
};

enum UnitParam : uint16_t {
    kUnitFlags = 3,          // the unit flag byte; 0 means no unit
    kUnitOldCacheFlags = 7,  // oldest series: bit 0 write cache on
    kUnitElementCount = 9,   // the unit descriptor's header
    kUnitElementSize = 10,
    kUnitElements = 11,      // the unit descriptor
    kUnitCapacity = 12,
    kUnitCacheFlags = 13,    // bit 0 read cache off, bit 2 write cache on
    kUnitAutoVerify = 14,
    kUnitIgnoreEcc = 15,
    kUnitVolumeCount = 16,
    kUnitName = 17,
    kUnitSerial = 18,
    kUnitSecondHalfCapacity = 19,  // the second half of a migrating unit
    kUnitQueuing = 20,
    kUnitDurasafe = 21,
    kUnitDurasafeLow = 22,
    kUnitDurasafeHigh = 23,
    kUnitVolumeHeader = 24,
    kUnitVolumes = 25,
    kUnitWriteDpo = 27,
    kUnitQuickResync = 28,
    kUnitReadCacheMode = 29,  // bit 5 basic, clear intelligent
};

enum InfoParam : uint16_t {
    kInfoMonitorVersion = 2,
    kInfoFirmwareVersion = 3,
    kInfoBiosVersion = 4,
    kInfoPcbRevision = 5,
    kInfoAchipVersion = 6,
    kInfoPchipVersion = 7,
    kInfoModel = 8,
    kInfoSerial = 9,
    kInfoMemory = 10,
    kInfoFeatureLevel = 11,
    kInfoArchitecture = 14,
    kInfoCompatibility = 20,  // the firmware levels the controller takes
    kInfoWord = 21,
};

enum SettingsParam : uint16_t {
    kSettingsPortCount = 3,
    kSettingsSpinups = 7,
    kSettingsStagger = 8,
    kSettingsAvMode = 10,
    kSettingsErrorLog = 13,
    kSettingsErrorLogExt = 14,
    kSettingsErrorLogSize = 15,
    kSettingsJbodExport = 17,
    kSettingsCacheOnDegrade = 18,
    kSettingsCoercion = 21,
    kSettingsIgnoreFua = 22,
    kSettingsForceDriveCache = 23,
    kSettingsMultiLun = 24,
    kSettingsHostBus = 26,
    kSettingsAutoRebuild = 28,
    kSettingsLunSize = 29,
    kSettingsSataLinkLimit = 37,
    kSettingsSasLinkLimit = 38,
    kSettingsPhyCount = 39,       // newest generation
    kSettingsMaxUnitDrives = 40,  // newest generation
    kSettingsVportCount = 41,     // newest generation
    kSettingsModePageControl = 52,
    kSettingsAutoExport = 54,
    kSettingsAutoExportOther = 55,
    kSettingsForceHaltTimer = 56,
    kSettingsForcePeerRead = 57,
    kSettingsPciReset = 58,
};

enum OldRatesParam : uint16_t {
    kOldRateLow = 3,
    kOldRateHigh = 4,
};

enum OldUnitInfoParam : uint16_t {
    kOldUnitProgress = 2,
};

enum CaptureParam : uint16_t {
    kCaptureSegmentBytes = 3,
    kCaptureSegmentCount = 4,
    kCaptureSegmentIndex = 5,  // the segment the next read of 6 returns
    kCaptureSegmentData = 6,
    kCaptureEvents = 7,
    kCaptureMode = 8,
    kCaptureControl = 9,
    kCaptureHostMask = 10,
    kCaptureInternalUnmask = 11,
    kCaptureInternalMask = 12,
};

enum BbuParam : uint16_t {
    kBbuStatusWord = 2,
    kBbuSerial = 3,
    kBbuFirmware = 4,
    kBbuBootLoader = 5,
    kBbuPcb = 6,
    kBbuBatteryPack = 7,
    kBbuInstalled = 8,
    kBbuLastTest = 9,
    kBbuCapacity = 10,
    kBbuTemperature = 18,
    kBbuEnabled = 64,
    kBbuState = 65,
};

enum TasksParam : uint16_t {
    kTasksRebuildSchedule = 3,
    kTasksVerifySchedule = 4,
    kTasksRebuildRate = 5,
    kTasksVerifyRate = 6,
    kTasksSelftestFlags = 9,
    kTasksBasicVerifyStart = 11,
    kTasksRebuildMode = 13,
    kTasksVerifyMode = 14,
};

enum SlotParam : uint16_t {
    kSlotSelftest = 2,
    kSlotRebuild = 3,
    kSlotVerify = 4,
};
