// The names every display shares: unit types in their three forms, unit
// statuses and their paused forms, the compound status of a RAID-6 unit,
// stripe codes, drive, phy and battery texts.
#include <gtest/gtest.h>

#include "objects/bbu/bbu.h"
#include "objects/port/drive_status.h"
#include "objects/port/phy.h"
#include "objects/unit/unit_names.h"
#include "console/console.h"

namespace {

// Old console names are written into a caller's buffer. 64 bytes leaves room for the longest old
// form in the table below, "RAID SUBUNIT" (12 characters plus the terminator).
std::string oldTypeName(int code) {
    char name[64];
    Console::unitTypeName(code, name);
    return name;
}

TEST(UnitNames, TypeNamesInTheirThreeForms) {
    struct Case {
        int code;
        const char *object, *table, *old;
    };
    // Each row gives the object, table and old console forms of one type code. An empty object
    // name marks codes 1, 12, 14 and 3, which the table and old forms still name. The forms can
    // disagree: 32 is "Migrator" as an object but UNKNOWN in tables, and 64 is UNKNOWN as an
    // object but "DEAD" in a table.
    const Case cases[] = {
        {0, "RAID-0", "RAID-0", "RAID 0"},     {1, "", "RAID-1", "RAID 1"},
        {2, "RAID-1", "RAID-1", "RAID 1"},     {5, "RAID-5", "RAID-5", "RAID 5"},
        {6, "RAID-10", "RAID-10", "RAID 10"},  {7, "RAID-6", "RAID-6", "RAID 6"},
        {8, "RAID-50", "RAID-50", "RAID 50"},  {11, "SINGLE", "SINGLE", "Single Disk"},
        {12, "", "DISK", "CBOD"},              {13, "SPARE", "SPARE", "SPARE"},
        {14, "", "SUBUNIT", "RAID SUBUNIT"},   {15, "JBOD", "JBOD", "JBOD"},
        {32, "Migrator", "UNKNOWN", "UNKNOWN"}, {64, "UNKNOWN", "DEAD", "UNKNOWN"},
        {3, "", "UNKNOWN", "UNKNOWN"},
    };
    for (const Case& c : cases) {
        // Streaming the code into each expectation puts it in the failure message, so a failing
        // row can be found among the fifteen.
        EXPECT_STREQ(c.object, unitObjectTypeName(c.code)) << c.code;
        EXPECT_STREQ(c.table, unitTableTypeName(c.code)) << c.code;
        EXPECT_EQ(c.old, oldTypeName(c.code)) << c.code;
    }
}

TEST(UnitNames, StatusNamesAndPausedForms) {
    struct Case {
        uint8_t status;
        const char* name;
        const char* paused;  // null: no paused form, no percent
    };
    // Only the four busy statuses (verifying, initializing, rebuilding, migrating) have a paused
    // form. 17 matches no named status and falls back to UNKNOWN.
    const Case cases[] = {
        {255, "OK", nullptr},
        {251, "VERIFYING", "VERIFY-PAUSED"},
        {247, "INITIALIZING", "INIT-PAUSED"},
        {239, "DEGRADED", nullptr},
        {223, "REBUILDING", "REBUILD-PAUSED"},
        {191, "RECOVERY", nullptr},
        {175, "MIGRATING", "MIGRATE-PAUSED"},
        {0, "INOPERABLE", nullptr},
        {17, "UNKNOWN", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, unitStatusText(c.status)) << int(c.status);
        // Being busy and having a paused form are expected to coincide row by row, so adding a
        // busy status without a paused name fails here.
        EXPECT_EQ(c.paused != nullptr, isBusyStatus(c.status)) << int(c.status);
        // The paused text is only compared for busy rows. For the rest, the JSON test below treats
        // a null return as "no paused form".
        if (c.paused) {
            EXPECT_STREQ(c.paused, unitPausedStatusText(c.status)) << int(c.status);
        }
    }
}

TEST(UnitNames, OldStyleStatusNamesHaveNoRecovery) {
    char name[32];
    // The old console writer has no name for 191, although unitStatusText(191) gives RECOVERY.
    Console::unitStatusName(191, name);
    EXPECT_STREQ("UNKNOWN MODE", name);
}

TEST(UnitNames, CompoundStatusOfRaid6Subunits) {
    struct Case {
        std::vector<uint8_t> subunits;
        const char* status;
    };
    // Each subunit status becomes a flag and the flags are OR'd, so order and duplicates make no
    // difference: {247, 247} reads as a single INITIALIZING. Three conditions get abbreviated
    // words with DGRD-RBLD leading, and two get one long word first. A 0 alone with one busy
    // status wins as INOPERABLE ({251, 0}), yet with three conditions set it leaves DGRD-RBLD-VRFY
    // unchanged. 191 and 17 add nothing, so {191, 17} reads OK.
    const Case cases[] = {
        {{251, 223, 239}, "DGRD-RBLD-VRFY"}, {{247, 223, 239}, "DGRD-RBLD-INIT"},
        {{223, 175, 239}, "DGRD-RBLD-MGRT"}, {{251, 223}, "REBUILD-VERIFY"},
        {{251, 239}, "DEGRADED-VRFY"},       {{223, 239}, "DEGRADED-RBLD"},
        {{247, 223}, "REBUILD-INIT"},        {{247, 239}, "DEGRADED-INIT"},
        {{175, 239}, "DEGRADED-MGRT"},       {{223, 175}, "REBUILD-MGRT"},
        {{0, 255}, "INOPERABLE"},            {{251, 0}, "INOPERABLE"},
        {{251, 255}, "VERIFYING"},           {{247, 247}, "INITIALIZING"},
        {{223, 223}, "REBUILDING"},          {{175, 255}, "MIGRATING"},
        {{239, 255}, "DEGRADED"},            {{255, 255}, "OK"},
        {{191, 17}, "OK"},                   {{251, 223, 239, 0}, "DGRD-RBLD-VRFY"},
    };
    for (const Case& c : cases) {
        unsigned flags = 0;
        for (uint8_t s : c.subunits) flags |= compoundFlagOf(s);
        EXPECT_STREQ(c.status, compoundStatusText(flags)) << c.status;
    }
}

TEST(UnitNames, StripeCodes) {
    // The code is log2 of the kilobytes plus one, for example 8 KB → 3 + 1 = 4 and 1024 KB → 10 +
    // 1 = 11. 0, 48 (not a power of two) and 2048 (above the range) give -1.
    const std::pair<uint32_t, int> cases[] = {{8, 4},   {16, 5},   {32, 6},   {64, 7},  {128, 8},
                                              {256, 9}, {512, 10}, {1024, 11}, {0, -1}, {48, -1}, {2048, -1}};
    for (const auto& [kbytes, code] : cases) EXPECT_EQ(code, stripeCodeOfKbytes(kbytes)) << kbytes;
}

TEST(DriveNames, StatusNames) {
    // Any byte outside the listed codes, such as 128, falls back to UNKNOWN.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "NOT-PRESENT"},     {1, "OFFLINE-JBOD"},   {2, "DRIVE-REMOVED"}, {217, "UNCONV-DCB"},
        {219, "UNSUPP-DCB"},    {221, "DCB-DATA-CHECK"}, {223, "ORPHAN"},     {232, "CFG-OP-FAIL"},
        {236, "READ-FAILURE"},  {238, "READ-TIMEOUT"}, {241, "DEVICE-ERROR"}, {245, "SMART-FAILURE"},
        {249, "ECC-ERROR"},     {254, "NOT-SUPPORTED"}, {255, "OK"},          {128, "UNKNOWN"},
    };
    for (const auto& [status, name] : cases) EXPECT_STREQ(name, driveStatusName(status)) << int(status);
}

TEST(DriveNames, UnitStatusInDriveRowsHasNoPausedForms) {
    // The same bytes as the unit status table, but drive rows never get a paused form. Unlike the
    // old console, 191 still reads RECOVERY here.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "INOPERABLE"}, {175, "MIGRATING"},    {191, "RECOVERY"},  {223, "REBUILDING"},
        {239, "DEGRADED"}, {247, "INITIALIZING"}, {251, "VERIFYING"}, {255, "OK"}, {17, "UNKNOWN"},
    };
    for (const auto& [status, name] : cases) EXPECT_STREQ(name, driveUnitStatusName(status)) << int(status);
}

TEST(DriveNames, TypeAndConnection) {
    struct Case {
        uint32_t code;
        const char *type, *connection;
    };
    // Going by these cases, with bit 0 set, bit 1 picks SAS over SATA and bit 2 picks Enclosure
    // over Direct. 0 gives None and N/A, while 2, which lacks bit 0, gives empty texts.
    const Case cases[] = {{0, "None", "N/A"},      {1, "SATA", "Direct"},    {3, "SAS", "Direct"},
                          {5, "SATA", "Enclosure"}, {7, "SAS", "Enclosure"}, {2, "", ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.type, driveTypeName(c.code)) << c.code;
        EXPECT_STREQ(c.connection, driveConnectionName(c.code)) << c.code;
    }
}

TEST(PhyNames, DeviceTypesAndSpeeds) {
    struct Case {
        uint32_t code;
        const char *device, *supported, *current, *limit;
    };
    // Code 0 shows "-" for device and speed but Auto for the limit. 3 has a supported range but no
    // current speed. 5, past the named devices, shows only dashes and an empty supported speed.
    const Case cases[] = {
        {0, "-", "", "-", "Auto"},          {1, "SATA", "1.5", "1.5", "1.5"},
        {2, "SAS", "3.0", "3.0", "3.0"},    {3, "ENCL", "1.5-3.0", "-", "-"},
        {4, "ENCL-ERR", "", "-", "-"},      {5, "-", "", "-", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.device, phyDeviceTypeName(c.code)) << c.code;
        EXPECT_STREQ(c.supported, phySupportedSpeedText(c.code)) << c.code;
        EXPECT_STREQ(c.current, phySpeedText(c.code)) << c.code;
        EXPECT_STREQ(c.limit, phySpeedLimitText(c.code)) << c.code;
    }
}

TEST(BbuNames, StatusReadyAndLevels) {
    const char* const statuses[] = {"OK",    "-",     "NoBattery", "Testing", "Charging",
                                    "Fault", "Error", "WeakBat",   "Failed",  "Unknown"};
    // Status names are looked up by index 0 to 9, with 9 itself reading Unknown. A negative index
    // such as -1 also gives Unknown.
    for (int s = 0; s < 10; ++s) EXPECT_STREQ(statuses[s], bbuStatusName(s)) << s;
    EXPECT_STREQ("Unknown", bbuStatusName(-1));

    // Only 0 and 8 have answers; any other value, such as 1, reads Unknown.
    const std::pair<uint32_t, const char*> ready[] = {{0, "No"}, {8, "Yes"}, {1, "Unknown"}};
    for (const auto& [answer, name] : ready) EXPECT_STREQ(name, bbuReadyName(answer)) << answer;

    // The two out-of-range sides differ: -1 gives Unknown, but 5, one past TooHigh, gives "-".
    const std::pair<int, const char*> levels[] = {{0, "OK"},      {1, "Low"},      {2, "High"}, {3, "TooLow"},
                                                  {4, "TooHigh"}, {-1, "Unknown"}, {5, "-"}};
    for (const auto& [level, name] : levels) EXPECT_STREQ(name, bbuLevelName(level)) << level;
}

}  // namespace

namespace {

// Every status name a unit table can show has a JSON reading: each plain and
// paused name, and the compound name of every set of RAID-6 flags.
TEST(UnitNames, EveryStatusNameHasItsJsonFacts) {
    // Every status byte is tried. UNKNOWN is left out because it is the fallback name, which
    // unitStatusFacts maps to no conditions rather than a reading. A null paused text means the
    // byte has no paused form.
    std::vector<std::string> names;
    for (int status = 0; status < 256; ++status) {
        std::string plain = unitStatusText(static_cast<uint8_t>(status));
        if (plain != "UNKNOWN") names.push_back(plain);
        if (const char* paused = unitPausedStatusText(static_cast<uint8_t>(status))) names.push_back(paused);
    }
    // The 64 flag sets, including 0, cover every combination of six flag bits that
    // compoundStatusText may be handed.
    for (unsigned flags = 0; flags < 64; ++flags) names.push_back(compoundStatusText(flags));
    for (const std::string& name : names) {
        UnitStatusFacts facts = unitStatusFacts(name);
        EXPECT_STRNE("unknown", facts.status) << name;
        // "ok" is the only reading allowed to carry no conditions. Every other status must repeat
        // itself as the first condition.
        if (std::string(facts.status) == "ok")
            EXPECT_TRUE(facts.conditions.empty()) << name;
        else
            EXPECT_STREQ(facts.status, facts.conditions.front()) << name << ": the worst condition leads";
    }
}

TEST(UnitNames, CompoundStatusIsTheWorstWithEveryCondition) {
    // A compound name reads as its worst condition, followed by the others: "DEGRADED-RBLD" gives
    // degraded, then rebuilding at index 1.
    UnitStatusFacts facts = unitStatusFacts("DEGRADED-RBLD");
    EXPECT_STREQ("degraded", facts.status);
    ASSERT_EQ(2u, facts.conditions.size());
    EXPECT_STREQ("rebuilding", facts.conditions[1]);
    // A paused form keeps the busy status and appends "paused" as its last condition.
    facts = unitStatusFacts("REBUILD-PAUSED");
    EXPECT_STREQ("rebuilding", facts.status);
    EXPECT_STREQ("paused", facts.conditions.back());
    EXPECT_STREQ("unknown", unitStatusFacts("-").status);
    EXPECT_TRUE(unitStatusFacts("UNKNOWN").conditions.empty());
}

}  // namespace
