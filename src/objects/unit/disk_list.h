// The disk list of unit commands ("0:1:2", "0-3", "0-3:6:8-9") and the
// check that the drives it names can join a unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Controller;

// Appends the ports `text` names to `drives` and sorts them. Throws
// "Invalid drive(s) specified." for a malformed list and "Invalid ID
// specified..." when a port is named twice (also against what `drives`
// held before).
void parseDiskList(const std::string& text, std::vector<int>& drives);

// Refuses drives that cannot join a unit: more than the controller takes,
// ports without a usable drive (listed first), mixed SATA and SAS drives,
// and SAS drives for a JBOD.
void checkDrivesUsable(Controller& controller, const std::vector<int>& drives, bool jbod);

// The port id of a port named in a disk list. A port the controller does
// not have is "Invalid drive(s) specified.": its number is never cut down
// to the id's port byte, where 261 would become port 5.
uint64_t portIdOf(Controller& controller, int port);
