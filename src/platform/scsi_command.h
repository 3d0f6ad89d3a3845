// The enclosure services pass-through (firmware opcode 0x10): the command
// block that carries a SCSI command to an enclosure's services processor,
// the SCSI commands the library sends through it, and the enclosure pages
// and buffers they read and write. The library builds these and the lab
// answers them; both sides share these definitions. Multi-byte SCSI fields
// are big-endian, the command block's own words little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wire_codes.h"

#pragma pack(push, 1)

// The command block of the pass-through (packet bytes 128..151).
struct ScsiPassThroughBlock {
    uint8_t opcode;     // 0x10
    uint8_t target;     // below 0x40 a device; else 0x40 + enclosure index (SES) or 0x40 (SAF-TE)
    uint16_t lun;       // targets below 0x40: the LUN; else the LUN shifted left by 12
    uint8_t status;     // returned: non-zero means failure
    uint8_t flags;      // 0x10
    uint16_t deviceLun; // targets below 0x40: the LUN; else 0
    uint8_t cdb[16];    // the SCSI command; byte 1 carries the LUN in bits 5..7
};
static_assert(sizeof(ScsiPassThroughBlock) == 24);
static_assert(offsetof(ScsiPassThroughBlock, target) == 1);
static_assert(offsetof(ScsiPassThroughBlock, lun) == 2);
static_assert(offsetof(ScsiPassThroughBlock, status) == 4);
static_assert(offsetof(ScsiPassThroughBlock, flags) == 5);
static_assert(offsetof(ScsiPassThroughBlock, deviceLun) == 6);
static_assert(offsetof(ScsiPassThroughBlock, cdb) == 8);

#pragma pack(pop)

inline constexpr uint8_t kScsiPassThroughFlags = 0x10;
inline constexpr uint8_t kEnclosureTargetBase = 0x40;

// SCSI operation codes.
enum ScsiOpcode : uint8_t {
    kScsiInquiry = 0x12,
    kScsiReceiveDiagnostic = 0x1C,
    kScsiSendDiagnostic = 0x1D,
    kScsiWriteBuffer = 0x3B,
    kScsiReadBuffer = 0x3C,
};

inline constexpr uint8_t kInquiryLength = 0xFF;
inline constexpr uint8_t kReadBufferMode = 1;        // CDB byte 1: data mode
inline constexpr uint8_t kPageCodeValid = 1;         // RECEIVE DIAGNOSTIC RESULTS byte 1
inline constexpr uint8_t kPageFormat = 0x10;         // SEND DIAGNOSTIC byte 1
inline constexpr uint8_t kEnclosureDeviceType = 0x0D; // INQUIRY byte 0, low 5 bits
inline constexpr uint8_t kProcessorDeviceType = 0x03;
inline constexpr size_t kInquiryVendorAt = 8;        // 8 characters
inline constexpr size_t kInquiryProductAt = 16;      // 16 characters
inline constexpr size_t kInquiryRevisionAt = 32;     // 4 characters
inline constexpr size_t kInquirySafteAt = 44;        // "SAF-TE" on a SAF-TE processor

// SES diagnostic pages.
enum SesPage : uint8_t {
    kSesSupportedPages = 0x00,
    kSesConfiguration = 0x01,
    kSesEnclosureStatus = 0x02,  // enclosure control when sent
    kSesHelpText = 0x03,
};
inline constexpr size_t kSesPageBuffer = 2048;
inline constexpr size_t kSesPageHeader = 4;        // code, byte, length (big-endian u16)
inline constexpr size_t kSesStatusHeader = 8;      // ... and the generation code
inline constexpr size_t kSesDescriptorAt = 8;      // configuration: first enclosure descriptor
inline constexpr size_t kSesDescriptorLength = 40; // without vendor-specific bytes
inline constexpr size_t kSesElementSize = 4;

// SES element types.
enum SesElementType : uint8_t {
    kSesDeviceSlot = 0x01,
    kSesPowerSupply = 0x02,
    kSesCooling = 0x03,
    kSesTemperature = 0x04,
    kSesDoorLock = 0x05,
    kSesAudibleAlarm = 0x06,
    kSesEnclosure = 0x0E,
    kSesVoltageSensor = 0x12,
    kSesArrayDeviceSlot = 0x17,
    kSesSasExpander = 0x18,
};

// SES element status codes (byte 0, low 4 bits) and the control bits.
enum SesStatusCode : uint8_t {
    kSesUnsupported = 0,
    kSesOk = 1,
    kSesCritical = 2,
    kSesNonCritical = 3,
    kSesUnrecoverable = 4,
    kSesNotInstalled = 5,
    kSesUnknown = 6,
};
inline constexpr uint8_t kSesStatusCodeMask = 0x0F;
inline constexpr uint8_t kSesSelect = 0x80;         // control byte 0
inline constexpr uint8_t kSesSwapBits = 0x30;       // byte 0 bits 4 and 5
inline constexpr uint8_t kSesIdentify = 0x80;       // byte 1, every element but slots
inline constexpr uint8_t kSesSlotIdentify = 0x02;   // byte 2 of a slot
inline constexpr uint8_t kSesFail = 0x40;           // byte 3 of fans and power supplies; byte 1 of alarms
inline constexpr uint8_t kSesOff = 0x10;            // byte 3 of fans and power supplies
inline constexpr uint8_t kSesRequestedOn = 0x20;    // byte 3 of fans and power supplies
inline constexpr uint8_t kSesSpeedCode = 0x07;      // byte 3 of a fan
inline constexpr uint8_t kSesOverVoltage = 0x08;    // byte 2 of a power supply
inline constexpr uint8_t kSesUnderVoltage = 0x04;
inline constexpr uint8_t kSesOverCurrent = 0x02;
inline constexpr uint8_t kSesLimitBits = 0x0F;      // byte 3 of a temperature sensor
inline constexpr int kSesTemperatureOffset = 20;    // byte 2 of a temperature sensor
inline constexpr uint8_t kSesMuted = 0x40;          // byte 3 of an alarm
inline constexpr uint8_t kSesToneBits = 0x0F;       // byte 3 of an alarm
inline constexpr uint8_t kSesEnclosureFailure = 0x02; // byte 2 of the enclosure element
inline constexpr uint8_t kSesEnclosureWarning = 0x01;

// SAF-TE buffers (READ BUFFER ids) and WRITE BUFFER commands.
enum SafteBuffer : uint8_t {
    kSafteConfiguration = 0,
    kSafteEnclosureStatus = 1,
    kSafteSlotStatus = 4,
    kSafteGlobalFlags = 5,
};
enum SafteCommand : uint8_t {
    kSafteSlotOperation = 0x12,
    kSafteSetGlobalFlags = 0x15,
};
inline constexpr size_t kSafteConfigurationLength = 64;
inline constexpr size_t kSafteBufferLength = 2048;
inline constexpr size_t kSafteSlotOperationLength = 64;
// Configuration bytes: the counts, and the temperature unit.
enum SafteConfigurationByte : size_t {
    kSafteFans = 0,
    kSaftePowerSupplies = 1,
    kSafteSlots = 2,
    kSafteDoorLocks = 3,
    kSafteTempSensors = 4,
    kSafteAlarms = 5,
    kSafteFlags = 6,
};
inline constexpr uint8_t kSafteCelsius = 0x80;       // configuration byte 6
inline constexpr int kSafteTemperatureOffset = 10;   // enclosure status temperature bytes
inline constexpr size_t kSafteSlotEntry = 4;         // slot status bytes per slot
inline constexpr uint8_t kSafteSlotIdentify = 0x02;  // slot status, third byte: the locate indicator is on
inline constexpr uint8_t kSafteSlotInserted = 0x01;  // slot status, fourth byte
inline constexpr uint8_t kSafteSlotReady = 0x02;
inline constexpr uint8_t kSafteSlotActive = 0x04;
inline constexpr uint8_t kSafteOperationIdentify = 0x04;  // slot operation, byte 2
inline constexpr uint8_t kSafteUnmuted = 0x01;       // global flags, byte 0
