// The ATA pass-through command block and the SMART data read through it.
#include "library/smart.h"

#include <algorithm>

#include "library/last_error.h"
#include "library/transport.h"
#include "platform/bytes.h"
#include "platform/driver_interface.h"

namespace {

// The one opcode whose data length is counted across two registers; ataDataLength treats it apart
// from every other command.
constexpr uint8_t kDownloadMicrocode = 0x92;
// The length taken when the count register reads 0, since a count of 0 names the largest transfer
// rather than none.
constexpr size_t kLargestTransfer = 131072;
// The SMART read gets 30 seconds, a generous bound for one sector.
constexpr unsigned kSmartSeconds = 30;

// Timeouts travel in tens of seconds, from 10 to 150 seconds.
uint8_t timeoutClass(unsigned seconds) {
    // Clamped, then truncated to whole tens: 45 seconds gives 4, 200 gives 15, and anything under
    // 10 gives 0.
    seconds = std::min(seconds, 150u);
    return static_cast<uint8_t>(seconds < 10 ? 0 : seconds / 10);
}

}  // namespace

size_t ataDataLength(const AtaTaskFile& r) {
    // For 0x92 with sector number 1 and count 0x20: 1 * 256 + 32 = 288 sectors, or 147456 bytes.
    // Other commands use the count alone.
    size_t sectors = r.command == kDownloadMicrocode ? r.sectorNumber * 256u + (r.sectorCount & 0xFF) : r.sectorCount;
    return sectors == 0 ? kLargestTransfer : sectors * kAtaSector;
}

int ataPassThrough(Device& device, bool oldest, uint8_t port, AtaCommand& command, uint8_t* data, size_t size) {
    // A command without a data buffer moves nothing, whatever its registers say, and only `length`
    // bytes, not `size`, are handed to the transport.
    size_t length = data ? ataDataLength(command.registers) : 0;
    if (data && size < length) {
        return last_error::refuse(ApiError::BufferTooSmall);
    }
    CommandShape shape = data ? kAtaDataCommand : kAtaCommand;
    AtaPassThroughBlock block{};
    block.opcode = shape.opcodeByte;
    block.commandSize = shape.size;
    block.requestId = kAtaRequestId;
    block.port = port;
    // The timeout class sits in the high nibble and the transfer mode in the low two bits: the
    // SMART read's 30 seconds and mode 1 give 0x31.
    block.flags = static_cast<uint8_t>(timeoutClass(command.seconds) << 4 | (command.transferMode & 3));
    block.protocol = data ? command.protocol : kAtaNoData;
    block.registers = command.registers;
    int result = sendCommand(device, oldest, block, data, length);
    // Copied back whatever the result, so a caller can read the drive's error registers after a
    // failure too.
    command.registers = block.registers;
    return result;
}

int readSmartData(Device& device, bool oldest, uint8_t port, uint8_t (&data)[512]) {
    AtaCommand command;
    command.registers.features = kSmartReadData;
    command.registers.sectorCount = 1;
    command.registers.cylinderLow = kSmartSignatureMid;
    command.registers.cylinderHigh = kSmartSignatureHigh;
    command.registers.command = kAtaSmart;
    command.protocol = kAtaPioDataIn;
    command.transferMode = 1;
    command.seconds = kSmartSeconds;
    return ataPassThrough(device, oldest, port, command, data, sizeof data);
}
