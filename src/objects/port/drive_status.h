// Names of the drive status byte, of the drive type code and of the unit
// status byte as the drive tables show it.
#pragma once

#include <cstdint>
#include <string>

// "OK" for 255, "NOT-PRESENT" for 0, "UNKNOWN" for a byte without a name.
const char* driveStatusName(uint8_t status);
// "SATA" or "SAS" and "Direct" or "Enclosure"; "" for an unknown code.
const char* driveTypeName(uint32_t type);
const char* driveConnectionName(uint32_t type);
// The status of a drive's unit in the drive tables: the plain names only,
// since a drive row does not ask whether its unit's task runs.
const char* driveUnitStatusName(uint8_t status);
