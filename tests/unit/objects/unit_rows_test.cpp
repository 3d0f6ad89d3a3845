// A unit's row of the controller's unit table, against labs that put the
// unit in each state: status names and their paused forms, the percent
// columns and the compound status of a RAID-6 unit.
#include "objects/unit/logical_disk.h"
#include "objects_fixture.h"

namespace {

// driveCount builds 4 GiB drives on ports 0 .. driveCount-1, and unit holds the unit's JSON fields
// without braces.
struct RowCase {
    const char* what;
    int family;
    int driveCount;
    int failedPort;    // -1: every drive is OK
    const char* unit;  // the unit's fields
    const char* row;
};

// A rebuild percent goes in the first percent column; verify, initialize and migrate percents go
// in the second. Sizes follow the data drives of 4 GB each: RAID-5 of 3 gives 8, RAID-6 of 5 gives
// 12, and RAID-50 of 6 in groups of 3 gives 2 × 2 × 4 = 16. RAID-6 percents carry (A), or (P) when
// paused. Two rebuilds of 40 and 51 show 45, the average with its half dropped.
const RowCase kRows[] = {
    {"ok", 8, 3, -1, R"("type": "raid5", "drives": [0, 1, 2])",
     "u0    RAID-5    OK             -       -       64K     8         RiW    ON     \n"},
    {"rebuilding", 8, 3, -1, R"("type": "raid5", "drives": [0, 1, 2], "status": "rebuilding", "percent": 40)",
     "u0    RAID-5    REBUILDING     40%     -       64K     8         RiW    ON     \n"},
    {"rebuild paused", 8, 3, -1,
     R"("type": "raid5", "drives": [0, 1, 2], "status": "rebuilding", "percent": 40, "paused": true)",
     "u0    RAID-5    REBUILD-PAUSED 40%     -       64K     8         RiW    ON     \n"},
    {"verify paused", 4, 3, -1,
     R"("type": "raid5", "drives": [0, 1, 2], "status": "verifying", "percent": 25, "paused": true)",
     "u0    RAID-5    VERIFY-PAUSED  -       25%     64K     8         RiW    ON     \n"},
    {"the old series has no paused names", 3, 3, -1,
     R"("type": "raid5", "drives": [0, 1, 2], "status": "verifying", "percent": 25, "paused": true)",
     "u0    RAID-5    VERIFYING      -       25%     64K     8         ON     -      \n"},
    {"initializing", 8, 3, -1, R"("type": "raid5", "drives": [0, 1, 2], "status": "initializing", "percent": 10)",
     "u0    RAID-5    INITIALIZING   -       10%     64K     8         RiW    ON     \n"},
    {"migrating", 8, 3, -1, R"("type": "raid5", "drives": [0, 1, 2], "status": "migrating", "percent": 60)",
     "u0    RAID-5    MIGRATING      -       60%     64K     8         RiW    ON     \n"},
    {"recovery", 8, 3, -1, R"("type": "raid5", "drives": [0, 1, 2], "status": "recovery")",
     "u0    RAID-5    RECOVERY       -       -       64K     8         RiW    ON     \n"},
    {"a failed member", 8, 3, 1, R"("type": "raid5", "drives": [0, 1, 2])",
     "u0    RAID-5    DEGRADED       -       -       64K     8         RiW    ON     \n"},
    {"mirror", 8, 2, -1, R"("type": "raid1", "drives": [0, 1])",
     "u0    RAID-1    OK             -       -       -       4         RiW    ON     \n"},
    {"raid6 verify and rebuild", 8, 5, -1,
     R"("type": "raid6", "drives": [0, 1, 2, 3, 4],
        "subunits": [{"status": "verifying", "percent": 30}, {"status": "rebuilding", "percent": 40}])",
     "u0    RAID-6    REBUILD-VERIFY 40%(A)  30%(A)  64K     12        RiW    ON     \n"},
    {"raid6 degraded, paused", 8, 5, -1,
     R"("type": "raid6", "drives": [0, 1, 2, 3, 4], "paused": true,
        "subunits": [{"status": "verifying", "percent": 30}, {"status": "rebuilding", "percent": 40},
                     {"status": "degraded"}])",
     "u0    RAID-6    DGRD-RBLD-VRFY 40%(P)  30%(P)  64K     12        RiW    ON     \n"},
    {"raid6 rebuilds averaged", 8, 5, -1,
     R"("type": "raid6", "drives": [0, 1, 2, 3, 4],
        "subunits": [{"status": "rebuilding", "percent": 40}, {"status": "rebuilding", "percent": 51}])",
     "u0    RAID-6    REBUILDING     45%(A)  -       64K     12        RiW    ON     \n"},
    {"raid6 ok", 7, 5, -1, R"("type": "raid6", "drives": [0, 1, 2, 3, 4])",
     "u0    RAID-6    OK             -       -       64K     12        RiW    ON     \n"},
    {"raid10 with a rebuilding pair", 8, 4, -1,
     R"("type": "raid10", "drives": [0, 1, 2, 3], "subunits": [{"status": "rebuilding", "percent": 30}])",
     "u0    RAID-10   REBUILDING     30%     -       64K     8         RiW    ON     \n"},
    {"raid50", 8, 6, -1, R"("type": "raid50", "drives": [0, 1, 2, 3, 4, 5], "group": 3)",
     "u0    RAID-50   OK             -       -       64K     16        RiW    ON     \n"},
    {"single", 8, 1, -1, R"("type": "single", "drives": [0])",
     "u0    SINGLE    OK             -       -       -       4         RiW    ON     \n"},
    {"spare", 8, 1, -1, R"("type": "spare", "drives": [0])",
     "u0    SPARE     OK             -       -       -       4         -      ON     \n"},
    {"jbod", 8, 1, -1, R"("type": "jbod", "drives": [0])",
     "u0    JBOD      OK             -       -       -       4         RiW    ON     \n"},
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

class UnitRows : public ObjectsFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(UnitRows, ControllerTableRow) {
    const RowCase& c = GetParam();
    std::string lab = R"("family": )" + std::to_string(c.family) + ", " + drives(c.driveCount, c.failedPort);
    // The old series of controllers has no read cache.
    if (c.family == 3) lab += R"(, "feature_level": 8)";
    // The unit is always number 0, so it is looked up as u0.
    lab += R"(, "units": [{"number": 0, )" + std::string(c.unit) + "}]";
    Controller& controller = load(lab);
    LogicalDisk* unit = controller.findUnit("u0");
    ASSERT_NE(unit, nullptr);
    unit->printTableRow();
    EXPECT_EQ(c.row, printed());
}

INSTANTIATE_TEST_SUITE_P(States, UnitRows, ::testing::ValuesIn(kRows));

// A RAID-6 unit whose status word is "-" when its members cannot be told
// apart: a controller generation without compound subunit lists.
TEST_F(ObjectsFixture, Raid6WithoutCompoundListShowsDash) {
    Controller& controller = load(R"("family": 4, )" + drives(5) +
                                  R"(, "units": [{"number": 0, "type": "raid6", "drives": [0, 1, 2, 3, 4]}])");
    // Family 4 keeps no compound subunit list, so statusText gives "-" rather than a compound
    // name.
    EXPECT_EQ("-", controller.findUnit("u0")->statusText());
}

}  // namespace
