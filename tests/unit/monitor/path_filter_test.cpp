// Which objects --exclude leaves out: a path and what lies below it, never
// a path that merely starts with the same letters.
#include <gtest/gtest.h>

#include "monitor/collector.h"

TEST(PathFilter, ExcludesAPathAndWhatLiesBelowIt) {
    PathFilter filter({"/c1", "/c0/u1"});
    struct Case {
        const char* path;
        bool excluded;
    } cases[] = {
        {"/c1", true},      {"/c1/u0", true},   {"/c1/p3", true},  {"/c1/bbu", true}, {"/c1/e16", true},
        {"/c10", false},    {"/c10/u0", false}, {"/c0", false},    {"/c0/u1", true},  {"/c0/u10", false},
        {"/c0/u0", false},  {"/e1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(filter.excludes(c.path), c.excluded) << c.path;
}

TEST(PathFilter, NothingExcludedByDefault) {
    EXPECT_FALSE(PathFilter().excludes("/c0"));
}
