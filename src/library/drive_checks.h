// The checks a list of drives passes before units are made from it or
// imported from it, drive by drive in list order.
#pragma once

#include <cstdint>
#include <vector>

#include "library/api.h"
#include "library/catalog/api_error.h"
#include "library/controllers.h"

// The API error of each check; None skips a check.
struct DriveRules {
    ApiError otherController;  // not on the first drive's controller
    ApiError duplicate;        // the same port twice
    ApiError empty;            // status bit 7 clear: no drive there
    ApiError failed;           // status bit 0 clear: the drive failed
    ApiError owned;            // the drive belongs to a unit
    // Owned drives that do not count as owned: those of unit `migrating`
    // (its own drives stay in it), and with `absorbDisks` those that are a
    // disk unit of their own, which goes away to make room.
    int migrating = -1;
    bool absorbDisks = false;
};

struct CheckedDrives {
    std::vector<uint8_t> ports;   // in list order
    std::vector<uint8_t> absorb;  // disk units to delete first
};

// Checks every drive of `drives` on the open device of the first drive's
// controller (index `controller`).
int checkDrives(Device& device, Family family, uint8_t controller, const api_id_list& drives, const DriveRules& rules,
                CheckedDrives& out);

// The unit that owns the drive on `port`, or 0xFF.
int driveOwner(Device& device, Family family, uint8_t port, uint8_t& unit);

// Whether top-level unit `unit` is a disk unit (type `type`) of its own.
int unitTopType(Device& device, Family family, uint8_t unit, int& type);
