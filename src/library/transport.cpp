// The driver requests on the wire: header, firmware packets of both series,
// return codes and the configuration lock.
#include "library/transport.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "library/device_text.h"
#include "library/last_error.h"
#include "library/request_cache.h"
#include "platform/ata_command.h"
#include "platform/bytes.h"
#include "platform/driver_interface.h"

namespace {

using last_error::Series;

// Where the fields of a newer-series packet sit.
constexpr size_t kOpcodeAt = kCommandBlockOffset + offsetof(CommandBlock, opcode);
// Offsets into the full newer-series packet, where the command block begins at
// kCommandBlockOffset.
constexpr size_t kStatusAt = kCommandBlockOffset + offsetof(CommandBlock, status);
constexpr size_t kProtocolAt = kCommandBlockOffset + offsetof(AtaPassThroughBlock, protocol);
constexpr size_t kErrorTextsAt = offsetof(FirmwarePacket, errorTexts);
constexpr size_t kErrorTextsSize = sizeof(FirmwarePacket::errorTexts);

uint8_t opcodeOf(ByteView packet) {
    return packet.u8(kOpcodeAt) & kOpcodeMask;
}

size_t roundUp512(size_t n) {
    // Data areas grow in whole 512-byte sectors: 0 stays 0, 1 becomes 512, 513 becomes 1024.
    return (n + 511) / 512 * 512;
}

// Seconds the driver waits for a request, and for a piece of a firmware
// image, which the controller writes to its flash first.
constexpr uint32_t kNewerTimeout = 60;
constexpr uint32_t kDownloadTimeout = 240;
constexpr uint32_t kOldestTimeout = 10;

uint32_t controlCodeOf(uint32_t request) {
    // Indexed by request - kRequestNone, so the order must follow the request numbers; sendNewer
    // rejects out-of-range requests before this lookup is reached.
    static const uint32_t codes[] = {kControlNone,      kControlDriverInfo,    kControlFirstEvent, kControlLastEvent,
                                     kControlPreviousEvent, kControlNextEvent, kControlLock,       kControlRelease,
                                     kControlPassThrough,   kControlCommit};
    return codes[request - kRequestNone];
}

bool movesAtaData(uint16_t protocol) {
    for (uint16_t p : kAtaDataProtocols)
        if (p == protocol) return true;
    return false;
}

// The data-transfer bits a firmware opcode needs; false for an opcode the
// transport does not send.
bool dataBitsOf(ByteView packet, bool withData, uint32_t& bits, uint32_t& timeout) {
    // Only a download changes the timeout; for every other opcode it keeps the caller's value. An
    // opcode missing here makes sendNewer refuse the packet.
    switch (opcodeOf(packet)) {
    case kOpRescan: bits = kControlOpcodeZero; return true;
    case kOpReconfigureUnit: case kOpGetParameter: case kOpSetParameter: case kOpCreateUnit: case kOpDataCommand1B:
        bits = kControlDataBits;
        return true;
    case kOpScsiPassThrough: case kOpDataCommand1F: bits = withData ? kControlDataBits : 0; return true;
    // An ATA pass-through moves data only when a buffer is given and its protocol is one of the
    // data protocols.
    case kOpAtaPassThrough: bits = withData && movesAtaData(packet.u16(kProtocolAt)) ? kControlDataBits : 0; return true;
    case kOpDownload: bits = kControlDataBits; timeout = kDownloadTimeout; return true;
    case kOpVerify: case kOpScanPorts: case kOpImportUnits: case kOpRebuild: case kOpRemoveDrive: case kOpFlushUnit:
    case kOpDeleteUnit: case kOpTaskControl: case kOpCommitOrBatteryTest:
        bits = 0;
        return true;
    default: return false;
    }
}

size_t packetSizeOf(ByteView packet) {
    // Only an ATA pass-through flagged as long gets the larger packet; sendBlock always reserves
    // room for it.
    bool longAta = opcodeOf(packet) == kOpAtaPassThrough && (packet.u8(kProtocolAt) & kAtaLongPacket);
    return longAta ? kLongPacketSize : kPacketSize;
}

void fillHeader(ByteView& buffer, const char* signature, uint32_t timeout, uint32_t control) {
    buffer.setU32(offsetof(MiniportHeader, headerLength), kHeaderSize);
    buffer.copyIn(offsetof(MiniportHeader, signature), signature, sizeof(MiniportHeader::signature));
    buffer.setU32(offsetof(MiniportHeader, timeout), timeout);
    buffer.setU32(offsetof(MiniportHeader, controlCode), control);
    buffer.setU32(offsetof(MiniportHeader, returnCode), 0);
    // The length field covers everything after the header, so the buffer must already have its
    // final size when this runs.
    buffer.setU32(offsetof(MiniportHeader, length), static_cast<uint32_t>(buffer.size() - kHeaderSize));
}

// Whether a non-zero return code still counts as success for `request`;
// may turn the code into the one to report.
bool returnCodeOk(uint32_t request, uint32_t& code) {
    uint32_t low = code & 0xFFFF;
    // A firmware-kind code passes here because sendNewer reports firmware failures from the
    // returned packet's status instead.
    if (code == 0 || (code & kReturnKindMask) == kReturnFirmwareError) return true;
    // The event requests treat low codes 1 and 2 as success, and a release never fails on its
    // return code.
    if (request >= kRequestFirstEvent && request <= kRequestNextEvent && (low == 1 || low == 2)) return true;
    if (request == kRequestRelease) return true;
    // A lock refused with low code 2 still fails, but is reported as already locked.
    if (request == kRequestLock && low == 2) code = kReturnAlreadyLocked;
    return false;
}

bool allocate(std::vector<uint8_t>& buffer, size_t size) {
    // An allocation failure becomes false so callers can report NoMemory instead of throwing.
    try {
        buffer.assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

int sendNewer(Device& device, uint32_t request, uint8_t* packet, void* data, size_t dataLength) {
    last_error::startRequest();
    if (request < kRequestNone || request > kRequestCommit) return last_error::api(ApiError::BadDriverControlCode);
    bool passThrough = request == kRequestPassThrough;
    // With a 152-byte packet and 600 data bytes, the buffer is the header + 152 + 1024; other
    // requests use the fixed buffer size and clip their payload to it.
    size_t packetSize = passThrough && packet ? packetSizeOf(ByteView(packet, kPacketSize)) : 0;
    size_t dataOffset = kHeaderSize + packetSize;
    size_t size = passThrough ? dataOffset + roundUp512(dataLength) : kRequestBufferSize;
    if (!passThrough && dataLength > size - kHeaderSize) dataLength = size - kHeaderSize;

    uint32_t control = controlCodeOf(request);
    uint32_t timeout = kNewerTimeout;
    if (passThrough) {
        uint32_t bits = 0;
        if (!packet || !dataBitsOf(ByteView(packet, kPacketSize), data != nullptr, bits, timeout))
            return last_error::api(ApiError::BadFirmwareOpcode);
        control |= bits;
    }
    std::vector<uint8_t> storage;
    if (!allocate(storage, size)) return last_error::api(ApiError::NoMemory);
    ByteView buffer(storage.data(), storage.size());
    fillHeader(buffer, kNewerSignature, timeout, control);
    if (passThrough) {
        buffer.copyIn(kHeaderSize, packet, packetSize);
        // The header-size byte is always overwritten, whatever the caller put in the packet.
        buffer.setU8(kHeaderSize + offsetof(FirmwarePacket, headerSize), kCommandHeaderSize);
    }
    if (data && dataLength) buffer.copyIn(dataOffset, data, dataLength);

    int result = 0;
    uint32_t error = deviceRequest(device, storage.data(), storage.size());
    if (error != 0) result = last_error::os(error, Series::Newer);

    uint32_t code = buffer.u32(offsetof(MiniportHeader, returnCode));
    // This is checked even after an operating-system failure; a driver error then replaces the OS
    // error as the result.
    if (!returnCodeOk(request, code)) result = last_error::driver(code, Series::Newer);

    if (passThrough && packet) {
        // Copied back before any status check, so the caller sees the returned packet after a
        // failure as well.
        buffer.copyOut(kHeaderSize, packet, kPacketSize);
        ByteView returned(packet, kPacketSize);
        if (returned.u8(kStatusAt) != 0) {
            std::string description = returned.text(kErrorTextsAt, kErrorTextsSize);
            // The error area holds two NUL-ended texts: after "abc" the second starts 4 bytes in,
            // and the clamp keeps its start inside the area.
            size_t secondAt = kErrorTextsAt + std::min<size_t>(description.size() + 1, kErrorTextsSize);
            std::string second = returned.text(secondAt, kErrorTextsAt + kErrorTextsSize - secondAt);
            // The firmware's own texts reach the error message printed.
            result = last_error::firmware(returned.u16(offsetof(FirmwarePacket, errorCode)), deviceText(description),
                                          deviceText(second));
        }
    }
    // The data area reaches the caller only when every layer succeeded.
    if (result == 0 && data && dataLength) buffer.copyOut(dataOffset, data, dataLength);
    return result;
}

int sendOldest(Device& device, uint8_t* packet, void* data, size_t dataLength) {
    last_error::startRequest();
    std::vector<uint8_t> storage;
    if (!allocate(storage, kOldDataOffset + roundUp512(dataLength))) return last_error::api(ApiError::NoMemory);
    ByteView buffer(storage.data(), storage.size());
    fillHeader(buffer, kOldestSignature, kOldestTimeout, kControlNone);
    if (data && dataLength) buffer.copyIn(kOldDataOffset, data, dataLength);
    buffer.copyIn(kOldPacketOffset, packet, kOldPacketSize);

    uint32_t error = deviceRequest(device, storage.data(), storage.size());
    // On an OS error or a non-zero status, neither the packet nor the data is copied back.
    if (error != 0) return last_error::os(error, Series::Oldest);
    uint8_t status = buffer.u8(kOldPacketOffset + offsetof(CommandBlock, status));
    if (status != 0) return last_error::driver(status, Series::Oldest);
    buffer.copyOut(kOldPacketOffset, packet, kOldPacketSize);
    if (data && dataLength) buffer.copyOut(kOldDataOffset, data, dataLength);
    return 0;
}

int sendBlock(Device& device, bool oldest, void* block, void* data, size_t dataLength) {
    if (oldest) {
        OldFirmwarePacket packet{};
        // On the oldest series the block sits at the start of the 512-byte packet and is copied
        // back even after a failure.
        std::memcpy(&packet.command, block, sizeof packet.command);
        int result = sendOldest(device, packet, data, dataLength);
        std::memcpy(block, &packet.command, sizeof packet.command);
        return result;
    }
    // Room for the ATA pass-through's long packet.
    uint8_t packet[kLongPacketSize] = {};
    // The block goes at kCommandBlockOffset within a zeroed packet large enough for the long ATA
    // form.
    std::memcpy(packet + kCommandBlockOffset, block, sizeof(CommandBlock));
    int result = sendNewer(device, kRequestPassThrough, packet, data, dataLength);
    std::memcpy(block, packet + kCommandBlockOffset, sizeof(CommandBlock));
    return result;
}

int acquireLock(Device& device, uint32_t timeout) {
    int result = -1;
    // Stops at the first success; after ten failures, the last attempt's result is returned.
    for (int attempt = 0; attempt < 10 && result != 0; ++attempt) {
        LockBlock block{};
        block.timeout = timeout;
        result = sendNewer(device, kRequestLock, nullptr, &block, sizeof block);
    }
    return result;
}

int releaseLock(Device& device) {
    LockBlock block{};
    return sendNewer(device, kRequestRelease, nullptr, &block, sizeof block);
}

int underConfigurationLock(Device& device, const std::function<int()>& work) {
    if (acquireLock(device, kLockTimeout) != 0) return -1;
    if (work() != 0) {
        // Keeps the error recorded by `work` while releaseLock sends its own request, which starts
        // a new record.
        last_error::Keep failure;
        releaseLock(device);
        return -1;
    }
    // When `work` succeeds, the release's own result becomes the answer.
    return releaseLock(device);
}
