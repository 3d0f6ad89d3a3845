// The disk list syntax of unit creation, rebuild and migration.
#include <gtest/gtest.h>

#include "errors/vx_exception.h"
#include "objects/unit/disk_list.h"

namespace {

// The ports a list names, or the error text it raises.
std::string parse(const std::string& text, std::vector<int> drives = {}) {
    try {
        parseDiskList(text, drives);
    } catch (const VX_Exception& e) {
        return e.text();
    }
    std::string list;
    for (int port : drives) list += (list.empty() ? "" : " ") + std::to_string(port);
    return list;
}

std::string errorText(CliError code) {
    try {
        throwCode(code);
    } catch (const VX_Exception& e) {
        return e.text();
    }
}

TEST(DiskList, ReadsPlainItemsAndRangesSorted) {
    EXPECT_EQ(parse("0:1:2"), "0 1 2");
    EXPECT_EQ(parse("0-3"), "0 1 2 3");
    EXPECT_EQ(parse("8-9:0-3:6"), "0 1 2 3 6 8 9");
    // The end of a range is read up to the next ":".
    EXPECT_EQ(parse("1-3-5:7"), "1 2 3 7");
    EXPECT_EQ(parse("12"), "12");
}

TEST(DiskList, RefusesMalformedLists) {
    for (const char* text : {"", "a0", ":0", "0:", "0-", "0::1", "0--1", "0:-1", "0-:1", "0,1", "0 1", "3-1", "1-1"})
        EXPECT_EQ(parse(text), errorText(CliError::BadDrives)) << text;
}

TEST(DiskList, APortNamedTwiceIsAnIdInUse) {
    EXPECT_EQ(parse("0:1:0"), errorText(CliError::IdInUse));
    EXPECT_EQ(parse("0-2:2"), errorText(CliError::IdInUse));
    // Also across several disk= words of one command.
    EXPECT_EQ(parse("1", {0, 1}), errorText(CliError::IdInUse));
}

}  // namespace
