// The lab firmware's reading of a create or migrate descriptor, and its refusals.
#include "platform/sim/lab_descriptor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/unit_descriptor.h"

namespace lab {

namespace {

// The refusal codes carried in DescriptorFault. Each fault also names the element index where
// reading stopped, with 0 for faults about the top element.
enum : uint16_t {
    kSizeInvalid = 0x0250,
    kSizeExceedsBuffer = 0x0251,
    kInvalidValue = 0x0252,
    kInvalidSubunit = 0x0258,
    kInvalidConfiguration = 0x025A,
    kInvalidStripe = 0x025C,
};

constexpr uint8_t kTypeVolume = 128;

// fault(kInvalidSubunit, 3) carries the text "(element 3)".
DescriptorFault fault(uint16_t code, size_t element) {
    char text[48];
    std::snprintf(text, sizeof text, "(element %zu)", element);
    return {code, text};
}

// Walks the elements, taking each in turn.
struct Reader {
    std::vector<UnitElement> elements;
    size_t next = 0;
    bool more() const { return next < elements.size(); }
    const UnitElement* take() { return more() ? &elements[next++] : nullptr; }
};

// A stripe code becomes 1 << (code - 1) KB, so 5, 7 and 9 give 16, 64 and 256 KB. Code 5 is
// refused for RAID-6.
bool stripeAllowed(uint8_t code, bool raid6) {
    return code == 7 || code == 9 || (code == 5 && !raid6);
}

// Takes `count` drive elements into `drives`.
DescriptorFault takeDrives(Reader& r, size_t count, LabJson& drives) {
    // Each element must be a disk with no children; its port joins `drives` in descriptor order.
    for (size_t i = 0; i < count; ++i) {
        size_t at = r.next;
        const UnitElement* e = r.take();
        if (!e || e->type != kTypeDisk || e->children != 0) return fault(kInvalidConfiguration, at);
        drives.push_back(e->port);
    }
    return {};
}

// A RAID-10 or RAID-50: a striping element over subunits of drives.
DescriptorFault nested(Reader& r, const UnitElement& top, LabJson& unit) {
    size_t groups = top.children, group = 0;
    // The second element alone decides: a RAID-1 or mirror subunit makes a RAID-10, which takes
    // the top element's stripe code, and anything else makes a RAID-50, which takes its first
    // subunit's code.
    bool raid10 = r.elements[1].type == kTypeRaid1 || r.elements[1].type == kTypeMirror;
    unit["type"] = raid10 ? "raid10" : "raid50";
    uint8_t stripe = raid10 ? top.stripeCode : r.elements[1].stripeCode;
    if (groups < 2) return fault(kInvalidConfiguration, 0);
    LabJson drives = LabJson::array();
    for (size_t g = 0; g < groups; ++g) {
        size_t at = r.next;
        const UnitElement* sub = r.take();
        if (!sub) return fault(kInvalidConfiguration, at);
        // A RAID-10 group is a two-drive mirror. A RAID-50 group is a RAID-5 with the same stripe
        // code as the first group.
        bool fits = raid10 ? (sub->type == kTypeRaid1 || sub->type == kTypeMirror) && sub->children == 2
                           : sub->type == kTypeRaid5 && sub->stripeCode == stripe;
        if (!fits) return fault(kInvalidSubunit, at);
        if (g == 0) group = sub->children;
        // The first group's drive count fixes every group's size, and RAID-50 groups hold 3 to 16
        // drives. Two groups of four take subunit 1, drives 2..5, subunit 6, drives 7..10.
        if (sub->children != group || (!raid10 && (group < 3 || group > 16))) return fault(kInvalidConfiguration, at);
        if (DescriptorFault f = takeDrives(r, sub->children, drives); f.code) return f;
    }
    // The stripe is checked only after all groups are read, so a structural fault is reported
    // before a bad stripe.
    if (!stripeAllowed(stripe, false)) return fault(kInvalidStripe, 0);
    unit["drives"] = drives;
    unit["stripe_kb"] = 1u << (stripe - 1);
    if (!raid10) unit["group"] = group;
    return {};
}

struct FlatType {
    uint8_t code;
    const char* name;
    size_t fewest, most;
    bool striped;
};

// The drive-count range for each flat type. Single-drive types (fewest 1) take their port from the
// top element and read no children; striped types also get stripe_kb.
const FlatType kFlat[] = {
    {kTypeRaid0, "raid0", 2, 32, true},   {kTypeRaid1, "raid1", 2, 2, false}, {kTypeMirror, "raid1", 2, 2, false},
    {kTypeRaid5, "raid5", 3, 32, true},   {kTypeRaid6, "raid6", 5, 32, true}, {kTypeSingle, "single", 1, 1, false},
    {kTypeDisk, "disk", 1, 1, false},     {kTypeSpare, "spare", 1, 1, false}, {kTypeJbod, "jbod", 1, 1, false},
};

DescriptorFault flat(Reader& r, const UnitElement& top, LabJson& unit) {
    const FlatType* type = nullptr;
    for (const FlatType& t : kFlat)
        if (t.code == top.type) type = &t;
    // A top type matching no entry is refused.
    if (!type) return fault(kInvalidConfiguration, 0);
    unit["type"] = type->name;
    LabJson drives = LabJson::array();
    if (type->fewest == 1) {
        // The single-drive types are the one element, its port in byte 3.
        drives.push_back(top.port);
    } else {
        if (top.children < type->fewest || top.children > type->most) return fault(kInvalidConfiguration, 0);
        // A RAID-6 has `members` companion elements, at least one, between the top element and its
        // drives.
        if (top.type == kTypeRaid6) {
            // The unit's further member entries follow it first.
            if (top.members < 1) return fault(kInvalidConfiguration, 0);
            for (size_t k = 0; k < top.members; ++k) {
                size_t at = r.next;
                const UnitElement* e = r.take();
                if (!e || e->type != kTypeCompanion) return fault(kInvalidConfiguration, at);
            }
        }
        if (DescriptorFault f = takeDrives(r, top.children, drives); f.code) return f;
    }
    unit["drives"] = drives;
    if (type->striped) {
        if (!stripeAllowed(top.stripeCode, top.type == kTypeRaid6)) return fault(kInvalidStripe, 0);
        unit["stripe_kb"] = 1u << (top.stripeCode - 1);
    }
    return {};
}

// Volume elements: each starts where the ones before it end.
DescriptorFault volumeList(Reader& r, LabJson& unit) {
    LabJson sizes = LabJson::array();
    uint64_t start = 0;
    while (r.more()) {
        size_t at = r.next;
        const UnitElement* e = r.take();
        // r.more() has just held, so take() is not null here.
        if (e->type != kTypeVolume) return fault(kInvalidConfiguration, at);
        uint8_t raw[kElementSize];
        std::memcpy(raw, e, sizeof raw);
        ByteView v(raw, sizeof raw);
        // The start and the length are 64-bit block counts, each stored as a low then a high
        // 32-bit word: bytes 4..11 and 12..19.
        uint64_t first = v.u32(4) | static_cast<uint64_t>(v.u32(8)) << 32;
        uint64_t blocks = v.u32(12) | static_cast<uint64_t>(v.u32(16)) << 32;
        // Volumes must be non-empty, contiguous from block 0, and numbered 0, 1, 2... in byte 2.
        // For sizes 100 and 50, the starts must be 0 and 100.
        if (blocks == 0 || first != start || v.u8(2) != sizes.size()) return fault(kInvalidValue, at);
        sizes.push_back(blocks);
        start += blocks;
    }
    if (!sizes.empty()) unit["volume_sizes"] = sizes;
    return {};
}

}  // namespace

DescriptorFault parseDescriptor(ByteView data, size_t length, bool volumes, LabJson& unit) {
    // With no length, the buffer is cut down to whole elements within the maximum: a buffer of two
    // and a half elements yields two.
    size_t bytes = length ? length : std::min(data.size(), kMaxDescriptorBytes) / kElementSize * kElementSize;
    if (bytes == 0 || bytes % kElementSize != 0 || bytes > kMaxDescriptorBytes) return {kSizeInvalid, "(descriptor)"};
    if (bytes > data.size()) return {kSizeExceedsBuffer, "(descriptor)"};
    Reader r;
    r.elements.resize(bytes / kElementSize);
    data.copyOut(0, r.elements.data(), bytes);
    // `bytes` holds at least one element here, so take() cannot return null.
    const UnitElement top = *r.take();
    // A RAID-0 whose second element is not a disk is a striped set of subunits; every other top
    // element is read as a flat unit.
    bool overSubunits = top.type == kTypeRaid0 && r.elements.size() > 1 && r.elements[1].type != kTypeDisk;
    DescriptorFault f = overSubunits ? nested(r, top, unit) : flat(r, top, unit);
    if (f.code) return f;
    if (!length) {
        // Without a length the tree decides, with the volume elements after it.
        size_t end = r.next;
        while (end < r.elements.size() && r.elements[end].type == kTypeVolume) ++end;
        // Trailing elements after the tree and its volume elements are dropped, so unused buffer
        // bytes cause no fault.
        r.elements.resize(end);
    }
    // Elements left after the tree are refused unless volumes are allowed. With a given length,
    // every remaining element must then be a volume.
    if (r.more() && !volumes) return fault(kInvalidConfiguration, r.next);
    return volumeList(r, unit);
}

}  // namespace lab
