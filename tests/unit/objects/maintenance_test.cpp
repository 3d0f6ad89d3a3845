// The unit map around the commands that change it: a refused migration or
// a declined removal leaves every unit object where it was.
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects_fixture.h"

namespace {

// A RAID-5 degraded by its failed drive on port 1, and free drives.
const std::string kDegraded = R"("family": 8, )" + drives(6, 1) +
                              R"(, "units": [{"number": 0, "type": "raid5", "drives": [0, 1, 2]}])";

class Maintenance : public ObjectsFixture {
protected:
    // The shell error code of the unit command `line`; 0 when none.
    static int run(LogicalDisk& unit, const std::string& line) {
        std::istringstream words(line);
        return codeOf([&] { unit.command(words); });
    }
};

TEST_F(Maintenance, RefusedMigrationsLeaveTheUnitInItsPlace) {
    Controller& controller = load(kDegraded);
    LogicalDisk* unit = controller.findUnit("u0");
    ASSERT_NE(unit, nullptr);
    for (const char* line : {"migrate type=raid5 disk=4", "migrate type=raid60", "migrate type=single"}) {
        EXPECT_NE(0, run(*unit, line)) << line;
        EXPECT_EQ(unit, controller.findUnit("u0")) << line;
        EXPECT_EQ(1u, controller.units().size()) << line;
        EXPECT_EQ(5, controller.findUnit("u0")->typeCode()) << line;
    }
}

TEST_F(Maintenance, DeclinedRemovalsKeepTheUnit) {
    Controller& controller = load(kDegraded);
    in.str("n\nno\n");
    LogicalDisk* unit = controller.findUnit("u0");
    EXPECT_EQ(0, run(*unit, "remove"));
    EXPECT_EQ(0, run(*unit, "del noscan"));
    EXPECT_EQ(unit, controller.findUnit("u0"));
    EXPECT_EQ(printed(),
              "Removing /c0/u0 will take the unit offline.\nDo you want to continue ? Y|N [N]: The command is "
              "aborted.\nDeleting /c0/u0 will cause the data on the unit to be permanently lost.\nDo you want to "
              "continue ? Y|N [N]: The command is aborted.\n");
}

}  // namespace

namespace {

// Another process deletes a unit after this one listed it: every command on
// it, the table of the controller too, finds no such unit.
TEST_F(Maintenance, AUnitDeletedMeanwhileIsNoSuchUnit) {
    const std::string twoUnits = R"("family": 8, )" + drives(4) +
                                 R"(, "units": [{"number": 0, "type": "single", "drives": [0]},
                                               {"number": 1, "type": "single", "drives": [1]}])";
    Controller& controller = load(twoUnits);
    LogicalDisk* unit = controller.findUnit("u1");
    ASSERT_NE(unit, nullptr);
    tempLab->write(R"({"clock": 1767225600, "controllers": [{"family": 8, )" + drives(4) +
                   R"(, "units": [{"number": 0, "type": "single", "drives": [0]}]}]})");
    for (const char* line : {"show", "show status", "set name=x"}) EXPECT_EQ(6, run(*unit, line)) << line;
    // One attribute of a show reports its failure and lets the others go on.
    EXPECT_EQ(0, run(*unit, "show name"));
    EXPECT_EQ("Error: (CLI:006) Specified unit does not exist.\n\n", err.str());
}

}  // namespace

namespace {

// A name is at most 20 bytes of UTF-8 without control characters; what is
// refused changes nothing, and a control character a lab file already holds
// shows escaped.
TEST_F(Maintenance, UnitNamesTheToolSetsAndShows) {
    Controller& controller = load(R"("family": 8, )" + drives(2) +
                                  R"(, "units": [{"number": 0, "type": "single", "drives": [0], "name": "a\u001b[2Jb\\"}])");
    LogicalDisk* unit = controller.findUnit("u0");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(0, run(*unit, "show name"));
    EXPECT_EQ("/c0/u0 name = a\\x1B[2Jb\\\\          \n", printed());
    const std::pair<std::string, int> refused[] = {
        {"set name=bad\x1b[31m", 169}, {"set name=bad\xff", 169}, {"set name=\xc2\x9b", 169},
        {"set name=twenty-one-characters", 101},
    };
    for (const auto& [line, code] : refused) EXPECT_EQ(code, run(*unit, line)) << line;
    // The progress line before a refusal never carries the raw bytes.
    std::string progress = printed();
    EXPECT_EQ(0u, progress.find("Naming unit /c0/u0 to [bad\\x1B[31m] ... Failed.\n"));
    EXPECT_EQ(std::string::npos, progress.find('\x1b'));
    EXPECT_EQ(0, run(*unit, "set name=caf\xc3\xa9-01"));
    printed();
    EXPECT_EQ(0, run(*unit, "show name"));
    EXPECT_EQ("/c0/u0 name = caf\xc3\xa9-01             \n", printed());
}

}  // namespace
