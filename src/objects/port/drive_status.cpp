// The status and type names of drives and units, from their tables.
#include "objects/port/drive_status.h"

#include <cstddef>

#include "objects/code_text.h"

namespace {

// Looked up by exact code through textOf; a byte missing from the table, such as 100, gets the
// caller's fallback, which driveStatusName sets to "UNKNOWN".
const CodeText kStatusNames[] = {
    {0, "NOT-PRESENT"},    {1, "OFFLINE-JBOD"},     {2, "DRIVE-REMOVED"},  {217, "UNCONV-DCB"},
    {219, "UNSUPP-DCB"},   {221, "DCB-DATA-CHECK"}, {223, "ORPHAN"},       {232, "CFG-OP-FAIL"},
    {236, "READ-FAILURE"}, {238, "READ-TIMEOUT"},   {241, "DEVICE-ERROR"}, {245, "SMART-FAILURE"},
    {249, "ECC-ERROR"},    {254, "NOT-SUPPORTED"},  {255, "OK"},
};

struct TypeName {
    uint32_t type;
    const char* name;
    const char* connection;
};

const TypeName kTypeNames[] = {
    {0, "None", "N/A"}, {1, "SATA", "Direct"}, {3, "SAS", "Direct"}, {5, "SATA", "Enclosure"}, {7, "SAS", "Enclosure"},
};

// Linear search over kTypeNames that returns null for any code not listed, such as 2 or 4. The two
// name functions below turn that null into "".
const TypeName* typeOf(uint32_t type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type) return &t;
    return nullptr;
}

// Unit status names for driveUnitStatusName. An unlisted byte falls back to "UNKNOWN", the same as
// for drive status.
const CodeText kUnitStatusNames[] = {
    {0, "INOPERABLE"}, {175, "MIGRATING"},    {191, "RECOVERY"},  {223, "REBUILDING"},
    {239, "DEGRADED"}, {247, "INITIALIZING"}, {251, "VERIFYING"}, {255, "OK"},
};

}  // namespace

const char* driveStatusName(uint8_t status) {
    return textOf(kStatusNames, status, "UNKNOWN");
}

const char* driveUnitStatusName(uint8_t status) {
    return textOf(kUnitStatusNames, status, "UNKNOWN");
}

const char* driveTypeName(uint32_t type) {
    const TypeName* t = typeOf(type);
    return t ? t->name : "";
}

// Shares typeOf with driveTypeName, so the two always agree on which codes are known. Codes 1 and
// 3 give "Direct", and 5 and 7 give "Enclosure".
const char* driveConnectionName(uint32_t type) {
    const TypeName* t = typeOf(type);
    return t ? t->connection : "";
}
