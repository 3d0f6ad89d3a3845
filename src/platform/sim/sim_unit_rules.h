// What the firmware asks of a unit's members and status before it makes,
// reshapes or rebuilds a unit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab {

// The types that keep a copy or parity of the data.
bool redundantType(const std::string& type);

// The first member of `unit` the firmware does not take, with its error
// code: members must be drives on the controller's ports, OK, all on one
// kind of interface, in no unit but `own` (-1: none), and a JBOD of the
// newest generation must be SATA. Code 0 when they are sound.
struct MemberFault {
    uint16_t code = 0;
    int port = 0;
};
MemberFault checkMembers(const LabJson& controller, const LabJson& unit, int own);

// The top-level status byte of unit `number` (0 when there is none).
uint8_t unitStatus(const LabJson& controller, int number);

}  // namespace lab
