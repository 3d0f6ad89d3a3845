// The battery table of the controller's display and the BBU column of the
// system summary, for batteries present, without their pack, disabled and
// absent.
#include "objects/bbu/bbu.h"
#include "objects_fixture.h"

namespace {

struct BbuCase {
    const char* what;
    int family;
    const char* bbu;  // the lab's "bbu" value
    const char* row;  // the table's row; null: no table at all
    const char* summary;
};

void PrintTo(const BbuCase& c, std::ostream* os) {
    *os << c.what;
}

const BbuCase kCases[] = {
    {"present", 8, R"({"capacity": 255, "last_test": "01-Dec-2025"})",
     "bbu   On           Yes       OK        OK       OK       255    01-Dec-2025  \n", "OK"},
    {"charging, voltage low, temperature high", 6,
     R"({"state": 4, "voltage_status": 1, "temperature_status": 2, "capacity": 12, "last_test": "01-Dec-2025"})",
     "bbu   On           Yes       Charging  Low      High     12     01-Dec-2025  \n", "Charging"},
    {"without its battery pack", 8, R"({"battery": false})",
     "bbu   On           No        NoBattery -        -        -      -            \n", "-"},
    {"disabled", 8, R"({"enabled": 0})", nullptr, "Off"},
    {"absent", 8, "null", nullptr, "-"},
    {"the old series has none to ask", 3, R"({"capacity": 255})", nullptr, "-"},
};

class BbuTable : public ObjectsFixture, public ::testing::WithParamInterface<BbuCase> {};

TEST_P(BbuTable, TableAndSummary) {
    const BbuCase& c = GetParam();
    Controller& controller = load(R"("family": )" + std::to_string(c.family) + R"(, "bbu": )" + c.bbu);
    controller.bbu()->printTable();
    std::string table = c.row ? std::string("\nName  OnlineState  BBUReady  Status    Volt     Temp     Hours  LastCapTest\n") +
                                    std::string(75, '-') + "\n" + c.row
                              : "";
    EXPECT_EQ(table, printed());
    EXPECT_EQ(c.summary, controller.bbu()->summaryText());
}

INSTANTIATE_TEST_SUITE_P(Batteries, BbuTable, ::testing::ValuesIn(kCases));

}  // namespace
