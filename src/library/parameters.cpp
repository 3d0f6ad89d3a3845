// Get- and set-parameter commands of both series, with their parameter blocks.
#include "library/parameters.h"

#include <cstring>
#include <new>
#include <vector>

#include "library/device_text.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/transport.h"
#include "platform/driver_interface.h"

namespace {

// Oldest-series unit tables also name the unit in the packet.
uint8_t unitArgument(uint16_t table) {
    // Only tables in the range [kUnitTables, kUnitTables + kUnitTableCount) carry a unit; for
    // kUnitTables + 3 the argument is 3. Any other table gives 0.
    return table >= kUnitTables && table < kUnitTables + kUnitTableCount ? static_cast<uint8_t>(table - kUnitTables) : 0;
}

// Runs one parameter command; `data` holds the parameter block's header and
// the value.
int exchange(Device& device, bool oldest, bool set, uint16_t table, std::vector<uint8_t>& data) {
    // Only the oldest series puts the unit into the command; the newer series always gets 0 there.
    CommandBlock block =
        commandBlock(set ? kSetParameterCommand : kGetParameterCommand, oldest ? unitArgument(table) : 0);
    block.setCount(kParameterCount);
    // `data` goes out holding the header and value and comes back holding the reply in place,
    // which is why readParameter reads the value from the same vector.
    return sendCommand(device, oldest, block, data.data(), data.size());
}

// The block header of either series; the value follows at the returned
// offset.
size_t fillBlock(std::vector<uint8_t>& block, bool oldest, uint16_t table, uint16_t param, size_t size) {
    // The header size depends on the series, and the value's offset is that size, so callers must
    // use the returned offset rather than a fixed one.
    size_t header = oldest ? sizeof(OldParameterBlock) : sizeof(ParameterBlock);
    // assign zero-fills header and value. It is the allocation that can throw std::bad_alloc,
    // which makeBlock turns into an API error.
    block.assign(header + size, 0);
    if (oldest) {
        // The oldest header holds the parameter number and value size in one byte each.
        OldParameterBlock h{table, static_cast<uint8_t>(param), static_cast<uint8_t>(size)};
        std::memcpy(block.data(), &h, sizeof h);
    } else {
        // The newer header takes the table through wireTable, a 16-bit size and a zeroed last
        // field.
        ParameterBlock h{wireTable(table), param, static_cast<uint16_t>(size), 0};
        std::memcpy(block.data(), &h, sizeof h);
    }
    return header;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// The block of one parameter command, or false with API error 7 when no
// memory can be had for it.
bool makeBlock(std::vector<uint8_t>& block, size_t& header, bool oldest, uint16_t table, uint16_t param,
               size_t size) {
    // Catching here keeps an allocation failure from leaving the API as an exception; callers see
    // false and return -1.
    try {
        header = fillBlock(block, oldest, table, param, size);
        return true;
    } catch (const std::bad_alloc&) {
        last_error::refuse(ApiError::NoMemory);
        return false;
    }
}

int readParameter(Device& device, bool oldest, uint16_t table, uint16_t param, size_t size, void* out,
                  size_t outSize) {
    // `out` is zeroed before anything can fail, so every early return leaves it all zeros.
    if (out) std::memset(out, 0, outSize);
    std::vector<uint8_t> block;
    size_t header = 0;
    if (!makeBlock(block, header, oldest, table, param, size)) return -1;
    if (exchange(device, oldest, false, table, block) != 0) return -1;
    // At most min(size, outSize) bytes are copied, so a short buffer gets a truncated value and a
    // long one keeps its zero tail.
    if (out) std::memcpy(out, block.data() + header, std::min(size, outSize));
    return 0;
}

int writeParameter(Device& device, bool oldest, uint16_t table, uint16_t param, size_t size, const void* value) {
    std::vector<uint8_t> block;
    size_t header = 0;
    if (!makeBlock(block, header, oldest, table, param, size)) return -1;
    // `value` must hold `size` bytes; they are placed right after the header.
    std::memcpy(block.data() + header, value, size);
    return exchange(device, oldest, true, table, block);
}

int readParameterText(Device& device, bool oldest, uint16_t table, uint16_t param, size_t size, char* out,
                      size_t outSize, bool trim) {
    // With no usable buffer the parameter is still read, so the caller still learns whether the
    // read succeeded.
    if (!out || outSize == 0) return readParameter(device, oldest, table, param, size, nullptr, 0);
    // Reading into outSize - 1 bytes leaves the last byte for the terminator set next.
    if (readParameter(device, oldest, table, param, size, out, outSize - 1) != 0) return -1;
    out[outSize - 1] = '\0';
    // For example, "  ab \n" gives first = 2 and length = 4, so "ab" moves to the front and
    // everything after it is zeroed up to outSize.
    if (trim) {
        size_t length = std::strlen(out);
        size_t first = 0;
        while (first < length && isBlank(out[first])) ++first;
        while (length > first && isBlank(out[length - 1])) --length;
        std::memmove(out, out + first, length - first);
        std::memset(out + (length - first), 0, outSize - (length - first));
    }
    return 0;
}

// Order: choose the family, look up the controller's entry, open its path, then run `work`. A
// negative family returns -1 before any open.
int withController(uint64_t id, unsigned families, const std::function<int(Device&, Family)>& work) {
    int family = dispatchFamily(id, families);
    if (family < 0) return -1;
    const ControllerEntry* entry = controllerEntry(ids::controllerOf(id));
    Device device(entry->path);
    // A device that will not open gives "controller disabled" and `work` never runs.
    if (!device.ok()) {
        return last_error::refuse(ApiError::ControllerDisabled);
    }
    return work(device, Family(family));
}

int getParameter(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, void* out,
                 size_t outSize) {
    // Zeroing here, before dispatch, means `out` is zeros even when the controller cannot be
    // chosen or opened.
    if (out) std::memset(out, 0, outSize);
    return withController(id, families, [&](Device& device, Family family) {
        // The family decides the block layout: isAlto selects the oldest-series header and packet.
        return readParameter(device, family.isAlto(), table, param, size, out, outSize);
    });
}

int setParameter(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, const void* value) {
    return withController(id, families, [&](Device& device, Family family) {
        return writeParameter(device, family.isAlto(), table, param, size, value);
    });
}

int getParameterText(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, char* out,
                     size_t outSize, bool trim) {
    if (out && outSize) std::memset(out, 0, outSize);
    // The whole field is read, then made printable into the caller's buffer.
    std::vector<char> raw(size + 1, '\0');
    // `raw` has size + 1 bytes, so readParameterText reads the full `size` bytes and still
    // terminates. A null `out` passes null so the read happens only for its result.
    int result = withController(id, families, [&](Device& device, Family family) {
        return readParameterText(device, family.isAlto(), table, param, size, out ? raw.data() : nullptr, raw.size(),
                                 trim);
    });
    // Only on success are the first `size` bytes of `raw` made printable into `out`; on failure
    // `out` keeps the zeros set above.
    if (result == 0) putDeviceText(std::string_view(raw.data(), size), out, outSize);
    return result;
}

int getNumber(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, uint64_t& value) {
    uint8_t bytes[8] = {};
    value = 0;
    if (getParameter(id, families, table, param, size, bytes, sizeof bytes) != 0) return -1;
    // Bytes are assembled little-endian: {0x34, 0x12} with size 2 gives 0x1234. At most 8 bytes
    // count.
    for (size_t i = 0; i < size && i < 8; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return 0;
}

int setNumber(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, uint64_t value) {
    uint8_t bytes[8] = {};
    // This is the inverse of getNumber: 0x1234 with size 2 is sent as {0x34, 0x12}.
    for (size_t i = 0; i < size && i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return setParameter(id, families, table, param, size, bytes);
}

bool unitTable(uint64_t unit, uint16_t& table) {
    // Byte 0 of an id is its kind; only unit ids are accepted, and byte 4, the unit number,
    // selects the table.
    if (ids::byteOf(unit, 0) != ids::kUnit) {
        last_error::refuse(ApiError::BadUnitId);
        return false;
    }
    table = unitTableOf(ids::byteOf(unit, 4));
    return true;
}
