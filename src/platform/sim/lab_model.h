// Reading the lab's controllers, drives and units out of its state, with
// the defaults a field takes when the state file leaves it out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab {

// The controller's family and what follows from it: the device kind the
// platform lists, the architecture number and the host bus word, chosen so
// that the library's family rule gives the family back.
int family(const LabJson& controller);
int deviceKind(const LabJson& controller);
uint32_t architecture(const LabJson& controller);
uint32_t hostBus(const LabJson& controller);
int portCount(const LabJson& controller);
// The phys: 8 on the newest generation, one per port on family 7 (which
// numbers its phys as its ports), none before.
int phyCount(const LabJson& controller);

// Whether a drive of the state is on its port: a drive the firmware took
// out of the configuration ("removed") is not, until a rescan finds it.
bool present(const LabJson& drive);

// The drive on `port`, or null when the port is empty.
const LabJson* driveAt(const LabJson& controller, int port);
LabJson* driveAt(LabJson& controller, int port);

// The drive entry of `port` whether or not it is on its port, or null.
LabJson* driveEntryAt(LabJson& controller, int port);

// The unit numbered `number`, or null.
const LabJson* unitNumbered(const LabJson& controller, int number);
LabJson* unitNumbered(LabJson& controller, int number);

// The unit whose members include `port`, or null.
const LabJson* unitOfPort(const LabJson& controller, int port);

// The lowest unit number the controller has free (32 units, 16 on the
// oldest series), or -1.
int freeUnitNumber(const LabJson& controller);

// The lab's time: its fixed "clock" when it has one, else the real time.
int64_t now(const LabJson& state);

// Drive status names and their status bytes ("ok" is 255).
int driveStatusByte(const std::string& name);

// Whether a drive still serves as a unit member: OK, or OK with a warning
// about it (a SMART failure, ECC errors). Every other status means the
// drive is gone or failed, and its unit has lost it.
bool driveWorks(const LabJson& drive);

// A field of `object` as a number or text, or `fallback` when absent.
uint64_t number(const LabJson& object, const char* field, uint64_t fallback);
std::string text(const LabJson& object, const char* field, const std::string& fallback);

}  // namespace lab
