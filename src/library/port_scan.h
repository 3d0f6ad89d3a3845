// Drives that come to the controller: a port scanned for a new drive, and
// the units found on drives imported.
#pragma once

#include <cstdint>

#include "library/api.h"
#include "library/controllers.h"

// On the open device of controller `controller`: scans the empty port for
// a drive ("Port in use" when it has one).
int addDriveOn(Device& device, Family family, uint8_t port);

// Imports the units found on `drives`; `units` gets the new units.
int importOn(Device& device, Family family, uint8_t controller, const api_id_list& drives, bool osAware,
             api_id_list& units);
