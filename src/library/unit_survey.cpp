// The controller's unit map before and after a command, and the new units.
#include "library/unit_survey.h"

#include <cstring>

#include "library/descriptor.h"
#include "library/drive_checks.h"
#include "library/parameters.h"
#include "platform/unit_descriptor.h"

UnitMap readUnitMap(Device& device, Family family) {
    UnitMap map;
    // The oldest series reads 16 entries, so entries 16 to 31 stay zero.
    size_t units = family.isAlto() ? 16 : 32;
    // A failed read resets the map to zero, so it shows no unit.
    if (readParameter(device, family.isAlto(), kUnitsTable, kUnitsPresenceMap, units, map.present, sizeof map.present) != 0) map = UnitMap{};
    return map;
}

void listNewUnits(Device& device, Family family, uint8_t controller, const UnitMap& before, const UnitMap& after,
                  api_id_list& units) {
    clearList(units);
    // All 32 entries are scanned. On the oldest series the upper 16 are zero in both maps.
    for (uint8_t u = 0; u < 32; ++u) {
        if (!after.present[u] || before.present[u]) continue;
        int type = -1;
        // A unit whose type cannot be read is still listed.
        if (unitTopType(device, family, u, type) == 0 && type == kTypeDisk) continue;
        addToList(units, unit_ids::top(controller, u));
    }
}

void clearList(api_id_list& list) {
    std::memset(list.ids, 0xFF, sizeof list.ids);
    list.count = 0;
}

void addToList(api_id_list& list, uint64_t id) {
    // The list holds at most 128 ids, and any further ids are dropped.
    if (list.count < 128) list.ids[list.count++] = id;
}
