// The vocabulary every unit display shares: type names, status names with
// their paused forms, the compound status of a RAID-6 unit and stripe codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name a unit's own table row shows ("RAID-5", "Migrator"); empty for a
// type code that no unit class stands for.
const char* unitObjectTypeName(int typeCode);
// The name of the newer tables, used for subunits and the controller's
// tables ("SUBUNIT", "DISK", "DEAD"); "UNKNOWN" for any other code.
const char* unitTableTypeName(int typeCode);

// The JSON output's token of a type code ("raid5", "single", "subunit");
// "unknown" for any other code.
const char* unitTypeToken(int typeCode);

// The JSON output's reading of a unit status name a table shows, plain,
// paused or compound: the worst state in it as `status` ("degraded" for
// DEGRADED-RBLD) and every state it names as `conditions` ("degraded",
// "rebuilding"; "paused" for a paused task). "unknown" and none for a name
// not in the tables ("UNKNOWN", "-").
struct UnitStatusFacts {
    const char* status;
    std::vector<const char*> conditions;
};
UnitStatusFacts unitStatusFacts(const std::string& name);

// The status byte's name ("OK", "REBUILDING", ...); "UNKNOWN" for a byte
// without one.
const char* unitStatusText(uint8_t status);
// The paused form of a busy status ("VERIFY-PAUSED"); null for a status
// that has none.
const char* unitPausedStatusText(uint8_t status);
// Verifying, initializing, rebuilding and migrating: the states that have a
// percent complete.
bool isBusyStatus(uint8_t status);

// The compound status of a RAID-6 unit. Each subunit's status byte adds one
// flag; the flags of all subunits together pick the name.
enum CompoundFlag : unsigned {
    kCompoundVerify = 1,
    kCompoundInitialize = 2,
    kCompoundRebuild = 4,
    kCompoundMigrate = 8,
    kCompoundDegraded = 16,
    kCompoundInoperable = 32,
};
unsigned compoundFlagOf(uint8_t status);
const char* compoundStatusText(unsigned flags);

// The stripe code of a stripe size in KB (8K is 4, 1024K is 11); -1 for a
// size the controllers do not stripe with.
int stripeCodeOfKbytes(uint32_t kbytes);
