// One device-control call to the lab: header checks, request codes, return codes.
#include "platform/sim/sim_request.h"

#include <cerrno>
#include <cstring>

#include "platform/ata_command.h"
#include "platform/driver_interface.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/sim_driver.h"
#include "platform/sim/sim_firmware.h"

namespace {

// False when the buffer cannot supply the header's signature field; otherwise compares the raw
// bytes, so no closing zero is needed or checked.
bool signatureIs(ByteView& buffer, const char (&expected)[8]) {
    char signature[sizeof(MiniportHeader::signature)];
    return buffer.copyOut(offsetof(MiniportHeader, signature), signature, sizeof signature) &&
           std::memcmp(signature, expected, sizeof signature) == 0;
}

// Parses "1.2.3.4" into the driver information block's four numbers.
void versionNumbers(const std::string& text, uint16_t out[4]) {
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        out[i] = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            out[i] = static_cast<uint16_t>(out[i] * 10 + (text[pos++] - '0'));
        if (pos < text.size() && text[pos] == '.') ++pos;
    }
}

}  // namespace

uint32_t SimRequest::run() {
    // The header must name exactly kHeaderSize, and its length field must equal everything after
    // the header; either mismatch ends the call before any series is chosen.
    if (buffer_.u32(offsetof(MiniportHeader, headerLength)) != kHeaderSize) {
        setReturn(kReturnBadLength);
        return 0;
    }
    if (buffer_.u32(offsetof(MiniportHeader, length)) != buffer_.size() - kHeaderSize) {
        setReturn(kReturnBadLength);
        return 0;
    }
    // The signature has to match the controller's own series. A newer signature sent to a family 3
    // controller, or the reverse, is an invalid parameter.
    bool oldest = lab::family(state_) == 3;
    if (signatureIs(buffer_, kNewerSignature) && !oldest) {
        newerSeries();
    } else if (signatureIs(buffer_, kOldestSignature) && oldest) {
        oldestSeries();
    } else {
        setReturn(kReturnInvalidParameter);
    }
    return error_;
}

void SimRequest::newerSeries() {
    setReturn(0);
    uint32_t control = buffer_.u32(offsetof(MiniportHeader, controlCode));
    bool passThroughRequest = (control & kControlKindMask) == kControlPassThrough;
    // A lab fault answers every non-pass-through request directly. Pass-throughs go on, so the
    // fault reaches them as a firmware refusal in passThrough.
    if (fault_ && !passThroughRequest) {
        setReturn(fault_);
        return;
    }
    // Exact control codes are tried first. Only a code none of them matches falls through to the
    // pass-through kind test below.
    switch (control) {
    case kControlDriverInfo: driverInformation(); return;
    case kControlLastEvent: case kControlFirstEvent: case kControlPreviousEvent: case kControlNextEvent:
        event(control);
        return;
    case kControlLock: lock(); return;
    case kControlRelease: release(); return;
    case kControlCommit: return;  // the lab keeps nothing pending
    default: break;
    }
    if (passThroughRequest) {
        passThrough(control);
        return;
    }
    setReturn(kReturnUnknownRequest);
}

void SimRequest::driverInformation() {
    if (buffer_.size() < kHeaderSize + sizeof(DriverInfoBlock)) {
        setReturn(kReturnBadLength);
        return;
    }
    const LabJson& controller = state_;
    DriverInfoBlock block{};
    versionNumbers(lab::text(controller, "driver", "3.00.06.081"), block.version);
    block.lowestFirmwareLevel = static_cast<uint16_t>(lab::number(controller, "driver_firmware_low", 1));
    block.highestFirmwareLevel = static_cast<uint16_t>(lab::number(controller, "driver_firmware_high", 9));
    // block.ordinal is the controller's index in this driver.
    block.ordinalValid = 2;
    block.ordinal = static_cast<uint16_t>(controller_);
    buffer_.copyIn(kHeaderSize, &block, sizeof block);
}

// The event record of the driver's event requests: the event asked for,
// or a record of code 0 when the queue holds no such event.
void SimRequest::event(uint32_t control) {
    // Record layout: id at 0, time at 4, code at 8, severity at 10, two single bytes at 11 and 12,
    // texts from 14.
    constexpr size_t kRecordSize = 112, kTextAt = 14;
    if (buffer_.size() < kHeaderSize + kRecordSize) {
        setReturn(kReturnBadLength);
        return;
    }
    ByteView record = buffer_.sub(kHeaderSize, kRecordSize);
    // The sequence is read before the fill below zeroes the record; swapping the two steps would
    // always search from sequence 0.
    uint32_t sequence = record.u32(0);
    static const lab::EventWalk kWalks[] = {lab::EventWalk::Last, lab::EventWalk::First, lab::EventWalk::Before,
                                           lab::EventWalk::After};
    // This relies on the four event controls masking to 1 through 4, in the order of kWalks.
    const LabJson* event = lab::findEvent(state_, kWalks[(control & kControlEventWalkMask) - 1], sequence);
    record.fill(0, 0, kRecordSize);
    if (!event) return;
    record.setU32(0, static_cast<uint32_t>(lab::number(*event, "id", 0)));
    record.setU32(4, static_cast<uint32_t>(lab::number(*event, "time", 0)));
    record.setU16(8, static_cast<uint16_t>(lab::number(*event, "code", 0)));
    record.setU8(10, static_cast<uint8_t>(lab::number(*event, "severity", 3)));
    record.setU8(11, static_cast<uint8_t>(lab::number(*event, "byte11", 0)));
    record.setU8(12, static_cast<uint8_t>(lab::number(*event, "byte12", 0)));
    // The parameter text, then the driver's message text, each closed by a
    // zero byte and cut to what the record holds; an empty message makes
    // readers take the catalog's text of the code.
    std::string param = lab::text(*event, "param", "").substr(0, kRecordSize - kTextAt - 2);
    record.copyIn(kTextAt, param.c_str(), param.size() + 1);
    size_t messageAt = kTextAt + param.size() + 1;
    // After a 96-character parameter, messageAt is 111 and the message is cut to 0 characters, so
    // only its zero byte is written.
    std::string message = lab::text(*event, "message", "").substr(0, kRecordSize - messageAt - 1);
    record.copyIn(messageAt, message.c_str(), message.size() + 1);
}

// The configuration lock is one for every program using the controller. A
// program that holds it already cannot wait for itself; while another holds
// it the driver waits up to the timeout the request names.
void SimRequest::lock() {
    if (buffer_.size() < kHeaderSize + sizeof(LockBlock)) {
        setReturn(kReturnBadLength);
        return;
    }
    // Held by this program already: refused at once rather than waiting on itself.
    if (driver_.configurationLocks_[controller_].held()) {
        setReturn(kReturnAlreadyLocked);
        return;
    }
    LockBlock block{};
    buffer_.copyOut(kHeaderSize, &block, sizeof block);
    bool taken = false;
    // A failure of the wait itself becomes the return code unchanged; a timeout instead reads as
    // already locked.
    error_ = driver_.takeConfigurationLock(controller_, block.timeout, taken);
    if (error_ != 0) return;
    if (!taken) {
        setReturn(kReturnAlreadyLocked);
        return;
    }
    // Taking the lock drops any download this controller had under way.
    driver_.downloads_[controller_].abandon();
}

void SimRequest::release() {
    labfile::HeldLock& held = driver_.configurationLocks_[controller_];
    // Releasing without holding reports not locked, but still calls release and abandons the
    // download.
    if (!held.held()) setReturn(kReturnNotLocked);
    held.release();
    // A download not finished by now never will be.
    driver_.downloads_[controller_].abandon();
}

void SimRequest::passThrough(uint32_t control) {
    if (buffer_.size() < kHeaderSize + kPacketSize) {
        setReturn(kReturnBadLength);
        return;
    }
    ByteView packet = buffer_.sub(kHeaderSize, kPacketSize);
    // Opcode and protocol are read from the standard-size packet first. The long form is taken
    // only for ATA pass-through, and the buffer is checked again for it.
    uint8_t opcode = packet.u8(kCommandBlockOffset + offsetof(CommandBlock, opcode)) & kOpcodeMask;
    bool longForm = packet.u16(kCommandBlockOffset + offsetof(AtaPassThroughBlock, protocol)) & kAtaLongPacket;
    size_t packetSize = opcode == kOpAtaPassThrough && longForm ? kLongPacketSize : kPacketSize;
    if (buffer_.size() < kHeaderSize + packetSize) {
        setReturn(kReturnBadLength);
        return;
    }
    packet = buffer_.sub(kHeaderSize, packetSize);
    // Without the data-transfer bits the driver moves no data.
    size_t dataOffset = kHeaderSize + packetSize;
    // Both data-transfer bits must be set; one alone moves no data either.
    ByteView data = (control & kControlDataBits) == kControlDataBits
                        ? buffer_.sub(dataOffset, buffer_.size() - dataOffset)
                        : ByteView(nullptr, 0);
    SimFirmware firmware(driver_.store(), state_, controller_, false, now_);
    firmware.setDownload(&driver_.downloads_[controller_]);
    // refuse always returns false, so a faulted pass-through always ends as a firmware error.
    bool done = fault_ ? firmware.refuse(packet, data, static_cast<uint16_t>(fault_)) : firmware.execute(packet, data);
    if (!done) setReturn(kReturnFirmwareError);
}

void SimRequest::oldestSeries() {
    setReturn(0);
    // The buffer must reach the data offset, which also covers the whole packet.
    if (buffer_.size() < kOldDataOffset) {
        setReturn(kReturnBadLength);
        return;
    }
    ByteView packet = buffer_.sub(kOldPacketOffset, kOldPacketSize);
    ByteView data = buffer_.sub(kOldDataOffset, buffer_.size() - kOldDataOffset);
    SimFirmware firmware(driver_.store(), state_, controller_, true, now_);
    firmware.setDownload(&driver_.downloads_[controller_]);
    // The firmware's result is not turned into a return code here. fail() puts the code's low byte
    // into the command's status byte instead.
    if (fault_) firmware.refuse(packet, data, static_cast<uint16_t>(fault_));
    else firmware.execute(packet, data);
}
