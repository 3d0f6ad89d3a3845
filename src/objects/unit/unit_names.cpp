// Unit type names, status names, the RAID-6 compound status and stripe texts.
#include "objects/unit/unit_names.h"

#include <string>

#include "objects/unit/unit_values.h"

namespace {

// One row per type code with its three spellings; each public getter finds the row by exact code
// and supplies its own fallback when none matches.
struct TypeNames {
    int code;
    const char* object;  // "" where no unit class stands for the code
    const char* table;
    const char* token;   // the JSON output's
};

// Codes 1 and 2 both read RAID-1 and raid1, but only 2 has an object name; 32 shows UNKNOWN in
// tables, and 64 carries UNKNOWN as its object name.
const TypeNames kTypeNames[] = {
    {0, "RAID-0", "RAID-0", "raid0"},      {1, "", "RAID-1", "raid1"},          {2, "RAID-1", "RAID-1", "raid1"},
    {5, "RAID-5", "RAID-5", "raid5"},      {6, "RAID-10", "RAID-10", "raid10"}, {7, "RAID-6", "RAID-6", "raid6"},
    {8, "RAID-50", "RAID-50", "raid50"},   {11, "SINGLE", "SINGLE", "single"},  {12, "", "DISK", "disk"},
    {13, "SPARE", "SPARE", "spare"},       {14, "", "SUBUNIT", "subunit"},      {15, "JBOD", "JBOD", "jbod"},
    {32, "Migrator", "UNKNOWN", "migrator"}, {64, "UNKNOWN", "DEAD", "dead"},
};

const TypeNames* typeNamesOf(int code) {
    for (const TypeNames& t : kTypeNames)
        if (t.code == code) return &t;
    return nullptr;
}

struct StatusNames {
    uint8_t status;
    const char* name;
    const char* paused;  // only the busy states have one
};

// Bytes 251, 247, 223 and 175 have a paused form and so count as busy; 255, 239, 191, 0 and every
// unlisted byte do not.
const StatusNames kStatusNames[] = {
    {255, "OK", nullptr},
    {251, "VERIFYING", "VERIFY-PAUSED"},
    {247, "INITIALIZING", "INIT-PAUSED"},
    {239, "DEGRADED", nullptr},
    {223, "REBUILDING", "REBUILD-PAUSED"},
    {191, "RECOVERY", nullptr},
    {175, "MIGRATING", "MIGRATE-PAUSED"},
    {0, "INOPERABLE", nullptr},
};

const StatusNames* statusNamesOf(uint8_t status) {
    for (const StatusNames& s : kStatusNames)
        if (s.status == status) return &s;
    return nullptr;
}

struct CompoundFlagOf {
    uint8_t status;
    unsigned flag;
};

// Bytes 255 and 191 and any unlisted byte add no flag, so an OK or RECOVERY subunit leaves the
// compound name unchanged.
const CompoundFlagOf kCompoundFlags[] = {
    {251, kCompoundVerify},  {247, kCompoundInitialize}, {223, kCompoundRebuild},
    {175, kCompoundMigrate}, {239, kCompoundDegraded},   {0, kCompoundInoperable},
};

// A combination with no row of its own falls to the first row it contains: Verify|Initialize (3)
// and Verify|Migrate (9) both give VERIFYING.
struct CompoundRow {
    unsigned flags;  // every one of them must be present
    const char* name;
};

// The first row whose flags are all present wins; the last row takes any.
const CompoundRow kCompoundRows[] = {
    {kCompoundVerify | kCompoundRebuild | kCompoundDegraded, "DGRD-RBLD-VRFY"},
    {kCompoundInitialize | kCompoundRebuild | kCompoundDegraded, "DGRD-RBLD-INIT"},
    {kCompoundRebuild | kCompoundMigrate | kCompoundDegraded, "DGRD-RBLD-MGRT"},
    {kCompoundVerify | kCompoundRebuild, "REBUILD-VERIFY"},
    {kCompoundVerify | kCompoundDegraded, "DEGRADED-VRFY"},
    {kCompoundRebuild | kCompoundDegraded, "DEGRADED-RBLD"},
    {kCompoundInitialize | kCompoundRebuild, "REBUILD-INIT"},
    {kCompoundInitialize | kCompoundDegraded, "DEGRADED-INIT"},
    {kCompoundMigrate | kCompoundDegraded, "DEGRADED-MGRT"},
    {kCompoundRebuild | kCompoundMigrate, "REBUILD-MGRT"},
    {kCompoundInoperable, "INOPERABLE"},
    {kCompoundVerify, "VERIFYING"},
    {kCompoundInitialize, "INITIALIZING"},
    {kCompoundRebuild, "REBUILDING"},
    {kCompoundMigrate, "MIGRATING"},
    {kCompoundDegraded, "DEGRADED"},
    {0, "OK"},
};

// Every status name a unit table shows, with the worst state it names
// first and then the other states in it, worst first.
struct StatusFacts {
    const char* name;
    std::vector<const char*> states;
};

// Every name that unitStatusText, unitPausedStatusText and compoundStatusText can return has a row
// here, except UNKNOWN.
const StatusFacts kStatusFacts[] = {
    {"OK", {"ok"}},
    {"VERIFYING", {"verifying"}},
    {"VERIFY-PAUSED", {"verifying", "paused"}},
    {"INITIALIZING", {"initializing"}},
    {"INIT-PAUSED", {"initializing", "paused"}},
    {"DEGRADED", {"degraded"}},
    {"REBUILDING", {"rebuilding"}},
    {"REBUILD-PAUSED", {"rebuilding", "paused"}},
    {"RECOVERY", {"recovery"}},
    {"MIGRATING", {"migrating"}},
    {"MIGRATE-PAUSED", {"migrating", "paused"}},
    {"INOPERABLE", {"inoperable"}},
    // A member standing for one drive: the member is OK, its drive is not.
    {"WARNING", {"warning"}},
    {"DGRD-RBLD-VRFY", {"degraded", "rebuilding", "verifying"}},
    {"DGRD-RBLD-INIT", {"degraded", "rebuilding", "initializing"}},
    {"DGRD-RBLD-MGRT", {"degraded", "rebuilding", "migrating"}},
    {"REBUILD-VERIFY", {"rebuilding", "verifying"}},
    {"DEGRADED-VRFY", {"degraded", "verifying"}},
    {"DEGRADED-RBLD", {"degraded", "rebuilding"}},
    {"REBUILD-INIT", {"rebuilding", "initializing"}},
    {"DEGRADED-INIT", {"degraded", "initializing"}},
    {"DEGRADED-MGRT", {"degraded", "migrating"}},
    {"REBUILD-MGRT", {"rebuilding", "migrating"}},
};

}  // namespace

// Example: 6 gives raid10, 1 and 2 both give raid1, and 3 gives unknown.
const char* unitTypeToken(int typeCode) {
    const TypeNames* t = typeNamesOf(typeCode);
    return t ? t->token : "unknown";
}

// Matching is exact and case sensitive. Example: REBUILD-PAUSED gives rebuilding with conditions
// rebuilding and paused, OK gives ok with none, and lowercase ok gives unknown.
UnitStatusFacts unitStatusFacts(const std::string& name) {
    for (const StatusFacts& f : kStatusFacts)
        if (name == f.name) {
            // Every row has at least one state, so front() has an element; the pointers are string
            // literals that outlive the call.
            UnitStatusFacts facts{f.states.front(), {}};
            // "ok" is the absence of any condition.
            if (std::string(f.states.front()) != "ok") facts.conditions = f.states;
            return facts;
        }
    return {"unknown", {}};
}

// Empty both for an unlisted code and for codes 1, 12 and 14, whose rows have no object name.
const char* unitObjectTypeName(int typeCode) {
    const TypeNames* t = typeNamesOf(typeCode);
    return t ? t->object : "";
}

const char* unitTableTypeName(int typeCode) {
    const TypeNames* t = typeNamesOf(typeCode);
    return t ? t->table : "UNKNOWN";
}

const char* unitStatusText(uint8_t status) {
    const StatusNames* s = statusNamesOf(status);
    return s ? s->name : "UNKNOWN";
}

const char* unitPausedStatusText(uint8_t status) {
    const StatusNames* s = statusNamesOf(status);
    return s ? s->paused : nullptr;
}

bool isBusyStatus(uint8_t status) {
    return unitPausedStatusText(status) != nullptr;
}

unsigned compoundFlagOf(uint8_t status) {
    for (const CompoundFlagOf& f : kCompoundFlags)
        if (f.status == status) return f.flag;
    return 0;
}

// Example: subunits at 223 and 239 give 4|16 = 20; rows one to five each need an absent flag, so
// row six, DEGRADED-RBLD, wins. INOPERABLE sits below the two-flag rows, so 32|4|16 also gives
// DEGRADED-RBLD.
const char* compoundStatusText(unsigned flags) {
    for (const CompoundRow& row : kCompoundRows)
        if ((flags & row.flags) == row.flags) return row.name;
    return "OK";
}

// The size is looked up by its decimal text, so 64 is searched as "64"; a size with no matching
// word gives -1.
int stripeCodeOfKbytes(uint32_t kbytes) {
    const ValueWord* stripe = unit_values::kStripes.find(std::to_string(kbytes));
    return stripe ? static_cast<int>(stripe->value) : -1;
}
