// A unit's descriptor as the library reads it: the firmware's elements,
// decoded, with the tree they form, and the element an object id names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "library/controllers.h"
#include "platform/unit_descriptor.h"

// Ids of units and their parts.
namespace unit_ids {

// Byte 2 of a unit id that names a RAID-6 member entry (the unit element
// itself or one of its companions) instead of a child: the compound
// subunit list hands these out, and the entry's number is the id's last
// path byte.
inline constexpr uint8_t kMemberEntry = 0x30;

// A top-level unit (depth 1).
uint64_t top(uint8_t controller, uint8_t unit);
// The id one level below `parent`, at child (or member entry) `n`; 0 when
// `parent` is at the deepest level already.
uint64_t child(uint64_t parent, uint8_t n);
uint64_t memberEntry(uint64_t parent, uint8_t n);
// A drive id; 0 for a port number no drive id can carry.
uint64_t drive(uint8_t controller, uint8_t port);

}  // namespace unit_ids

// Where an id led in a descriptor.
struct ElementMatch {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t index = kNone;   // the element; kNone when the walk found none
    size_t parent = kNone;  // its parent element; kNone at the top
    unsigned position = 0;  // its place among the parent's children
    bool memberEntry = false;
};

class UnitDescriptor {
public:
    // Reads the descriptor of unit `unit` (element count, element size,
    // elements) on an open device. A unit the firmware does not have fails
    // with API error 63 ("No unit"), an element size below 20 bytes with
    // API error 13.
    int read(Device& device, bool oldest, uint8_t unit);

    // Takes the descriptor from the `length` bytes at `bytes`, elements of
    // `elementSize` bytes each, as read gives it; the copy beyond them reads
    // as unused elements.
    void assign(const uint8_t* bytes, size_t length, size_t elementSize);

    // The element at `index`; an unused element (type 0xFF) for kNone or an
    // index beyond the descriptor.
    UnitElement at(size_t index) const;

    // The `n`-th child of element `index` (companions are skipped), or kNone.
    size_t childAt(size_t index, unsigned n) const;
    // All children of element `index`, in order.
    std::vector<size_t> children(size_t index) const;
    // Element `index` and every element below it: [index, end).
    size_t subtreeEnd(size_t index) const;
    // Whether element `index` is part of the unit's tree.
    bool inTree(size_t index) const { return index < parent_.size() && reached_[index]; }
    size_t size() const { return elements_.size(); }

    // The element `id` names: a unit id by its path (or a member entry), a
    // drive id by its port. False for an id of another kind (API error 34
    // is the caller's); a walk that finds nothing still succeeds, with
    // `match.index` kNone.
    bool find(uint64_t id, ElementMatch& match) const;

    // The unit type the library reports for element `index`: a RAID-0
    // element over mirrors is a RAID-10, over RAID-5 elements a RAID-50;
    // -1 for an unused element.
    int reportedType(size_t index) const;

private:
    void buildTree();
    size_t walk(size_t index, size_t parent, unsigned position);
    size_t skipCompanions(size_t index) const;

    std::vector<UnitElement> elements_;
    std::vector<size_t> parent_, end_;
    std::vector<unsigned> position_;
    std::vector<bool> reached_;
};

// Whether the failure just recorded is the firmware saying that the unit
// whose table was read does not exist.
bool unitNotPresent();

// Runs `work` on the element `id` names, on the device of its controller,
// for an operation offered to `families`: a unit id (any depth) or a drive
// id, whose owning unit the drive's port table tells. Ids of other kinds
// fail with API error 34, units that do not exist with 63.
using ElementWork = std::function<int(Device&, Family family, const UnitDescriptor&, const ElementMatch&)>;
int withElement(uint64_t id, unsigned families, const ElementWork& work);
