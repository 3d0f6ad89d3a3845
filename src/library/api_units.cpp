// The unit lists: the controller's units, a unit's subunits, a RAID-6
// unit's member entries and a unit's drives, and the totals over them.
#include <cstring>

#include "library/api.h"
#include "library/descriptor.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

constexpr size_t kNone = ElementMatch::kNone;

void clear(api_id_list& list) {
    std::memset(list.ids, 0xFF, sizeof list.ids);
    list.count = 0;
}

void add(api_id_list& list, uint64_t id) {
    if (list.count < 128) list.ids[list.count++] = id;
}

// The unit presence map: one byte per unit number, non-zero for a unit.
// The oldest series keeps 16 units in a map of 16 bytes of the same table
// and parameter. One read serves every unit number; a map that cannot be
// read lists no unit.
size_t readUnitMap(Device& device, Family family, uint8_t (&map)[32]) {
    size_t units = family.isAlto() ? 16 : 32;
    if (readParameter(device, family.isAlto(), kUnitsTable, kUnitsPresenceMap, units, map, sizeof map) != 0) return 0;
    return units;
}

// The drives below element `index`, in descriptor order.
void addDrives(const UnitDescriptor& d, size_t index, uint8_t controller, api_id_list& list) {
    for (size_t i = index + 1; i < d.subtreeEnd(index); ++i) {
        UnitElement e = d.at(i);
        if (e.type != kTypeDisk || !d.inTree(i)) continue;
        if (uint64_t id = unit_ids::drive(controller, e.port)) add(list, id);
    }
}

size_t driveCount(const UnitDescriptor& d, size_t index) {
    api_id_list list;
    clear(list);
    addDrives(d, index, 0, list);
    return list.count;
}

// The drives of a unit; a migrating unit lists those of its bigger half.
void unitDrives(const UnitDescriptor& d, const ElementMatch& m, uint8_t controller, api_id_list& list) {
    size_t from = m.index;
    if (from == kNone) return;
    if (m.parent == kNone && d.at(from).type == kTypeMigrating) {
        size_t most = 0;
        for (size_t half : d.children(from)) {
            size_t count = driveCount(d, half);
            if (count > most || from == m.index) {
                most = count;
                from = half;
            }
        }
    }
    // A member drive's own list is the drive itself, so that a subunit row
    // can name its port.
    if (m.parent != kNone && d.at(from).type == kTypeDisk) {
        if (uint64_t id = unit_ids::drive(controller, d.at(from).port)) add(list, id);
        return;
    }
    addDrives(d, from, controller, list);
}

// Runs a list operation: the list is cleared first and handed out also
// when the operation fails.
template <typename Work>
int listOf(api_id_list* out, Work work) {
    api_id_list list;
    clear(list);
    int result = work(list);
    if (out) *out = list;
    return result;
}

}  // namespace

int api_get_unit_list(uint64_t controller, api_id_list* out) {
    return listOf(out, [&](api_id_list& list) {
        return withController(controller, kAllFamilies, [&](Device& device, Family family) {
            uint8_t map[32] = {};
            size_t units = readUnitMap(device, family, map);
            for (size_t u = 0; u < units; ++u)
                if (map[u]) add(list, unit_ids::top(ids::controllerOf(controller), static_cast<uint8_t>(u)));
            return 0;
        });
    });
}

int api_get_subunit_list(uint64_t unit, api_id_list* out) {
    return listOf(out, [&](api_id_list& list) {
        return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
            if (m.memberEntry) return 0;  // member entries have no subunits of their own
            std::vector<size_t> children = d.children(m.index);
            for (size_t n = 0; n < children.size() && n < 32; ++n)
                if (uint64_t id = unit_ids::child(unit, static_cast<uint8_t>(n))) add(list, id);
            return 0;
        });
    });
}

int api_get_compound_subunit_list(uint64_t unit, api_id_list* out) {
    return listOf(out, [&](api_id_list& list) {
        return withElement(unit, kTenorB, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
            UnitElement e = d.at(m.index);
            if (m.memberEntry || e.type != kTypeRaid6) return 0;
            for (unsigned k = 0; k <= e.members && k < 32; ++k)
                if (uint64_t id = unit_ids::memberEntry(unit, static_cast<uint8_t>(k))) add(list, id);
            return 0;
        });
    });
}

int api_get_unit_drive_list(uint64_t unit, api_id_list* out) {
    return listOf(out, [&](api_id_list& list) {
        return withElement(unit, kAllFamilies, [&](Device&, Family, const UnitDescriptor& d, const ElementMatch& m) {
            unitDrives(d, m, ids::controllerOf(unit), list);
            return 0;
        });
    });
}

int api_get_unit_drive_total(uint64_t controller, uint32_t* total) {
    if (total) *total = 0;
    return withController(controller, kAllFamilies, [&](Device& device, Family family) {
        uint8_t map[32] = {};
        size_t units = readUnitMap(device, family, map);
        uint32_t sum = 0;
        for (size_t u = 0; u < units; ++u) {
            UnitDescriptor d;
            // A unit that cannot be read adds nothing.
            if (!map[u] || d.read(device, family.isAlto(), static_cast<uint8_t>(u)) != 0) continue;
            ElementMatch top;
            top.index = 0;
            api_id_list list;
            clear(list);
            unitDrives(d, top, ids::controllerOf(controller), list);
            sum += list.count;
        }
        if (total) *total = sum;
        return 0;
    });
}

// The owning unit's number comes from the drive's port table; 0xFF (no
// unit) is handed on as the unit byte of the id.
int api_get_drive_unit_id(uint64_t drive, uint64_t* unit) {
    uint8_t port = ids::byteOf(drive, 2);
    if (ids::byteOf(drive, 0) != ids::kPort || port >= 128) {
        return last_error::refuse(ApiError::BadDriveId);
    }
    uint64_t number = 0xFF;
    if (getNumber(drive, kAllFamilies, portTable(port), kPortOwner, 1, number) != 0) return -1;
    if (unit) *unit = unit_ids::top(ids::controllerOf(drive), static_cast<uint8_t>(number));
    return 0;
}
