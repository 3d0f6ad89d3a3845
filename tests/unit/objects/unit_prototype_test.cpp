// Prototypes of new units: their defaults per type and generation, and the
// words and checks of a migration's destination.
#include "objects/unit/logical_disk.h"
#include "objects_fixture.h"

namespace {

// stripe is the code from stripeCodeOfKbytes, so 9 is 256 KB and 7 is 64 KB. It is 0 for types
// that have no stripe.
struct DefaultsCase {
    const char* type;
    int family;
    const char* settings;  // the controller's lab settings
    int stripe;
    int group;
    int resync;
    bool autoVerify;
    bool redundant;
};

void PrintTo(const DefaultsCase& c, std::ostream* os) {
    *os << c.type << " on family " << c.family;
}

// RAID-5 on family 3 defaults to a 64 KB stripe (code 7), while later families use 256 KB (code
// 9). Auto-verify is off for RAID-5 on families 3 and 4. Only RAID-50 gets a group, 3. Resync
// request 1 goes to the non-redundant types (raid0, single, singledisk, spare, jbod).
const DefaultsCase kDefaults[] = {
    {"raid0", 6, "{}", 9, 0, 1, true, false},
    {"raid1", 6, "{}", 0, 0, 0, true, true},
    {"raid5", 3, "{}", 7, 0, 0, false, true},
    {"raid5", 4, "{}", 9, 0, 0, false, true},
    {"raid5", 8, "{}", 9, 0, 0, true, true},
    {"raid10", 7, "{}", 9, 0, 0, true, true},
    {"raid6", 8, "{}", 9, 0, 0, true, true},
    {"raid50", 6, "{}", 9, 3, 0, true, true},
    {"single", 6, "{}", 0, 0, 1, true, false},
    {"singledisk", 6, "{}", 0, 0, 1, true, false},
    {"spare", 6, "{}", 0, 0, 1, true, false},
    // A JBOD verifies itself only under the basic verify mode.
    {"jbod", 6, "{}", 0, 0, 1, false, false},
    {"jbod", 6, R"({"verify_schedule": 2})", 0, 0, 1, true, false},
};

class PrototypeDefaults : public ObjectsFixture, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(PrototypeDefaults, OfTheTypeAndGeneration) {
    const DefaultsCase& c = GetParam();
    // The settings object is spliced in as written, so "{}" leaves every controller setting at its
    // lab default.
    Controller& controller = load(R"("family": )" + std::to_string(c.family) + R"(, "settings": )" + c.settings);
    auto unit = makePrototype(c.type, &controller);
    ASSERT_TRUE(unit);
    EXPECT_EQ(c.stripe, unit->stripeCode_);
    EXPECT_EQ(c.group, unit->group_);
    EXPECT_EQ(c.resync, unit->resyncRequest_);
    EXPECT_EQ(c.autoVerify, unit->autoVerify_);
    EXPECT_EQ(c.redundant, unit->redundant());
    // These defaults hold for every type and family in the table, and building a prototype prints
    // nothing.
    EXPECT_EQ(0u, unit->id());
    EXPECT_EQ(1, unit->scanAfterCreate_);
    EXPECT_TRUE(unit->writeCache_);
    EXPECT_EQ(2, unit->readCacheRequest_);
    EXPECT_EQ("", printed());
}

INSTANTIATE_TEST_SUITE_P(Types, PrototypeDefaults, ::testing::ValuesIn(kDefaults));

TEST(PrototypeWords, NamesNoClassForOtherWords) {
    // Type words must match exactly, including case, so "RAID5" and "raid60" are rejected. An
    // unknown word yields an empty result even with no controller to consult.
    for (const char* word : {"", "raid", "raid60", "RAID5", "disk"}) EXPECT_FALSE(makePrototype(word, nullptr)) << word;
}

// --- Migration destinations, from the units of one controller.

struct MigrateCase {
    const char* to;
    const char* from;
    const char* words;
    int code;             // the error of parse or validation; 0: accepted
    const char* added;    // the drives the migration adds
};

void PrintTo(const MigrateCase& c, std::ostream* os) {
    *os << c.from << " to " << c.to << " " << c.words;
}

// disk= takes a single port, a colon list or a dash range: 7:8 and 7-8 both add 7 and 8. group=
// and name= fail for RAID-5 from u0, and a RAID-50 destination from u0 is accepted only with
// group=3 given. RAID-1 from the single u1 accepts exactly one added drive.
const MigrateCase kMigrations[] = {
    {"raid5", "u0", "disk=7", 0, "7"},
    {"raid0", "u0", "disk=7:8 stripe=64 noscan nocache autoverify", 0, "7 8"},
    {"raid6", "u0", "disk=7-8", 0, "7 8"},
    {"raid10", "u0", "disk=7", 0, "7"},
    {"raid5", "u0", "", 0, ""},
    // The source's own drives are already in the list.
    {"raid5", "u0", "disk=1", 8, ""},
    {"raid5", "u0", "group=4", 40, ""},
    {"raid5", "u0", "name=x", 40, ""},
    {"raid5", "u0", "stripe=128", 27, ""},
    {"raid50", "u0", "disk=7-9 group=3", 0, "7 8 9"},
    // A source without groups gives the destination none to build with.
    {"raid50", "u0", "disk=7-9", 10, ""},
    {"raid10", "u0", "disk=7-8", 10, ""},
    {"raid1", "u1", "disk=7", 0, "7"},
    {"raid1", "u1", "disk=7:8", 10, ""},
    {"raid1", "u1", "stripe=64", 40, ""},
    {"raid1", "u0", "disk=7", 45, ""},
    {"single", "u2", "noscan nocache autoverify", 0, ""},
    {"single", "u2", "disk=7", 40, ""},
    {"single", "u0", "", 45, ""},
    {"jbod", "u0", "", 45, ""},
    {"spare", "u1", "", 45, ""},
    {"raid5", "u4", "disk=7", 45, ""},
};

class MigrateDestination : public ObjectsFixture, public ::testing::WithParamInterface<MigrateCase> {};

TEST_P(MigrateDestination, WordsAndChecks) {
    const MigrateCase& c = GetParam();
    // u0 is a RAID-5 on ports 0-2, u1 a single on 3, u2 a RAID-1 on 4-5 and u4 a JBOD on 6. That
    // leaves ports 7-9 free to add.
    Controller& controller = load(R"("family": 6, )" + drives(10) + R"(, "units": [
        {"number": 0, "type": "raid5", "drives": [0, 1, 2]}, {"number": 1, "type": "single", "drives": [3]},
        {"number": 2, "type": "raid1", "drives": [4, 5]}, {"number": 4, "type": "jbod", "drives": [6]}])");
    auto destination = makePrototype(c.to, &controller);
    LogicalDisk* source = controller.findUnit(c.from);
    ASSERT_TRUE(destination && source);
    std::istringstream words(c.words);
    // Parsing and validation run inside one action, so an error from either one is reported
    // through codeOf. A non-shell error comes back as -1.
    int code = codeOf([&] {
        destination->parseMigrateWords(*source, words);
        destination->validateMigrate(*source);
    });
    EXPECT_EQ(c.code, code);
    if (code != 0) return;
    std::string added;
    for (int port : destination->drives_) added += (added.empty() ? "" : " ") + std::to_string(port);
    EXPECT_EQ(c.added, added);
    // A migration keeps every drive of its source. drives_ holds only the added ports, and
    // keptDrives_ must equal the source's drive list.
    EXPECT_EQ(source->getDrives(true), destination->keptDrives_);
}

INSTANTIATE_TEST_SUITE_P(Paths, MigrateDestination, ::testing::ValuesIn(kMigrations));

}  // namespace
