// The small built-in tables: severity names (type 2), driver return codes
// (type 7), oldest-series event codes (type 15, each text led by its
// severity digit: 1 error, 2 warning, 3 information) and the oldest
// series' driver codes (type 18, none).
#include "library/catalog/table_entries.h"

namespace vx_catalog {

// Indexed by severity id 1..4; slot 0 is unused.
const char* const kSeverityNames[5] = {"", "ERROR", "WARNING", "INFO", "DEBUG"};

// Driver return codes for type 7. Order does not matter because findText scans linearly, but the
// {-1, ""} terminator must stay last for findText and entryCount.
const MessageEntry kDriverCodeTable[] = {
    {0x1001, "Not locked"},
    {0x1002, "Already locked"},
    {0x1003, "No more events"},
    {0x1004, "AEN clobber occurred"},
    {0x8001, "unknown IOCTL request"},
    {0x8002, "insufficient length parameter"},
    {0x8003, "firmware failed initialization"},
    {0x8004, "driver error in Code.Status"},
    {0x8005, "invalid command parameter(s)"},
    {0x8006, "firmware error in Code.Status"},
    {0x8007, "cannot execute command"},
    {-1, ""},
};

// Each text starts with its severity digit, which lookup moves in front of the hexadecimal prefix.
// Codes are not contiguous: 0x000E and 0x0010 through 0x0020 have no entry, so they give "" and
// take no ring slot.
const MessageEntry kOldestEventTable[] = {
    {0x0000, "3AEN queue empty"},
    {0x0001, "3Soft reset occurred"},
    {0x0002, "1Unit degraded: Unit #"},
    {0x0003, "1Controller error"},
    {0x0004, "1Rebuild failed: Unit #"},
    {0x0005, "3Rebuild complete: Unit #"},
    {0x0006, "1Incomplete unit detected: Unit #"},
    {0x0007, "3Initialization complete: Unit #"},
    {0x0008, "2Unclean shutdown detected: Unit #"},
    {0x0009, "2ATA port timeout: Port #"},
    {0x000A, "1Drive error: Port #"},
    {0x000B, "3Rebuild started: Unit #"},
    {0x000C, "3Initialization started: Unit #"},
    {0x000D, "1Logical unit deleted: Unit #"},
    {0x000F, "2SMART threshold exceeded: Port #"},
    {0x0021, "2ATA UDMA downgrade: Port #"},
    {0x0022, "2ATA UDMA upgrade: Port #"},
    {0x0023, "2Sector repair occurred: Port #"},
    {0x0024, "1SBUF integrity check failure"},
    {0x0025, "1Lost cached write: Port #"},
    {0x0026, "1Drive ECC error detected: Port #"},
    {0x0027, "1DCB checksum error: Port #"},
    {0x0028, "1DCB unsupported version: Port #"},
    {0x0029, "3Verify started: Unit #"},
    {0x002A, "1Verify failed: Port #"},
    {0x002B, "3Verify complete: Unit #"},
    {0x002C, "2Overwrote bad sector during rebuild: Port #"},
    {0x002D, "1Encountered bad sector during rebuild: Port #"},
    {0x002E, "1Replacement drive is too small: Port #"},
    {0x002F, "2Verify error: Unit not previously initialized: Unit #"},
    {0x0030, "1Drive not supported: Port #"},
    {-1, ""},
};

// Holds only the terminator: entryCount is 0, and type 18 finds text only through a localized
// file.
const MessageEntry kOldestDriverCodeTable[] = {
    {-1, ""},
};

}  // namespace vx_catalog
