// The drive rows of ports in the older and newer layouts and the I/O
// statistics row, against a lab with a degraded unit, a failed member, a
// free drive and an empty port.
#include "objects/port/port.h"
#include "objects_fixture.h"

namespace {

// Ports 0-2 hold a RAID-5 whose member on port 1 failed; port 3 holds a
// free drive; port 5 is empty.
std::string lab(int family) {
    return R"("family": )" + std::to_string(family) + ", " + drives(4, 1) +
           R"(, "units": [{"number": 0, "type": "raid5", "drives": [0, 1, 2]}])";
}

struct RowCase {
    int family;
    const char* port;
    bool withHeader;
    const char* printed;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << "family " << c.family << " " << c.port << (c.withHeader ? " with header" : "");
}

const char kOlderHeader[] =
    "\nPort   Status           Unit   Size        Blocks        Serial\n"
    "---------------------------------------------------------------\n";
const char kNewerHeader[] =
    "\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n"
    "------------------------------------------------------------------------------\n";

const RowCase kRows[] = {
    {6, "p0", false, "p0     DEGRADED         u0     4.00 GB     8388608       VD000               \n"},
    {6, "p1", false, "p1     DEVICE-ERROR     u0     4.00 GB     8388608       VD001               \n"},
    {6, "p3", false, "p3     OK               -      4.00 GB     8388608       VD003               \n"},
    {6, "p5", false, "p5     NOT-PRESENT      -      -           -             -\n"},
    {8, "p0", false, "p0    DEGRADED       u0   4.00 GB   SATA  0   -            VXD 4G              \n"},
    {8, "p1", false, "p1    DEVICE-ERROR   u0   4.00 GB   SATA  1   -            VXD 4G              \n"},
    {8, "p5", false, ""},
    {8, "p5", true, "p5    NOT-PRESENT    -    -         -     -    -            -\n"},
};

class DriveRows : public ObjectsFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(DriveRows, Row) {
    const RowCase& c = GetParam();
    Port* port = load(lab(c.family)).findPort(c.port);
    ASSERT_NE(port, nullptr);
    bool newer = c.family == 8;
    port->printRow(newer, c.withHeader);
    std::string header = c.withHeader ? (newer ? kNewerHeader : kOlderHeader) : "";
    EXPECT_EQ(header + c.printed, printed());
}

INSTANTIATE_TEST_SUITE_P(Layouts, DriveRows, ::testing::ValuesIn(kRows));

TEST_F(ObjectsFixture, IoRows) {
    Controller& controller = load(lab(8));
    controller.findPort("p0")->printIoRow(7);
    controller.findPort("p5")->printIoRow(0);
    EXPECT_EQ("/c0/p0  DEGRADED         u0     7       \n"
              "/c0/p5  NOT-PRESENT      -      -       \n",
              printed());
}

}  // namespace
