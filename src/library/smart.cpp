// The ATA pass-through command block and the SMART data read through it.
#include "library/smart.h"

#include <algorithm>

#include "library/last_error.h"
#include "library/transport.h"
#include "platform/bytes.h"
#include "platform/driver_interface.h"

namespace {

constexpr uint8_t kDownloadMicrocode = 0x92;
constexpr size_t kLargestTransfer = 131072;
// The SMART read gets 30 seconds, a generous bound for one sector.
constexpr unsigned kSmartSeconds = 30;

// Timeouts travel in tens of seconds, from 10 to 150 seconds.
uint8_t timeoutClass(unsigned seconds) {
    seconds = std::min(seconds, 150u);
    return static_cast<uint8_t>(seconds < 10 ? 0 : seconds / 10);
}

void putRegisters(ByteView& block, const AtaTaskFile& r) {
    size_t at = kAtaRegisters;
    block.setU16(at + 0, r.features);
    block.setU16(at + 2, r.sectorCount);
    block.setU16(at + 4, r.sectorNumber);
    block.setU16(at + 6, r.cylinderLow);
    block.setU16(at + 8, r.cylinderHigh);
    block.setU8(at + 10, r.device);
    block.setU8(at + 11, r.command);
}

AtaTaskFile takeRegisters(ByteView& block) {
    size_t at = kAtaRegisters;
    AtaTaskFile r{};
    r.features = block.u16(at + 0);
    r.sectorCount = block.u16(at + 2);
    r.sectorNumber = block.u16(at + 4);
    r.cylinderLow = block.u16(at + 6);
    r.cylinderHigh = block.u16(at + 8);
    r.device = block.u8(at + 10);
    r.command = block.u8(at + 11);
    return r;
}

}  // namespace

size_t ataDataLength(const AtaTaskFile& r) {
    size_t sectors = r.command == kDownloadMicrocode ? r.sectorNumber * 256u + (r.sectorCount & 0xFF) : r.sectorCount;
    return sectors == 0 ? kLargestTransfer : sectors * kAtaSector;
}

int ataPassThrough(Device& device, bool oldest, uint8_t port, AtaCommand& command, uint8_t* data, size_t size) {
    size_t length = data ? ataDataLength(command.registers) : 0;
    if (data && size < length) {
        return last_error::refuse(ApiError::BufferTooSmall);
    }
    // The oldest series carries the command block at the start of its
    // packet; the newer series after the packet's 128-byte header block.
    uint8_t packet[kOldPacketSize] = {};
    size_t base = oldest ? 0 : 128;
    ByteView block(packet + base, sizeof packet - base);
    block.setU8(kAtaOpcode, data ? 0xB1 : 0x11);
    block.setU8(kAtaSize, 5);
    block.setU8(kAtaRequestId, 0xFF);
    block.setU8(kAtaPort, port);
    block.setU8(kAtaFlags, static_cast<uint8_t>(timeoutClass(command.seconds) << 4 | (command.transferMode & 3)));
    block.setU16(kAtaProtocol, data ? command.protocol : 8);
    putRegisters(block, command.registers);
    int result = oldest ? sendOldest(device, packet, data, length)
                        : sendNewer(device, kRequestPassThrough, packet, data, length);
    command.registers = takeRegisters(block);
    return result;
}

int readSmartData(Device& device, bool oldest, uint8_t port, uint8_t (&data)[512]) {
    AtaCommand command;
    command.registers.features = kSmartReadData;
    command.registers.sectorCount = 1;
    command.registers.cylinderLow = kSmartSignatureMid;
    command.registers.cylinderHigh = kSmartSignatureHigh;
    command.registers.command = kAtaSmart;
    command.protocol = 13;
    command.transferMode = 1;
    command.seconds = kSmartSeconds;
    return ataPassThrough(device, oldest, port, command, data, sizeof data);
}
