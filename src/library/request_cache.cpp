// The per-command read memory: which requests are pure reads, and the
// answers a command has had to them.
//
// A request is kept only when sending it again could not tell the
// controller anything new nor change it: the same request bytes to the same
// device bring the same answer until something changes. Those reads are
//   - the get-parameter command (both series): reading a parameter has no
//     effect on the firmware; the one read that does something on some
//     drivers, the oldest-series serial read that makes them rescan, is
//     sent right after the rescan command, which empties the memory, and
//     the rescan empties it again when it is done (os_notify.cpp);
//   - the ATA pass-through carrying SMART READ DATA (any other ATA command
//     may write to the drive);
//   - the enclosure pass-through carrying an INQUIRY, a RECEIVE DIAGNOSTIC
//     RESULTS or a READ BUFFER (the SEND DIAGNOSTIC and WRITE BUFFER that
//     control an enclosure forget everything);
//   - the driver information request (0x101), and the oldest series'
//     driver information (0x1D) and error log (0x19) commands.
// The driver's event requests (0x102..0x105) are read afresh every time and
// change nothing: events arrive at any moment and walking the queue is how
// a caller sees them. Everything else forgets every kept answer before it
// is sent: set-parameter and every configuration command, the lock and its
// release (reads under the lock must come from the controller, that is why
// it is taken), commit, the oldest series' next-event command (it takes the
// event off the queue), and requests this file does not know.
// A failed device-control call is not kept: the next request tries again.
#include "library/command_reads.h"
#include "library/request_cache.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ata_command.h"
#include "platform/driver_interface.h"
#include "platform/platform.h"
#include "platform/scsi_command.h"

namespace {

enum class RequestKind {
    Read,       // kept for the command
    FreshRead,  // never kept, changes nothing
    Change,     // forgets what was kept
};

constexpr size_t kCommandBlock = kHeaderSize + kCommandBlockOffset;  // newer series

// The driver's own requests, by the control code in their header.
struct DriverRequestKind {
    uint32_t control;
    RequestKind kind;
};
constexpr DriverRequestKind kDriverRequests[] = {
    {kControlDriverInfo, RequestKind::Read},
    {kControlLastEvent, RequestKind::FreshRead},
    {kControlFirstEvent, RequestKind::FreshRead},
    {kControlPreviousEvent, RequestKind::FreshRead},
    {kControlNextEvent, RequestKind::FreshRead},
};

// The oldest series' commands that only read (the SMART read aside): get
// parameter, driver information and the error log.
constexpr uint8_t kOldestReads[] = {kOpGetParameter, kOpDriverInfoOld, kOpErrorLogOld};

struct Memory {
    int commands = 0;  // open CommandReads
    std::unordered_map<std::string, std::vector<uint8_t>> answers;
};

Memory& memory() {
    static Memory m;
    return m;
}

uint32_t u32At(const uint8_t* buffer, size_t at) {
    uint32_t value;
    std::memcpy(&value, buffer + at, sizeof value);
    return value;
}

// The ATA command block at `block` asks for the drive's SMART data.
bool isSmartRead(const uint8_t* buffer, size_t size, size_t block) {
    if (size < block + offsetof(AtaPassThroughBlock, registers) + sizeof(AtaTaskFile)) return false;
    AtaTaskFile registers;
    std::memcpy(&registers, buffer + block + offsetof(AtaPassThroughBlock, registers), sizeof registers);
    return registers.command == kAtaSmart && registers.features == kSmartReadData;
}

// The enclosure pass-through carrying a SCSI command that only reads: the
// INQUIRY, an SES page (RECEIVE DIAGNOSTIC RESULTS) or a SAF-TE buffer
// (READ BUFFER). The control pages and buffers change the enclosure.
bool isEnclosureRead(const uint8_t* buffer, size_t size) {
    size_t cdb = kCommandBlock + offsetof(ScsiPassThroughBlock, cdb);
    if (size <= cdb) return false;
    uint8_t command = buffer[cdb];
    return command == kScsiInquiry || command == kScsiReceiveDiagnostic || command == kScsiReadBuffer;
}

RequestKind newerKind(const uint8_t* buffer, size_t size) {
    uint32_t control = u32At(buffer, offsetof(MiniportHeader, controlCode));
    for (const DriverRequestKind& request : kDriverRequests)
        if (request.control == control) return request.kind;
    if ((control & kControlKindMask) != kControlPassThrough || size < kCommandBlock + 1) return RequestKind::Change;
    uint8_t opcode = buffer[kCommandBlock] & kOpcodeMask;
    if (opcode == kOpGetParameter) return RequestKind::Read;
    if (opcode == kOpAtaPassThrough && isSmartRead(buffer, size, kCommandBlock)) return RequestKind::Read;
    if (opcode == kOpScsiPassThrough && isEnclosureRead(buffer, size)) return RequestKind::Read;
    return RequestKind::Change;
}

RequestKind oldestKind(const uint8_t* buffer, size_t size) {
    if (size < kOldDataOffset) return RequestKind::Change;
    uint8_t opcode = buffer[kOldPacketOffset] & kOpcodeMask;
    for (uint8_t read : kOldestReads)
        if (opcode == read) return RequestKind::Read;
    if (opcode == kOpAtaPassThrough && isSmartRead(buffer, size, kOldPacketOffset)) return RequestKind::Read;
    return RequestKind::Change;
}

// How many bytes of `buffer` come before its trailing zeros.
size_t significant(const uint8_t* buffer, size_t size) {
    while (size > 0 && buffer[size - 1] == 0) --size;
    return size;
}

RequestKind kindOf(const uint8_t* buffer, size_t size) {
    if (!buffer || size < kHeaderSize) return RequestKind::Change;
    if (std::memcmp(buffer + offsetof(MiniportHeader, signature), kNewerSignature, sizeof kNewerSignature) == 0) return newerKind(buffer, size);
    if (std::memcmp(buffer + offsetof(MiniportHeader, signature), kOldestSignature, sizeof kOldestSignature) == 0) return oldestKind(buffer, size);
    return RequestKind::Change;
}

}  // namespace

CommandReads::CommandReads() {
    if (memory().commands++ == 0) memory().answers.clear();
}

CommandReads::~CommandReads() {
    if (--memory().commands == 0) memory().answers.clear();
}

void forgetCommandReads() {
    memory().answers.clear();
}

uint32_t deviceRequest(Device& device, uint8_t* buffer, size_t size) {
    Memory& m = memory();
    RequestKind kind = kindOf(buffer, size);
    if (kind == RequestKind::Change) m.answers.clear();
    if (m.commands == 0 || kind != RequestKind::Read)
        return platform().deviceControl(device.handle(), kIoctlScsiMiniport, buffer, size);

    // The same bytes to the same device are the same request. Buffers end
    // in zeros (a data area rounded up, a value of a few bytes): the key
    // and the answer keep the bytes up to the last non-zero one.
    std::string key = device.path();
    key += '\0';
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(reinterpret_cast<const char*>(buffer), significant(buffer, size));
    auto kept = m.answers.find(key);
    if (kept != m.answers.end()) {
        const std::vector<uint8_t>& answer = kept->second;
        std::memcpy(buffer, answer.data(), answer.size());
        std::memset(buffer + answer.size(), 0, size - answer.size());
        return 0;
    }
    uint32_t error = platform().deviceControl(device.handle(), kIoctlScsiMiniport, buffer, size);
    if (error == 0)
        m.answers.emplace(std::move(key), std::vector<uint8_t>(buffer, buffer + significant(buffer, size)));
    return error;
}
