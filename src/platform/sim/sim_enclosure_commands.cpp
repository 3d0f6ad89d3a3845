// The enclosure services pass-through: the SCSI commands the controller
// carries to a lab enclosure's services processor, answered from the
// enclosure's state (reads) and applied to it under the lab's lock (the
// control pages and buffers).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/scsi_command.h"
#include "platform/sim/lab_enclosures.h"
#include "platform/sim/sim_firmware.h"

namespace {

// Firmware error codes of the enclosure services.
enum : uint16_t {
    kInvalidSaftePage = 0x0405,
    kInvalidSesPage = 0x0406,
    kInvalidDevice = 0x040C,
    kEnclosureNotPresent = 0x0411,
    kInvalidSepCommand = 0x0416,
};

size_t bigEndian16(const uint8_t* at) {
    return static_cast<size_t>(at[0]) << 8 | at[1];
}

}  // namespace

// The enclosure a command is for: SES processors answer at target 0x40 +
// index, the SAF-TE processor at 0x40 with the index in the LUN word.
const LabJson* SimFirmware::addressedEnclosure(int& index) {
    ScsiPassThroughBlock block = blockAs<ScsiPassThroughBlock>();
    uint8_t target = block.target;
    if (target < kEnclosureTargetBase) return nullptr;
    bool ses = lab::enclosureType(controller(), 1) == 1;
    index = ses ? target - kEnclosureTargetBase : block.lun >> 12;
    // An SES processor has one LUN; a further LUN holds no enclosure.
    if (ses && block.lun != 0) return nullptr;
    const LabJson* enclosure = lab::enclosureAt(controller(), index);
    if (!enclosure || !lab::answers(*enclosure) || lab::isSes(*enclosure) != ses) return nullptr;
    return enclosure;
}

bool SimFirmware::scsiPassThrough(ByteView data) {
    ScsiPassThroughBlock block = blockAs<ScsiPassThroughBlock>();
    uint8_t cdb[sizeof block.cdb];
    std::memcpy(cdb, block.cdb, sizeof cdb);
    int index = 0;
    const LabJson* enclosure = addressedEnclosure(index);
    char where[48];
    std::snprintf(where, sizeof where, "(target 0x%02X)", block.target);
    if (!enclosure) return fail(kEnclosureNotPresent, where);
    // A page or buffer the processor cannot read (the "unreadable" fault).
    if (cdb[0] != kScsiInquiry && lab::failsRead(*enclosure, cdb[2])) return fail(kInvalidDevice, where);
    std::vector<uint8_t> answer;
    size_t allocation = 0;
    switch (cdb[0]) {
    case kScsiInquiry:
        answer = lab::isSes(*enclosure) ? lab::ses::inquiry(*enclosure) : lab::safte::inquiry(*enclosure);
        allocation = cdb[4];
        break;
    case kScsiReceiveDiagnostic:
        if (!lab::isSes(*enclosure)) return fail(kInvalidSepCommand, where);
        answer = lab::ses::page(controller(), controller_, *enclosure, cdb[2]);
        if (!(cdb[1] & kPageCodeValid) || answer.empty()) return fail(kInvalidSesPage, where);
        allocation = bigEndian16(&cdb[3]);
        break;
    case kScsiReadBuffer:
        if (lab::isSes(*enclosure)) return fail(kInvalidSepCommand, where);
        answer = lab::safte::buffer(controller(), *enclosure, cdb[2]);
        if (answer.empty()) return fail(kInvalidSaftePage, where);
        allocation = static_cast<size_t>(cdb[6]) << 16 | bigEndian16(&cdb[7]);
        break;
    case kScsiSendDiagnostic:
    case kScsiWriteBuffer: return runLocked(&SimFirmware::scsiWrite, data);
    default: return fail(kInvalidSepCommand, where);
    }
    data.copyIn(0, answer.data(), std::min({answer.size(), allocation, data.size()}));
    return true;
}

bool SimFirmware::scsiWrite(ByteView data) {
    ScsiPassThroughBlock block = blockAs<ScsiPassThroughBlock>();
    uint8_t cdb[sizeof block.cdb];
    std::memcpy(cdb, block.cdb, sizeof cdb);
    int index = 0;
    char where[48];
    std::snprintf(where, sizeof where, "(target 0x%02X)", block.target);
    if (!addressedEnclosure(index)) return fail(kEnclosureNotPresent, where);
    bool ses = cdb[0] == kScsiSendDiagnostic;
    size_t length = ses ? bigEndian16(&cdb[3]) : static_cast<size_t>(cdb[6]) << 16 | bigEndian16(&cdb[7]);
    length = std::min(length, data.size());
    std::string problem;
    bool ok = true;
    change([&](LabJson& c) {
        LabJson* enclosure = lab::enclosureAt(c, index);
        if (!enclosure) return false;
        LabJson before = *enclosure;
        if (ses != lab::isSes(*enclosure)) {
            problem = "(command not for this enclosure)";
            ok = false;
            return false;
        }
        ok = ses ? lab::ses::applyControl(*enclosure, data.data(), length, problem)
                 : lab::safte::applyWrite(*enclosure, data.data(), length, problem);
        return ok && *enclosure != before;
    });
    if (!ok) return fail(ses ? kInvalidSesPage : kInvalidSaftePage, problem);
    return true;
}
