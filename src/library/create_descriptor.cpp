// Building the descriptor a create or migrate command carries, element by element.
#include "library/create_descriptor.h"

#include "library/create_rules.h"

#include <algorithm>

#include "platform/bytes.h"
#include "platform/unit_descriptor.h"

namespace {

bool isMirror(int type) {
    return type == kTypeMirror || type == kTypeRaid1;
}

// Each element is 20 zeroed bytes: byte 0 the child count, 1 the type, 2 the stripe code, 3 the
// port. A view from next() points into the vector, which the next resize may move, so each view is
// used up before the next element is added.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
    // Appends a zeroed element and gives a view of it.
    ByteView next() {
        bytes_.resize(bytes_.size() + kElementSize, 0);
        return ByteView(bytes_.data() + bytes_.size() - kElementSize, kElementSize);
    }
    void unit(uint8_t children, uint8_t type, uint8_t stripe) {
        ByteView e = next();
        e.setU8(0, children);
        e.setU8(1, type);
        e.setU8(2, stripe);
    }
    void drive(uint8_t type, uint8_t port) {
        ByteView e = next();
        e.setU8(1, type);
        e.setU8(3, port);
    }

private:
    std::vector<uint8_t>& bytes_;
};

// Volumes follow the unit: each its size in blocks and, after the first,
// its index and the block it starts at.
void addVolumes(Writer& w, const std::vector<uint64_t>& sizes) {
    // Sizes are KB and are doubled into blocks. For sizes {100, 50}: the first element carries 200
    // blocks at offset 12, and the second carries index 1, start 200 and 100 blocks.
    uint64_t start = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        ByteView e = w.next();
        uint64_t blocks = sizes[i] * 2;
        e.setU8(1, 128);
        if (i > 0) {
            e.setU8(2, static_cast<uint8_t>(i));
            e.setU64(4, start);
        }
        e.setU64(12, blocks);
        start += blocks;
    }
}

}  // namespace

ApiError buildDescriptor(const UnitLayout& layout, std::vector<uint8_t>& bytes) {
    Writer w(bytes);
    const std::vector<uint8_t>& ports = layout.ports;
    uint8_t stripe = static_cast<uint8_t>(layout.stripe);
    uint8_t count = static_cast<uint8_t>(ports.size());
    switch (layout.type) {
    case kTypeRaid10:
    case kTypeRaid50: {
        // An 8-drive RAID-10 gives a top unit with 4 children, each a RAID-1 of 2 drives, with the
        // stripe on the top unit. A 12-drive RAID-50 asked for 4 per subunit gives 3 RAID-5
        // subunits of 4 drives, with the stripe on each subunit.
        bool raid10 = layout.type == kTypeRaid10;
        unsigned group = raid10 ? 2 : raid50Group(ports.size(), layout.perSubunit);
        if (group == 0) return ApiError::BadGrouping;
        w.unit(static_cast<uint8_t>(ports.size() / group), 0, raid10 ? stripe : 0);
        for (size_t first = 0; first < ports.size(); first += group) {
            w.unit(static_cast<uint8_t>(group), raid10 ? kTypeRaid1 : kTypeRaid5, raid10 ? 0 : stripe);
            for (size_t i = first; i < first + group; ++i) w.drive(kTypeDisk, ports[i]);
        }
        break;
    }
    case kTypeRaid0: case kTypeMirror: case kTypeRaid1: case kTypeRaid5: case kTypeRaid6:
        w.unit(count, static_cast<uint8_t>(layout.type), isMirror(layout.type) ? 0 : stripe);
        if (layout.type == kTypeRaid6) {
            // A RAID-6 marks byte 18 (members) of its unit element as 1 and is followed by one
            // companion element, before its drives.
            ByteView(bytes.data(), bytes.size()).setU8(18, 1);
            w.unit(0, kTypeCompanion, 0);
        }
        for (uint8_t port : ports) w.drive(kTypeDisk, port);
        break;
    default:
        // Any other type is a single drive element of that type; with no ports its port is 0xFF.
        w.drive(static_cast<uint8_t>(layout.type), ports.empty() ? 0xFF : ports[0]);
        break;
    }
    addVolumes(w, layout.volumeSizes);
    return ApiError::None;
}
