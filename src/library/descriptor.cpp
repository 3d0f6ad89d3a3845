// Reading and decoding a unit's descriptor and finding the element an id names.
#include "library/descriptor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "platform/bytes.h"

namespace unit_ids {

uint64_t top(uint8_t controller, uint8_t unit) {
    // Byte 0 is the unit kind, byte 1 the controller, byte 4 the unit, and byte 3 the depth, 1.
    uint64_t id = ids::withByte(ids::withByte(ids::kBlank, 0, ids::kUnit), 1, controller);
    return ids::withByte(ids::withByte(id, 4, unit), 3, 1);
}

// Levels sit in bytes 5, 6 and 7; byte 3 holds the depth.
uint64_t child(uint64_t parent, uint8_t n) {
    // The path byte goes at 4 + depth. A top id (depth 1) with n = 2 gets byte 5 = 2 and depth 2.
    // Depth 4, or a malformed depth, gives 0.
    uint8_t depth = ids::byteOf(parent, 3);
    if (depth < 1 || depth > 3) return 0;
    return ids::withByte(ids::withByte(parent, 4 + depth, n), 3, static_cast<uint8_t>(depth + 1));
}

uint64_t memberEntry(uint64_t parent, uint8_t n) {
    uint64_t id = child(parent, n);
    // Only byte 2 changes; a 0 from child() passes through.
    return id ? ids::withByte(id, 2, kMemberEntry) : 0;
}

uint64_t drive(uint8_t controller, uint8_t port) {
    // Ports with the high bit set are refused, except 0xFF.
    if ((port & 0x80) && port != 0xFF) return 0;
    uint64_t id = ids::withByte(ids::withByte(ids::kBlank, 0, ids::kPort), 1, controller);
    return ids::withByte(id, 2, port);
}

}  // namespace unit_ids

namespace {

constexpr size_t kNone = ElementMatch::kNone;

// Only these offsets are decoded; the other bytes of the element are ignored.
UnitElement decode(ByteView& view, size_t at) {
    UnitElement e{};
    e.children = view.u8(at + 0);
    e.type = view.u8(at + 1);
    e.stripeCode = view.u8(at + 2);
    e.port = view.u8(at + 3);
    e.status = view.u8(at + 5);
    e.progress = view.u16(at + 6);
    e.capacity = view.u32(at + 12);
    e.members = view.u8(at + 18);
    return e;
}

UnitElement unused() {
    UnitElement e{};
    // All bytes 0xFF, so the type reads as unused.
    std::memset(&e, 0xFF, sizeof e);
    return e;
}

}  // namespace

// The newer series says 0x010A ("Logical unit not present"); the oldest
// series returns the low byte of the same code as its packet status.
bool unitNotPresent() {
    const api_last_error& r = last_error::record();
    // When the firmware layer is recorded, only its code decides.
    if (r.layers & API_ERROR_LAYER_FIRMWARE) return r.firmware_code == 0x010A;
    return (r.layers & API_ERROR_OLDEST_SERIES) && (r.layers & API_ERROR_LAYER_DRIVER) && r.driver_code == 0x0A;
}

int UnitDescriptor::read(Device& device, bool oldest, uint8_t unit) {
    uint16_t table = unitTableOf(unit);
    uint8_t header[2] = {};
    if (readParameter(device, oldest, table, kUnitElementCount, 2, header, sizeof header) != 0)
        return unitNotPresent() ? last_error::api(ApiError::NoUnitPresent) : -1;
    // The count is little-endian: header {0x03, 0x00} gives 3 elements.
    size_t count = static_cast<size_t>(header[0] | header[1] << 8);
    if (count == 0) {
        return last_error::refuse(ApiError::NoUnitPresent);
    }
    uint8_t elementSize = 0;
    if (readParameter(device, oldest, table, kUnitElementSize, 1, &elementSize, 1) != 0) return -1;
    if (elementSize < kElementSize) {
        return last_error::refuse(ApiError::ReadingDescriptor);
    }
    // The library keeps at most 1980 bytes; the oldest series' parameter
    // block carries an 8-bit size, so it reads what fits in 255 bytes.
    size_t limit = oldest ? 255 : kMaxDescriptorBytes;
    // The read is capped at whole elements within the limit. On the oldest series with 20-byte
    // elements, 255 / 20 × 20 = 240, so at most 12 elements are read.
    size_t length = std::min(count * elementSize, limit / elementSize * elementSize);
    std::array<uint8_t, kMaxDescriptorBytes> bytes;
    if (readParameter(device, oldest, table, kUnitElements, length, bytes.data(), length) != 0) return -1;
    assign(bytes.data(), length, elementSize);
    return 0;
}

void UnitDescriptor::assign(const uint8_t* bytes, size_t length, size_t elementSize) {
    std::array<uint8_t, kMaxDescriptorBytes> copy;
    // The 0xFF fill makes every element past `length` decode as unused. The whole buffer is
    // decoded, so the element count depends on the element size and not on the firmware's count:
    // 20-byte elements give 1980 / 20 = 99.
    copy.fill(0xFF);
    length = std::min(length, copy.size());
    if (length) std::memcpy(copy.data(), bytes, length);
    ByteView view(copy.data(), copy.size());
    elements_.clear();
    if (elementSize >= kElementSize)
        for (size_t at = 0; at + elementSize <= copy.size(); at += elementSize) elements_.push_back(decode(view, at));
    buildTree();
}

UnitElement UnitDescriptor::at(size_t index) const {
    return index < elements_.size() ? elements_[index] : unused();
}

size_t UnitDescriptor::skipCompanions(size_t index) const {
    while (index < elements_.size() && elements_[index].type == kTypeCompanion) ++index;
    return index;
}

// Marks the subtree of `index` and returns the index after it. Every level
// consumes at least one element, so the depth stays below the element count.
size_t UnitDescriptor::walk(size_t index, size_t parent, unsigned position) {
    // A preorder walk. An unused element ends the whole walk by returning n. Companions after an
    // element are skipped and never marked reached, and `end_` records the index just past the
    // subtree.
    size_t n = elements_.size();
    if (index >= n || elements_[index].type == kTypeUnused) return n;
    reached_[index] = true;
    parent_[index] = parent;
    position_[index] = position;
    size_t next = skipCompanions(index + 1);
    for (unsigned c = 0; c < elements_[index].children && next < n; ++c) {
        if (elements_[next].type == kTypeUnused) {
            next = n;
            break;
        }
        next = skipCompanions(walk(next, index, c));
    }
    end_[index] = next;
    return next;
}

void UnitDescriptor::buildTree() {
    size_t n = elements_.size();
    // Elements the walk never reaches stay out of the tree, with their end at n.
    parent_.assign(n, kNone);
    end_.assign(n, n);
    position_.assign(n, 0);
    reached_.assign(n, false);
    walk(0, kNone, 0);
}

size_t UnitDescriptor::subtreeEnd(size_t index) const {
    return inTree(index) ? end_[index] : index;
}

size_t UnitDescriptor::childAt(size_t index, unsigned n) const {
    if (!inTree(index) || n >= elements_[index].children) return kNone;
    size_t child = skipCompanions(index + 1);
    // Siblings are stepped over by jumping to each one's subtree end. The parent check rejects a
    // walk that left the subtree.
    for (unsigned c = 0; c < n && inTree(child); ++c) child = skipCompanions(end_[child]);
    return inTree(child) && parent_[child] == index ? child : kNone;
}

std::vector<size_t> UnitDescriptor::children(size_t index) const {
    std::vector<size_t> list;
    if (!inTree(index)) return list;
    size_t end = end_[index];
    // Only direct children are kept; deeper elements are passed over by the jumps.
    for (size_t child = skipCompanions(index + 1); child < end && inTree(child); child = skipCompanions(end_[child]))
        if (parent_[child] == index) list.push_back(child);
    return list;
}

int UnitDescriptor::reportedType(size_t index) const {
    UnitElement e = at(index);
    if (e.type == kTypeUnused) return -1;
    // A RAID-0 reports the type of its first child's grouping: mirrors make it 10, RAID-5 makes it
    // 50.
    if (e.type == kTypeRaid0) {
        uint8_t first = at(childAt(index, 0)).type;
        if (first == kTypeMirror || first == kTypeRaid1) return kTypeRaid10;
        if (first == kTypeRaid5) return kTypeRaid50;
    }
    return e.type;
}

bool UnitDescriptor::find(uint64_t id, ElementMatch& match) const {
    match = ElementMatch{};
    if (ids::byteOf(id, 0) == ids::kPort) {
        uint8_t port = ids::byteOf(id, 2);
        // A drive id matches the first in-tree disk on that port. When none matches, the call
        // still succeeds with index kNone.
        for (size_t i = 0; i < elements_.size(); ++i) {
            if (!inTree(i) || elements_[i].type != kTypeDisk || elements_[i].port != port) continue;
            match.index = i;
            match.parent = parent_[i];
            match.position = position_[i];
            return true;
        }
        return true;
    }
    uint8_t depth = ids::byteOf(id, 3);
    if (ids::byteOf(id, 0) != ids::kUnit || depth < 1 || depth > 4) return false;
    // A member entry exists only below the top level. The walk reads one path byte per level: a
    // depth-3 id with byte 5 = 1 and byte 6 = 0 goes to child 1 of the root, then to its child 0.
    bool entry = ids::byteOf(id, 2) == unit_ids::kMemberEntry && depth > 1;
    size_t current = inTree(0) ? 0 : kNone;
    size_t parent = kNone;
    unsigned position = 0;
    for (int level = 2; level <= depth && current != kNone; ++level) {
        position = ids::byteOf(id, 3 + level);
        parent = current;
        if (entry && level == depth) {
            // Member entries: the RAID-6 element itself, then its companions.
            UnitElement owner = at(parent);
            // Position 0 is the RAID-6 element itself, and 1 up to `members` are the companions
            // right after it. With members = 1, positions 0 and 1 are valid.
            bool known = owner.type == kTypeRaid6 && position <= owner.members;
            current = known && parent + position < elements_.size() ? parent + position : kNone;
        } else {
            current = childAt(current, position);
        }
    }
    match.index = current;
    // A walk that found nothing reports no parent.
    match.parent = current == kNone ? kNone : parent;
    match.position = position;
    match.memberEntry = entry;
    return true;
}

int withElement(uint64_t id, unsigned families, const ElementWork& work) {
    uint8_t kind = ids::byteOf(id, 0);
    if (kind != ids::kUnit && kind != ids::kPort) {
        // Ids of other kinds still go through controller resolution first, so a missing controller
        // reports its own error before error 34.
        if (dispatchFamily(id, families) < 0) return -1;
        return last_error::api(ApiError::NoUnitId);
    }
    return withController(id, families, [&](Device& device, Family family) {
        bool oldest = family.isAlto();
        uint8_t unit = ids::byteOf(id, 4);
        if (kind == ids::kPort) {
            // A drive is found in the descriptor of the unit that owns it.
            uint8_t port = ids::byteOf(id, 2);
            if (port & 0x80) return last_error::api(ApiError::NoUnitId);
            if (readParameter(device, oldest, portTable(port), kPortOwner, 1, &unit, 1) != 0) return -1;
        }
        // An owner of 32 or more fails as NoUnitId for a drive id and as NoUnitPresent for a unit
        // id.
        if (unit >= 32) return last_error::api(kind == ids::kPort ? ApiError::NoUnitId : ApiError::NoUnitPresent);
        // The descriptor is read fresh for each operation and passed to `work` only for this call.
        UnitDescriptor descriptor;
        if (descriptor.read(device, oldest, unit) != 0) return -1;
        ElementMatch match;
        if (!descriptor.find(id, match)) {
            return last_error::refuse(ApiError::NoUnitId);
        }
        return work(device, family, descriptor, match);
    });
}
