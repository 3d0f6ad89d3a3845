// Names of the drive status byte and of the drive type code.
#pragma once

#include <cstdint>
#include <string>

// "OK" for 255, "NOT-PRESENT" for 0, "UNKNOWN" for a byte without a name.
const char* driveStatusName(uint8_t status);
// "SATA" or "SAS" and "Direct" or "Enclosure"; "" for an unknown code.
const char* driveTypeName(uint32_t type);
const char* driveConnectionName(uint32_t type);
