// The lab firmware: one command packet run against the lab's state.
#include "platform/sim/sim_firmware.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ata_command.h"
#include "platform/driver_interface.h"
#include "platform/scsi_command.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_params.h"
#include "platform/sim/lab_smart.h"
#include "platform/sim/lab_statistics.h"
#include "platform/sim/lab_text.h"

namespace {

// Firmware error codes the lab answers with.
enum : uint16_t {
    kInvalidOpcode = 0x0101,
    kUnitNotPresent = 0x010A,
    kNoSuchTable = 0x010B,
    kNoSuchParameter = 0x010C,
    kInvalidForPort = 0x010E,
    kSizeMismatch = 0x010F,
    kListLengthError = 0x01D1,
    kDriveAborted = 0x020A,
    kNotChangeable = 0x01D2,
    kBbuNotPresent = 0x0382,
    kDeviceNotDetected = 0x0240,
    kOldUnsupportedOpcode = 0x00D2,
    kInvalidListField = 0x01D0,
};

struct Address {
    const lab::Param* param = nullptr;
    int number = 0;
    uint16_t table = 0;
    uint16_t parameter = 0;
    size_t size = 0;
};

// The table as its owners name it: most tables travel with bit 15 set, but
// the battery and background task tables carry it in their own ids.
unsigned tableName(uint16_t wire) {
    uint16_t withBit = wireTable(wire);
    bool ownBit = withBit == kBbuTable || withBit == kTasksTable ||
                  (withBit >= kSlotTables && withBit < kSlotTables + kSlotTableCount);
    return ownBit ? wire : static_cast<uint16_t>(wire & ~kTableWireBit);
}

std::string where(const Address& a) {
    char text[64];
    std::snprintf(text, sizeof text, "(table 0x%04X, parameter %u)", tableName(a.table), a.parameter);
    return text;
}

// The object a table names inside `controller`, or null.
template <typename J>
J* objectOf(J& controller, lab::Scope scope, int number) {
    switch (scope) {
    case lab::Scope::Port:
    case lab::Scope::PortStats: return lab::driveAt(controller, number);
    case lab::Scope::Unit: return lab::unitNumbered(controller, number);
    // Schedule slots are read and written through lab_schedule.h, which
    // knows where the state keeps them (older files: elsewhere).
    case lab::Scope::Slot: return nullptr;
    case lab::Scope::Phy: {
        auto it = controller.find("phys");
        if (it == controller.end() || !it->is_array() || static_cast<size_t>(number) >= it->size()) return nullptr;
        return &(*it)[number];
    }
    default: return nullptr;
    }
}

// How many objects of a numbered table the controller has.
int objectLimit(const LabJson& controller, lab::Scope scope) {
    switch (scope) {
    case lab::Scope::Port:
    case lab::Scope::PortStats: return lab::portCount(controller);
    case lab::Scope::Phy: return lab::phyCount(controller);
    case lab::Scope::Unit: return 32;
    case lab::Scope::Slot: return 7;
    default: return 1;
    }
}

}  // namespace

bool SimFirmware::fail(uint16_t code, const std::string& description) {
    // The oldest series returns the code's low byte as the command's status.
    CommandBlock block = command();
    block.status = oldest_ ? static_cast<uint8_t>(code & 0xFF) : 1;
    putBlock(block);
    if (oldest_) return false;
    packet_.setU16(offsetof(FirmwarePacket, errorCode), code);
    // The description, then an empty second text: readers take the
    // catalog's text of the code for it.
    char texts[sizeof(FirmwarePacket::errorTexts)] = {};
    std::snprintf(texts, sizeof texts - 1, "%s", description.c_str());
    packet_.copyIn(offsetof(FirmwarePacket, errorTexts), texts, sizeof texts);
    return false;
}

// The commands of each series, by opcode (the low 5 bits of the opcode byte).
const SimFirmware::Command SimFirmware::kCommands[] = {
    {kOpRescan, true, false, true, &SimFirmware::rescanDriver},
    {kOpVerify, true, true, true, &SimFirmware::verify},
    {kOpScanPorts, true, true, true, &SimFirmware::scanPorts},
    {kOpImportUnits, true, true, true, &SimFirmware::importUnits},
    {kOpRebuild, true, true, true, &SimFirmware::rebuild},
    {kOpRemoveDrive, true, true, true, &SimFirmware::removeDrive},
    {kOpFlushUnit, true, true, false, &SimFirmware::flushUnit},
    {kOpReconfigureUnit, true, false, true, &SimFirmware::reconfigureUnit},
    {kOpScsiPassThrough, true, false, false, &SimFirmware::scsiPassThrough},
    {kOpAtaPassThrough, true, true, false, &SimFirmware::ataPassThrough},
    {kOpGetParameter, true, true, false, &SimFirmware::getParameter},
    {kOpSetParameter, true, true, true, &SimFirmware::setParameter},
    {kOpCreateUnit, true, true, true, &SimFirmware::createUnit},
    {kOpDeleteUnit, true, true, true, &SimFirmware::deleteUnit},
    {kOpDownload, true, true, false, &SimFirmware::download},
    {kOpTaskControl, true, true, true, &SimFirmware::taskControl},
    {kOpMediaScan, false, true, true, &SimFirmware::mediaScan},
    {kOpErrorLogOld, false, true, false, &SimFirmware::errorLog},
    {kOpNextEventOld, false, true, true, &SimFirmware::nextEvent},
    {kOpDriverInfoOld, false, true, false, &SimFirmware::driverVersion},
    {kOpCommitOrBatteryTest, true, true, true, &SimFirmware::commitOrBatteryTest},
};

bool SimFirmware::execute(ByteView packet, ByteView data) {
    packet_ = packet;
    CommandBlock block = command();
    uint8_t opcode = block.opcode & kOpcodeMask;
    block.status = 0;
    putBlock(block);
    for (const Command& command : kCommands)
        if (command.opcode == opcode && (oldest_ ? command.oldest : command.newer))
            return command.changes ? runLocked(command.run, data) : (this->*command.run)(data);
    char text[32];
    std::snprintf(text, sizeof text, "(opcode 0x%02X)", opcode);
    return fail(oldest_ ? kOldUnsupportedOpcode : kInvalidOpcode, text);
}

bool SimFirmware::driverVersion(ByteView) {
    const LabJson& c = controller();
    std::string version = lab::text(c, "driver", "1.26.02.002");
    unsigned parts[4] = {};
    std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    for (size_t i = 0; i < 4; ++i)
        packet_.setU16(offsetof(OldFirmwarePacket, driverVersion) + 2 * i, static_cast<uint16_t>(parts[i]));
    return true;
}

// Decodes the parameter block header of either series and finds the
// parameter; false (with the firmware's failure) when it does not exist.
static bool locate(ByteView& data, bool oldest, Address& a, bool& tableKnown) {
    size_t header = oldest ? sizeof(OldParameterBlock) : sizeof(ParameterBlock);
    if (data.size() < header) return false;
    if (oldest) {
        a.table = wireTable(data.u16(offsetof(OldParameterBlock, table)));
        a.parameter = data.u8(offsetof(OldParameterBlock, parameter));
        a.size = data.u8(offsetof(OldParameterBlock, size));
    } else {
        a.table = data.u16(offsetof(ParameterBlock, table));
        a.parameter = data.u16(offsetof(ParameterBlock, parameter));
        a.size = data.u16(offsetof(ParameterBlock, size));
    }
    a.param = lab::findParam(a.table, a.parameter, a.number, tableKnown);
    return true;
}

bool SimFirmware::refuse(ByteView packet, ByteView data, uint16_t code) {
    packet_ = packet;
    uint8_t opcode = command().opcode & kOpcodeMask;
    Address a;
    bool tableKnown = false;
    if ((opcode == kOpGetParameter || opcode == kOpSetParameter) && locate(data, oldest_, a, tableKnown))
        return fail(code, where(a));
    char text[32];
    std::snprintf(text, sizeof text, "(opcode 0x%02X)", opcode);
    return fail(code, text);
}

// A refusal of a parameter command: the firmware's error code and text.
struct Refusal {
    uint16_t code = 0;
    std::string description;
};

// Checks a get or set command the way the firmware does: the block, the
// table and its object, the parameter, its size and whether it may change.
// An empty code when the command may go ahead; `header` is the block's.
static Refusal check(const LabJson& c, ByteView& data, bool oldest, bool set, Address& a, size_t& header) {
    bool tableKnown = false;
    if (!locate(data, oldest, a, tableKnown)) return {kListLengthError, "(no parameter block)"};
    if (!tableKnown || a.number >= objectLimit(c, a.param ? a.param->scope : lab::Scope::Controller))
        return {kNoSuchTable, where(a)};
    if (!a.param) return {kNoSuchParameter, where(a)};
    size_t expected = lab::paramSize(*a.param, oldest);
    if (expected != 0 && a.size != expected) return {kSizeMismatch, where(a)};
    if (set && !a.param->writable) return {kNotChangeable, where(a)};
    header = oldest ? sizeof(OldParameterBlock) : sizeof(ParameterBlock);
    if (data.size() < header + a.size) return {kListLengthError, where(a)};
    if (set && wireTable(a.table) == kBbuTable && !c.value("bbu", LabJson()).is_object())
        return {kBbuNotPresent, where(a)};
    if (a.param->needsObject && !objectOf(c, a.param->scope, a.number))
        return {a.param->scope == lab::Scope::Unit ? kUnitNotPresent : kInvalidForPort, where(a)};
    // An empty serial stands for a serial number memory that cannot be read.
    if (!set && wireTable(a.table) == wireTable(kInfoTable) && a.parameter == kInfoSerial &&
        lab::text(c, "serial", lab::kDefaultSerial).empty())
        return {kDeviceNotDetected, where(a)};
    return {};
}

bool SimFirmware::getParameter(ByteView data) {
    Address a;
    size_t header = 0;
    const LabJson& c = controller();
    Refusal refusal = check(c, data, oldest_, false, a, header);
    if (refusal.code) return fail(refusal.code, refusal.description);
    const LabJson* object = objectOf(c, a.param->scope, a.number);
    std::vector<uint8_t> value(a.size);
    lab::readParam(*a.param, {c, object, a.number, now_}, value.data(), value.size());
    data.copyIn(header, value.data(), value.size());
    if (!oldest_) data.setU16(offsetof(ParameterBlock, actualSize), static_cast<uint16_t>(a.size));
    return true;
}

bool SimFirmware::setParameter(ByteView data) {
    Address a;
    size_t header = 0;
    Refusal refusal = check(controller(), data, oldest_, true, a, header);
    if (refusal.code) return fail(refusal.code, refusal.description);
    std::vector<uint8_t> value(a.size);
    data.copyOut(header, value.data(), value.size());
    const lab::Param& param = *a.param;
    // A text keeps its closing zero byte within its field, and the lab keeps
    // only what it can write back: UTF-8.
    if (param.text) {
        std::string text(reinterpret_cast<const char*>(value.data()), strnlen(reinterpret_cast<const char*>(value.data()), value.size()));
        if (text.size() >= value.size() || !isUtf8(text)) return fail(kInvalidListField, where(a));
    }
    // Through change(), so that tasks have moved at the old rates before a
    // new rate takes effect.
    return change([&](LabJson& fresh) {
        LabJson before = fresh;
        LabJson* object = objectOf(fresh, param.scope, a.number);
        if (!object && param.scope == lab::Scope::Phy) {
            // A phy the state does not describe yet gets its own entry.
            LabJson& phys = fresh["phys"];
            if (!phys.is_array()) phys = LabJson::array();
            while (phys.size() <= static_cast<size_t>(a.number)) phys.push_back(LabJson::object());
            object = &phys[a.number];
        }
        lab::ParamContextMut at{fresh, object, a.number, now_};
        lab::writeParam(param, at, value.data(), value.size());
        return fresh != before;
    });
}

// The ATA pass-through reaches SATA drives only; of the ATA commands the
// lab's drives answer SMART READ DATA and abort every other one, as a drive
// does with a command it does not support.
bool SimFirmware::ataPassThrough(ByteView data) {
    AtaPassThroughBlock block = blockAs<AtaPassThroughBlock>();
    uint8_t port = block.port;
    char where[32];
    std::snprintf(where, sizeof where, "(port %u)", port);
    const LabJson* drive = port < lab::portCount(controller()) ? lab::driveAt(controller(), port) : nullptr;
    if (!drive || lab::text(*drive, "interface", "sata") != "sata") return fail(kInvalidForPort, where);
    AtaTaskFile& r = block.registers;
    bool smartRead = r.command == kAtaSmart && r.features == kSmartReadData && r.cylinderLow == kSmartSignatureMid &&
                     r.cylinderHigh == kSmartSignatureHigh;
    if (!smartRead) {
        r.features = kAtaAborted;
        r.command = kAtaReady | kAtaError;
        putBlock(block);
        return fail(kDriveAborted, where);
    }
    if (data.size() < kAtaSector) return fail(kListLengthError, where);
    uint8_t sector[kAtaSector];
    lab::smartSector(*drive, sector);
    data.copyIn(0, sector, sizeof sector);
    r.features = 0;
    r.command = kAtaReady;
    putBlock(block);
    return true;
}

bool SimFirmware::errorLog(ByteView data) {
    std::vector<uint8_t> log(data.size());
    lab::errorLog(controller(), false, log.data(), log.size());
    data.copyIn(0, log.data(), log.size());
    return true;
}
