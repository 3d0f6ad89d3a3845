// Which units a command brought: the controller's unit map before and
// after it, and the units that are new.
#pragma once

#include <cstdint>

#include "library/api.h"
#include "library/controllers.h"

struct UnitMap {
    uint8_t present[32] = {};
};

// The unit presence map (16 units on the oldest series); a map that cannot
// be read shows no unit.
UnitMap readUnitMap(Device& device, Family family);

// The units of `after` that `before` did not have, in unit-number order,
// leaving out disk units.
void listNewUnits(Device& device, Family family, uint8_t controller, const UnitMap& before, const UnitMap& after,
                  api_id_list& units);

// An empty id list record.
void clearList(api_id_list& list);
void addToList(api_id_list& list, uint64_t id);
