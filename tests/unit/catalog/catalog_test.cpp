// The library's message catalog: formatting, table sizes, the ring of results and system texts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "library/catalog/api_message_catalog.h"
#include "library/catalog/table_entries.h"
#include "platform/platform.h"

namespace {

using vx_catalog::entryCount;
using vx_catalog::tableOf;

// One expected lookup. An empty text means the catalog gives "" for that type and code.
struct BuiltInCase {
    int type;
    uint32_t code;
    const char* text;
};

class BuiltInText : public testing::TestWithParam<BuiltInCase> {};

// A found text is prefixed with the type in two hex digits and the code in four, so type 11 code 8
// gives "(0x0B:0x0008)". Type 15 texts carry a leading digit before that bracket.
TEST_P(BuiltInText, IsFormattedWithTypeAndCode) {
    ApiMessageCatalog catalog;
    EXPECT_STREQ(GetParam().text, catalog.lookup(GetParam().type, GetParam().code));
}

// The empty cases cover codes a table lacks, the all-ones code, types 1, 5, 12, 13, 18 and 19, and
// types outside 1..26.
INSTANTIATE_TEST_SUITE_P(
    Catalog, BuiltInText,
    testing::Values(
        BuiltInCase{11, 0x0008, "(0x0B:0x0008): Invalid controller ID"},
        BuiltInCase{11, 0x0000, "(0x0B:0x0000): No error"},
        BuiltInCase{11, 0x0045, "(0x0B:0x0045): Failed to remove device node; Are all filesystems unmounted?"},
        BuiltInCase{11, 0x0085, "(0x0B:0x0085): JBOD configuration not supported for SAS drive."},
        BuiltInCase{11, 0x0004, ""}, BuiltInCase{11, 0x000E, ""}, BuiltInCase{11, 0x000F, ""},
        BuiltInCase{11, 0xFFFFFFFF, ""},
        BuiltInCase{3, 0x0100, "(0x03:0x0100): SGL entry contains zero data"},
        BuiltInCase{3, 0x3110, "(0x03:0x3110): Error manufacturing diagnostic test-Invalid Request failed"},
        BuiltInCase{3, 0x0000, ""},
        BuiltInCase{4, 0x0000, "(0x04:0x0000): AEN queue empty"},
        BuiltInCase{4, 0x804B, "(0x04:0x804B): Enclosure audio alarm status unknown"},
        BuiltInCase{14, 0x00C4, "(0x0E:0x00C4): Invalid port map"},
        BuiltInCase{14, 0xD1C7, "(0x0E:0xD1C7): Device busy"},
        BuiltInCase{7, 0x1001, "(0x07:0x1001): Not locked"},
        BuiltInCase{7, 0x8007, "(0x07:0x8007): cannot execute command"},
        BuiltInCase{15, 0x02, "1(0x0F:0x0002): Unit degraded: Unit #"},
        BuiltInCase{15, 0x30, "1(0x0F:0x0030): Drive not supported: Port #"},
        BuiltInCase{15, 0x0E, ""},
        BuiltInCase{2, 1, "(0x02:0x0001): ERROR"}, BuiltInCase{2, 4, "(0x02:0x0004): DEBUG"},
        BuiltInCase{2, 0, ""}, BuiltInCase{2, 5, ""},
        // Types without a table, and types out of range.
        BuiltInCase{18, 0, ""}, BuiltInCase{1, 1, ""}, BuiltInCase{5, 1, ""}, BuiltInCase{12, 1, ""},
        BuiltInCase{13, 1, ""}, BuiltInCase{19, 1, ""}, BuiltInCase{26, 0, ""},
        BuiltInCase{0, 0, ""}, BuiltInCase{27, 0, ""}, BuiltInCase{-1, 0, ""}));

// Type 18 has a table with no entries, while type 10 has no table at all; its texts come from the
// platform, as a later test shows.
TEST(Catalog, TableSizes) {
    const std::pair<int, std::size_t> sizes[] = {{3, 271}, {4, 154}, {7, 11}, {11, 134}, {14, 77}, {15, 31}, {18, 0}};
    for (auto [type, size] : sizes) {
        ASSERT_NE(nullptr, tableOf(type)) << type;
        EXPECT_EQ(size, entryCount(tableOf(type))) << type;
    }
    EXPECT_EQ(nullptr, tableOf(10));
}

// position() is the ring slot the next stored text goes to. Only a non-empty result advances it,
// so the pointer from the first lookup still holds its text after the empty ones.
TEST(Catalog, EmptyTextLeavesTheRingAlone) {
    ApiMessageCatalog catalog;
    const char* kept = catalog.lookup(11, 8);
    EXPECT_EQ(1, catalog.position());
    for (auto [type, code] : {std::pair{11, 4u}, {27, 0u}, {0, 0u}, {3, 0u}}) {
        EXPECT_STREQ("", catalog.lookup(type, code));
        EXPECT_EQ(1, catalog.position());
    }
    EXPECT_STREQ("(0x0B:0x0008): Invalid controller ID", kept);
}

// The ring has ten slots, so position runs 1..9, 0, 1 as texts.size() % 10. The eleventh lookup
// lands in slot 0 and returns the first pointer. `copies` keeps each text as first returned, to
// check that the nine slots between were not touched.
TEST(Catalog, ATextLivesThroughTheNextNineLookups) {
    ApiMessageCatalog catalog;
    // Codes 0x10..0x1A of type 11 all have texts; the eleventh is no longer
    // than the first, so it is written over it in the same buffer.
    std::vector<const char*> texts;
    std::vector<std::string> copies;
    for (uint32_t code = 0x10; code <= 0x1A; ++code) {
        texts.push_back(catalog.lookup(11, code));
        copies.emplace_back(texts.back());
        EXPECT_EQ(static_cast<int>(texts.size() % 10), catalog.position());
    }
    // The eleventh went into the first one's slot; the nine between are intact.
    EXPECT_EQ(texts[0], texts[10]);
    EXPECT_STREQ("(0x0B:0x001A): Invalid number of drives", texts[0]);
    for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(copies[i], texts[i]) << i;
}

// 4 threads × 251 lookups = 1004. Type 4 codes are taken as i % 16, so 0..15. The final position
// is 1004 % 10 = 4 only if every lookup returns text and advances the ring exactly once, with none
// lost to a race.
TEST(Catalog, LookupsFromSeveralThreadsAreSerialised) {
    ApiMessageCatalog catalog;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&catalog] {
            for (int i = 0; i < 251; ++i) catalog.lookup(4, static_cast<uint32_t>(i % 16));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(1004 % 10, catalog.position());
}

// A local fake, separate from tests/support/fake_platform.h. Only systemErrorText matters here:
// code 2 has a short text, code 7 has 2000 characters, and every other code has none. The device
// calls return fixed nonzero codes.
struct FakePlatform : Platform {
    bool isAdministrator() override { return true; }
    bool hostName(bool, std::string&) override { return false; }
    std::string commonDataFolder(const std::string&) override { return "/"; }
    std::string osDescription(int) override { return ""; }
    char pathSeparator() const override { return '/'; }
    bool isFile(const std::string&) override { return false; }
    std::tm localTime(std::time_t) override { return {}; }
    std::string systemErrorText(uint32_t code) override {
        if (code == 2) return "No such file or directory";
        if (code == 7) return std::string(2000, 'x');
        return "";
    }
    uint32_t enumerateControllers(std::vector<ControllerDevice>&) override { return 0; }
    uint32_t openDevice(const std::string&, DeviceHandle&) override { return 2; }
    uint32_t deviceControl(DeviceHandle, uint32_t, uint8_t*, size_t) override { return 6; }
    uint32_t closeDevice(DeviceHandle) override { return 6; }
    int setWriteCacheValue(int, int, uint32_t) override { return 3; }
    int deleteWriteCacheValue(int, int) override { return 3; }
    int removeDiskNodes(int, int) override { return 3; }
};

// Type 10 texts take their words from the installed platform's systemErrorText; an empty system
// text gives "". A failed EXPECT does not stop the test, so setPlatform(nullptr) is still reached
// before `fake` goes out of scope.
TEST(Catalog, SystemErrorsComeFromThePlatform) {
    FakePlatform fake;
    setPlatform(&fake);
    ApiMessageCatalog catalog;
    EXPECT_STREQ("(0x0A:0x0002): No such file or directory", catalog.lookup(10, 2));
    EXPECT_STREQ("", catalog.lookup(10, 3999));
    // The system's text is cut at 1023 characters.
    EXPECT_EQ("(0x0A:0x0007): " + std::string(1023, 'x'), catalog.lookup(10, 7));
    setPlatform(nullptr);
}

// instance() returns the same object on every call, and it gives the same built-in texts as a
// freshly made catalog.
TEST(Catalog, OneCatalogPerProcess) {
    EXPECT_EQ(&ApiMessageCatalog::instance(), &ApiMessageCatalog::instance());
    EXPECT_STREQ("(0x0B:0x0008): Invalid controller ID", ApiMessageCatalog::instance().lookup(11, 8));
}

}  // namespace
