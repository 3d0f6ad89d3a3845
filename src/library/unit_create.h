// Making a unit from drives, and the migration that sends a new layout for
// an existing unit the same way.
#pragma once

#include <cstdint>

#include "library/api.h"
#include "library/controllers.h"
#include "library/create_descriptor.h"

struct CreateRequest {
    const api_id_list* drives = nullptr;
    UnitLayout layout;  // its ports are taken from the drives
    bool osAware = false;
    // A migration: the unit that gets the new layout (-1 for a create), and
    // whether it is a single drive that becomes a mirror.
    int migrating = -1;
    bool addMirror = false;
};

// Creates (or migrates) on the open device of the drives' controller
// `controller`; `unit` is the new unit's number.
int createOn(Device& device, Family family, uint8_t controller, const CreateRequest& request, uint8_t& unit);

// Opens the controller of the first drive for an operation offered to
// `families` and creates there; `unit` (may be null) gets the new unit id.
int createUnit(const CreateRequest& request, unsigned families, uint64_t* unit);

// The second drive of a single-drive unit that becomes a mirror: the first
// free drive of the list joins it as a disk unit.
int addMirrorDrive(Device& device, Family family, uint8_t controller, const CreateRequest& request);

// RAID-6 units need the controller information word's bit 1.
int checkRaid6(Device& device, Family family);
