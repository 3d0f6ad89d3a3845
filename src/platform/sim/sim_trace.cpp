// The lab's request trace: one text line per device-control call, appended
// to the file VX_SIM_TRACE names.
#include "platform/sim/sim_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ata_command.h"
#include "platform/driver_interface.h"
#include "platform/firmware_image.h"
#include "platform/sim/lab_file.h"

namespace {


std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// The `count` bytes at `at` in hex (as many as there are); with `trim`
// only those up to the last non-zero one, "" when they are all zero.
std::string bytesHex(ByteView& view, size_t at, size_t count, bool trim = true) {
    if (!view.fits(at, count)) count = at < view.size() ? view.size() - at : 0;
    size_t end = count;
    while (trim && end > 0 && view.u8(at + end - 1) == 0) --end;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(end * 2);
    for (size_t i = 0; i < end; ++i) {
        uint8_t b = view.u8(at + i);
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string withBytes(const char* label, ByteView& view, size_t at, size_t count) {
    std::string bytes = bytesHex(view, at, count);
    return bytes.empty() ? "" : std::string(" ") + label + " " + bytes;
}

// "get 0x8402/9 size 20" or "set 0x8403/7 size 1 value 02" of a parameter
// command, the value's bytes from `at`.
std::string parameterText(bool set, uint32_t table, uint32_t parameter, uint32_t size, ByteView& view, size_t at) {
    std::string text = std::string(set ? "set " : "get ") + hex(table, 4) + "/" + std::to_string(parameter) +
                       " size " + std::to_string(size);
    if (set) text += " value " + bytesHex(view, at, size, false);
    return text;
}

std::string passThroughText(ByteView& request) {
    size_t packetAt = kHeaderSize;
    uint8_t opcodeByte = request.u8(packetAt + kCommandBlockOffset);
    uint8_t opcode = opcodeByte & kOpcodeMask;
    // The ATA pass-through's long packet, as the driver sizes it.
    bool longPacket = opcode == kOpAtaPassThrough && (request.u16(packetAt + kCommandBlockOffset + offsetof(AtaPassThroughBlock, protocol)) & kAtaLongPacket) &&
                      request.size() >= packetAt + kLongPacketSize;
    size_t packetSize = longPacket ? kLongPacketSize : kPacketSize;
    size_t dataAt = packetAt + packetSize;
    std::string text = "0x108 op " + hex(opcodeByte, 2);
    if (opcode == kOpGetParameter || opcode == kOpSetParameter) {
        uint32_t table = request.u16(dataAt);  // as it travels, bit 15 set
        return text + " " +
               parameterText(opcode == kOpSetParameter, table, request.u16(dataAt + 2), request.u16(dataAt + 4),
                             request, dataAt + sizeof(ParameterBlock));
    }
    // A piece of a firmware image: its size rather than its bytes.
    if (opcode == kOpDownload)
        return text + withBytes("cmd", request, packetAt + kCommandBlockOffset, packetSize - kCommandBlockOffset) +
               " image " + std::to_string(request.size() > dataAt ? request.size() - dataAt : 0);
    return text + withBytes("cmd", request, packetAt + kCommandBlockOffset, packetSize - kCommandBlockOffset) +
           withBytes("data", request, dataAt, request.size() > dataAt ? request.size() - dataAt : 0);
}

// The driver's own requests by their control code: the request code and
// name, and whether the payload's first 4 bytes (a sequence id, a timeout)
// say what was asked.
struct DriverRequestText {
    uint32_t control;
    const char* text;
    bool withNumber;
};
constexpr DriverRequestText kDriverRequests[] = {
    {kControlNone, "0x100", false},
    {kControlDriverInfo, "0x101 driver-info", false},
    {kControlFirstEvent, "0x102 first-event", false},
    {kControlLastEvent, "0x103 last-event", false},
    {kControlPreviousEvent, "0x104 event-before", true},
    {kControlNextEvent, "0x105 event-after", true},
    {kControlLock, "0x106 lock", true},
    {kControlRelease, "0x107 release", false},
    {kControlCommit, "0x109 commit", false},
};

std::string newerText(ByteView& request) {
    uint32_t control = request.u32(offsetof(MiniportHeader, controlCode));
    for (const DriverRequestText& r : kDriverRequests) {
        if (r.control != control) continue;
        return r.withNumber ? r.text + (" " + std::to_string(request.u32(kHeaderSize))) : r.text;
    }
    if ((control & kControlKindMask) == kControlPassThrough && request.size() >= kHeaderSize + kPacketSize)
        return passThroughText(request);
    return "control " + hex(control, 8);
}

std::string oldestText(ByteView& request) {
    if (request.size() < kOldDataOffset) return "old short";
    uint8_t opcodeByte = request.u8(kOldPacketOffset);
    uint8_t opcode = opcodeByte & kOpcodeMask;
    std::string text = "old op " + hex(opcodeByte, 2);
    if (opcode == kOpGetParameter || opcode == kOpSetParameter) {
        size_t at = kOldDataOffset;
        return text + " " +
               parameterText(opcode == kOpSetParameter, request.u16(at), request.u8(at + 2), request.u8(at + 3),
                             request, at + sizeof(OldParameterBlock));
    }
    return text + withBytes("cmd", request, kOldPacketOffset, kOldPacketSize) +
           withBytes("data", request, kOldDataOffset, request.size() - kOldDataOffset);
}

}  // namespace

std::string traceLine(int controller, uint32_t controlCode, ByteView request) {
    std::string line = "c";
    line += controller < 0 ? std::string("?") : std::to_string(controller);
    line += ' ';
    char signature[8] = {};
    if (controlCode != kIoctlScsiMiniport) return line + "ioctl " + hex(controlCode, 5);
    if (request.size() < kHeaderSize || !request.copyOut(offsetof(MiniportHeader, signature), signature, sizeof signature)) return line + "short";
    if (std::memcmp(signature, kNewerSignature, sizeof signature) == 0) return line + newerText(request);
    if (std::memcmp(signature, kOldestSignature, sizeof signature) == 0) return line + oldestText(request);
    return line + "unknown-signature";
}

void traceRequest(int controller, uint32_t controlCode, ByteView request) {
    const char* file = std::getenv("VX_SIM_TRACE");
    if (!file || !*file) return;
    std::string line = traceLine(controller, controlCode, request) + "\n";
    labfile::appendLine(file, line);
}
