// The Windows layer's host services against a fake machine: the common data
// folder, the host name and the operating-system description of every
// Windows version the layer names.
#include <gtest/gtest.h>

#include "fake_win32.h"
#include "platform/windows/windows_host.h"

namespace {

// The fake's mkdir result: 0, 80 and 183 keep the folder, any other code gives the bare root; each
// case makes exactly one mkdir call.
TEST(WindowsDataFolder, DirectoryCreationResults) {
    struct Row {
        int created;
        const char* folder;
    };
    const Row rows[] = {
        {0, "C:\\ProgramData\\Qelt"},
        {80, "C:\\ProgramData\\Qelt"},
        {183, "C:\\ProgramData\\Qelt"},  // already there
        {5, "C:\\"},                     // anything else: the root
    };
    for (const Row& row : rows) {
        FakeWin32 api;
        api.createResult = row.created;
        EXPECT_EQ(row.folder, win::commonDataFolder(api, "Qelt", "")) << row.created;
        EXPECT_EQ(std::vector<std::string>{"mkdir C:\\ProgramData\\Qelt"}, api.calls);
    }
}

// Without the application data folder, the name goes on the root of the fake's Windows directory,
// here D:.
TEST(WindowsDataFolder, FallsBackToTheWindowsDirectorysRoot) {
    FakeWin32 api;
    api.appDataOk = false;
    EXPECT_EQ("D:\\Qelt", win::commonDataFolder(api, "Qelt", ""));
}

// A non-empty override stands in for the application data folder; the name is appended after a
// backslash.
TEST(WindowsDataFolder, OverrideReplacesTheApplicationDataFolder) {
    FakeWin32 api;
    EXPECT_EQ("Z:\\tmp\\lab\\Qelt", win::commonDataFolder(api, "Qelt", "Z:\\tmp\\lab"));
}

// The fake's full name is box.example.com; the short form keeps only "box".
TEST(WindowsHostName, ShortOrFullyQualified) {
    FakeWin32 api;
    std::string name;
    ASSERT_TRUE(win::hostName(api, true, name));
    EXPECT_EQ("box.example.com", name);
    ASSERT_TRUE(win::hostName(api, false, name));
    EXPECT_EQ("box", name);
}

// The system text comes back without its line end; a code with no text gives an empty string.
TEST(WindowsErrorText, WithoutItsLineEnd) {
    FakeWin32 api;
    EXPECT_EQ("Access is denied.", win::systemErrorText(api, 5));
    EXPECT_EQ("", win::systemErrorText(api, 0x1234));
}

// One Windows version and the two descriptions expected of it.
struct OsRow {
    const char* what;
    // The version record passed to the fake; platformId and build are read below when level 2 is
    // built.
    win::OsVersion version;
    int architecture;
    uint32_t product;  // GetProductInfo; 0: not exported
    // Passed to the fake's r2; only the 2003 R2 row sets it, and only its level 1 says "R2".
    int r2;
    const char* level0;
    const char* level1;
};

// The product-type values for the version record's last field.
constexpr uint8_t kWorkstation = 1, kServer = 3;
constexpr int kAmd64 = 9;

// Level 0 is the short form, level 1 the long one, each ending in a space; e.g. "Service Pack 2"
// becomes " SP2" at level 0, a service-pack text the layer does not shorten (the "Service Pack 6"
// row) is dropped there, and 6.1 names no version at either level.
const OsRow kOsRows[] = {
    {"Vista Ultimate x64", {6, 0, 6002, 2, "Service Pack 2", 0, kWorkstation}, kAmd64, 1, 0,
     "Vista x64 SP2 ", "Windows Vista Ultimate x64 Edition Service Pack 2 "},
    {"Vista Home Basic", {6, 0, 6000, 2, "", 0, kWorkstation}, 0, 2, 0, "Vista ", "Windows Vista Home Basic Edition "},
    {"Vista Home Premium", {6, 0, 6000, 2, "", 0, kWorkstation}, 0, 3, 0, "Vista ", "Windows Vista Home Premium Edition "},
    {"Vista, no product info", {6, 0, 6000, 2, "", 0, kWorkstation}, 0, 0, 0, "Vista ", "Windows Vista Edition "},
    {"2008 Enterprise", {6, 0, 6001, 2, "Service Pack 1", 0, kServer}, kAmd64, 4, 0,
     "Server 2008 x64 SP1 ", "Windows Server 2008 Enterprise x64 Edition Service Pack 1 "},
    {"2008 Business", {6, 0, 6001, 2, "", 0, kServer}, 0, 6, 0, "Server 2008 ", "Windows Server 2008 Business Edition "},
    {"2008 Standard", {6, 0, 6001, 2, "", 0, kServer}, 0, 7, 0, "Server 2008 ", "Windows Server 2008 Standard Edition "},
    {"2008 Datacenter", {6, 0, 6001, 2, "", 0, kServer}, 0, 8, 0, "Server 2008 ", "Windows Server 2008 Datacenter Edition "},
    {"2008 SBS", {6, 0, 6001, 2, "", 0, kServer}, 0, 9, 0, "Server 2008 ", "Windows Server 2008 Small Business Server "},
    {"2008 Enterprise 10", {6, 0, 6001, 2, "", 0, kServer}, 0, 10, 0, "Server 2008 ", "Windows Server 2008 Enterprise Edition "},
    {"2008 Starter", {6, 0, 6001, 2, "", 0, kServer}, 0, 11, 0, "Server 2008 ", "Windows Server 2008 Starter Edition "},
    {"2008 Datacenter Core", {6, 0, 6001, 2, "", 0, kServer}, 0, 12, 0, "Server 2008 ",
     "Windows Server 2008 Datacenter (Core) Edition "},
    {"2008 Standard Core", {6, 0, 6001, 2, "", 0, kServer}, 0, 13, 0, "Server 2008 ",
     "Windows Server 2008 Standard (Core)Edition "},
    {"2008 Enterprise Core", {6, 0, 6001, 2, "", 0, kServer}, 0, 14, 0, "Server 2008 ",
     "Windows Server 2008 Enterprise (Core) Edition "},
    {"2008 Web", {6, 0, 6001, 2, "", 0, kServer}, 0, 17, 0, "Server 2008 ", "Windows Server 2008 Web Server Edition "},
    {"2008 Cluster", {6, 0, 6001, 2, "", 0, kServer}, 0, 18, 0, "Server 2008 ", "Windows Server 2008 Cluster Server Edition "},
    {"2008 SBS Premium", {6, 0, 6001, 2, "", 0, kServer}, 0, 25, 0, "Server 2008 ",
     "Windows Server 2008 Small Business Server Premium "},
    {"6.1 adds nothing", {6, 1, 7601, 2, "Service Pack 1", 0, kWorkstation}, kAmd64, 1, 0, "SP1 ", "Windows Service Pack 1 "},
    {"XP x64", {5, 2, 3790, 2, "Service Pack 2", 0, kWorkstation}, kAmd64, 0, 0, "XP x64 SP2 ",
     "Windows XP x64 Edition Service Pack 2 "},
    {"2003 R2 Datacenter", {5, 2, 3790, 2, "", 0x80, kServer}, 0, 0, 1, "Server 2003 ",
     "Windows Server 2003 R2 Datacenter Edition "},
    {"2003 Enterprise x64", {5, 2, 3790, 2, "", 0x2, kServer}, kAmd64, 0, 0, "Server 2003 x64 ",
     "Windows Server 2003 Enterprise x64 Edition "},
    {"2003 Web", {5, 2, 3790, 2, "", 0x400, kServer}, 0, 0, 0, "Server 2003 ", "Windows Server 2003 Web Edition "},
    {"2003 Home", {5, 2, 3790, 2, "", 0x8000, kServer}, 0, 0, 0, "Server 2003 ", "Windows Server 2003 Home Edition "},
    {"2003 Standard", {5, 2, 3790, 2, "", 0x10, kServer}, 0, 0, 0, "Server 2003 ", "Windows Server 2003 Standard Edition "},
    {"Storage Server 2003", {5, 2, 3790, 2, "", 0x2010, kServer}, 0, 0, 0, "Server 2003 ",
     "Windows Storage Server 2003 Standard Edition "},
    {"XP Home", {5, 1, 2600, 2, "Service Pack 3", 0x200, kWorkstation}, 0, 0, 0, "XP Home Edition SP3 ",
     "Windows XP Home Edition Service Pack 3 "},
    {"XP Professional", {5, 1, 2600, 2, "service pack 5b ", 0, kWorkstation}, 0, 0, 0, "XP Professional SP5 ",
     "Windows XP Professional service pack 5b "},
    {"XP, other service text", {5, 1, 2600, 2, "Service Pack 6", 0, kWorkstation}, 0, 0, 0, "XP Professional ",
     "Windows XP Professional Service Pack 6 "},
    {"2000 Professional", {5, 0, 2195, 2, "Service Pack 4", 0, kWorkstation}, 0, 0, 0, "2000 Professional SP4 ",
     "Windows 2000 Professional Service Pack 4 "},
    {"2000 Datacenter", {5, 0, 2195, 2, "", 0x80, kServer}, 0, 0, 0, "2000 Server ", "Windows 2000 Datacenter Server "},
    {"2000 Advanced", {5, 0, 2195, 2, "", 0x2, kServer}, 0, 0, 0, "2000 Server ", "Windows 2000 Advanced Server "},
    {"not NT", {4, 10, 2222, 1, "", 0, 0}, 0, 0, 0, "", "Windows "},
};

// Level 2 is "Microsoft " plus level 1, followed by "(Build N)\n" only when the platform id is 2;
// the "not NT" row gets no build.
TEST(WindowsOsDescription, EveryVersionAtEveryLevel) {
    for (const OsRow& row : kOsRows) {
        FakeWin32 api;
        api.version = row.version;
        api.architecture = row.architecture;
        api.product = row.product;
        api.hasProductInfo = row.product != 0;
        api.r2 = row.r2;
        EXPECT_EQ(row.level0, win::osDescription(api, 0)) << row.what;
        EXPECT_EQ(row.level1, win::osDescription(api, 1)) << row.what;
        std::string level2 = std::string("Microsoft ") + row.level1;
        if (row.version.platformId == 2) level2 += "(Build " + std::to_string(row.version.build) + ")\n";
        EXPECT_EQ(level2, win::osDescription(api, 2)) << row.what;
    }
}

TEST(WindowsOsDescription, VersionUnknown) {
    FakeWin32 api;
    api.versionOk = false;
    // An unreadable version still gives the prefix at level 2 but nothing at level 0.
    EXPECT_EQ("Microsoft Windows ", win::osDescription(api, 2));
    EXPECT_EQ("", win::osDescription(api, 0));
}

}  // namespace
