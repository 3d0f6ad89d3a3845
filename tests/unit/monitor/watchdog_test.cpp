// The time limit ends a run that hangs with its line and status, and lets
// a run that finishes in time go on.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "monitor/watchdog.h"

TEST(WatchdogDeathTest, EndsARunThatNeverFinishes) {
    EXPECT_EXIT(
        {
            Watchdog limit(1, "VX UNKNOWN - no answer within 1 seconds\n", 3, stdout);
            // A run that waits for something that never comes.
            std::mutex mutex;
            std::condition_variable never;
            std::unique_lock<std::mutex> lock(mutex);
            never.wait(lock, [] { return false; });
        },
        testing::ExitedWithCode(3), "");
}

TEST(Watchdog, ARunThatFinishesGoesOn) {
    { Watchdog limit(3600, "never written\n", 3, stdout); }
    SUCCEED();
}
