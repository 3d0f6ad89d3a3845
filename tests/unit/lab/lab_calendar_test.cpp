// The lab's own UTC calendar agrees with the C library's across the whole
// range of lab times, leap days and times before 1970 included.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/sim/lab_calendar.h"

namespace {

TEST(LabCalendar, AgreesWithGmtime) {
    const int64_t times[] = {
        0, -1, -86400 * 365, 951782400 /* 2000-02-29 */, 951868799, 1234567890, 4107542400 /* 2100-03-01 */,
        253402300799 /* 9999-12-31 23:59:59 */, 68256000000, 4102444800 - 1,
    };
    for (int64_t t : times) {
        std::time_t seconds = static_cast<std::time_t>(t);
        std::tm expected{};
        ASSERT_NE(nullptr, gmtime_r(&seconds, &expected)) << t;
        std::tm actual{};
        labUtcTime(t, actual);
        EXPECT_EQ(expected.tm_year, actual.tm_year) << t;
        EXPECT_EQ(expected.tm_mon, actual.tm_mon) << t;
        EXPECT_EQ(expected.tm_mday, actual.tm_mday) << t;
        EXPECT_EQ(expected.tm_yday, actual.tm_yday) << t;
        EXPECT_EQ(expected.tm_wday, actual.tm_wday) << t;
        EXPECT_EQ(expected.tm_hour, actual.tm_hour) << t;
        EXPECT_EQ(expected.tm_min, actual.tm_min) << t;
        EXPECT_EQ(expected.tm_sec, actual.tm_sec) << t;
    }
}

}  // namespace
