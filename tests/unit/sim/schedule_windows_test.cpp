// The weekly windows a switched-on schedule opens for background tasks: which time counts, and when a task gets its time.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_schedule.h"
#include "platform/sim/lab_tasks.h"

namespace {

using lab::TaskSchedule;

// 2026-01-01 00:00 UTC, a Thursday; Sunday 00:00 came four days before.
constexpr int64_t kThursday = 1767225600;
constexpr int64_t kSunday = kThursday - 4 * 86400;
constexpr int64_t kWeek = 7 * 86400;

constexpr uint64_t kEmpty = 65535;

// A family 8 controller whose rebuild slots are `slots` (start, duration in
// minutes; the rest empty) with the rebuild schedule switched `on`.
LabJson controllerWith(std::vector<std::pair<uint64_t, uint64_t>> slots, bool on = true) {
    LabJson table = LabJson::array();
    for (size_t i = 0; i < 7; ++i) {
        auto [start, minutes] = i < slots.size() ? slots[i] : std::pair<uint64_t, uint64_t>{kEmpty, 0};
        table.push_back({{"rebuild_start", start}, {"rebuild_duration", minutes}});
    }
    return {{"family", 8}, {"settings", {{"rebuild_schedule", on ? 1 : 0}, {"schedules", table}}}};
}

TEST(ScheduleWindows, OpenSecondsBetweenTwoMoments) {
    struct Case {
        const char* what;
        LabJson controller;
        int64_t from, to, open;
    } cases[] = {
        {"Thursday 02:00 for an hour, seen from midnight to 03:00", controllerWith({{5880, 60}}), kThursday,
         kThursday + 3 * 3600, 3600},
        {"the same, half of it", controllerWith({{5880, 60}}), kThursday + 2 * 3600 + 1800, kThursday + 5 * 3600,
         1800},
        {"a whole week holds each window once", controllerWith({{5880, 60}, {0, 30}}), kThursday,
         kThursday + kWeek, 5400},
        {"Saturday 23:00 for two hours runs on into Sunday", controllerWith({{6 * 1440 + 23 * 60, 120}}),
         kSunday + kWeek - 1800, kSunday + kWeek + 7200, 1800 + 3600},
        {"overlapping slots count once", controllerWith({{60, 120}, {120, 120}}), kSunday, kSunday + 86400,
         3 * 3600},
        {"a duration beyond the week opens all of it", controllerWith({{0, 20000}}), kThursday,
         kThursday + 2 * kWeek, 2 * kWeek},
        {"empty slots and starts past the week open nothing", controllerWith({{10080, 60}, {kEmpty, 60}, {5880, 0}}),
         kThursday, kThursday + kWeek, 0},
        {"switched off, all time counts", controllerWith({}, false), kThursday, kThursday + 100, 100},
        {"before the first Sunday of lab time", controllerWith({{4 * 1440, 60}}), 0, 3600, 3600},
    };
    for (const Case& c : cases) {
        TaskSchedule schedule = lab::governingSchedule(c.controller, "rebuilding");
        EXPECT_EQ(c.open, lab::runSeconds(c.controller, schedule, c.from, c.to)) << c.what;
    }
}

TEST(ScheduleWindows, MomentATaskHasHadItsTime) {
    LabJson thursday = controllerWith({{5880, 60}});
    TaskSchedule rebuild = lab::governingSchedule(thursday, "rebuilding");
    int64_t opens = kThursday + 2 * 3600;
    EXPECT_EQ(opens + 600, lab::momentAfter(thursday, rebuild, kThursday, 600));
    EXPECT_EQ(opens + 3600, lab::momentAfter(thursday, rebuild, kThursday, 3600));  // as the window closes
    EXPECT_EQ(opens + kWeek + 1, lab::momentAfter(thursday, rebuild, kThursday, 3601));
    EXPECT_EQ(opens + 900, lab::momentAfter(thursday, rebuild, opens + 300, 600));
    EXPECT_EQ(kThursday, lab::momentAfter(thursday, rebuild, kThursday, 0));
    LabJson none = controllerWith({});
    EXPECT_EQ(kMaxClock + 1, lab::momentAfter(none, lab::governingSchedule(none, "rebuilding"), kThursday, 1));
}

TEST(ScheduleWindows, WhichScheduleHoldsWhichTask) {
    LabJson c = {{"family", 8}, {"settings", {{"rebuild_schedule", 1}, {"verify_schedule", 1}}}};
    for (const char* status : {"rebuilding", "initializing", "migrating"})
        EXPECT_EQ(TaskSchedule::Rebuild, lab::governingSchedule(c, status)) << status;
    EXPECT_EQ(TaskSchedule::Verify, lab::governingSchedule(c, "verifying"));
    // Off (0 and 2 for rebuild), basic verify (2), and the oldest series, which has no schedules.
    LabJson off = {{"family", 8}, {"settings", {{"rebuild_schedule", 2}, {"verify_schedule", 2}}}};
    EXPECT_EQ(TaskSchedule::None, lab::governingSchedule(off, "rebuilding"));
    EXPECT_EQ(TaskSchedule::None, lab::governingSchedule(off, "verifying"));
    LabJson oldest = c;
    oldest["family"] = 3;
    EXPECT_EQ(TaskSchedule::None, lab::governingSchedule(oldest, "rebuilding"));
    EXPECT_EQ(TaskSchedule::None, lab::governingSchedule(LabJson{{"family", 8}}, "verifying"));
}

// A rebuild at rate 1 (5000 s for these 1 TB members) with one window,
// Thursday 2:00am for an hour: it has 72% when the window closes and no
// more until the window a week later, in which it finishes 1400 s in.
TEST(ScheduleWindows, RebuildMovesOnlyInsideItsWindow) {
    LabJson c = controllerWith({{5880, 60}});
    c["settings"]["rebuild_rate"] = 220;
    c["drives"] = {{{"port", 0}}, {{"port", 1}}, {{"port", 2}}};
    c["units"] = {{{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}, {"status", "rebuilding"},
                   {"percent", 0}, {"since", kThursday}}};
    int64_t closes = kThursday + 3 * 3600;
    lab::settleTasks(c, closes + 86400);
    EXPECT_EQ(72, c["units"][0]["percent"]);
    // Settled up to the moment asked: the day outside the window added nothing.
    EXPECT_EQ(closes + 86400, c["units"][0]["since"]);
    EXPECT_TRUE(lab::waitsForWindow(c, c["units"][0], closes));
    EXPECT_FALSE(lab::waitsForWindow(c, c["units"][0], closes + kWeek - 1800));  // the next window
    lab::settleTasks(c, closes + kWeek);
    EXPECT_FALSE(c["units"][0].contains("status"));
    const LabJson& done = c["events"].back();
    EXPECT_EQ(static_cast<int>(lab::kEventRebuildDone), done["code"]);
    EXPECT_EQ(kThursday + kWeek + 2 * 3600 + 1400, done["time"]);
}

// Under basic verify a verify begins at the weekly preferred start
// (Saturday midnight unless set); otherwise, and where the controller has
// no basic verify, at once.
TEST(ScheduleWindows, WhenAVerifyBegins) {
    auto with = [](int family, int verifySchedule, LabJson more = LabJson::object()) {
        LabJson c = {{"family", family}, {"settings", {{"verify_schedule", verifySchedule}}}};
        for (auto& [k, v] : more.items()) c["settings"][k] = v;
        return c;
    };
    int64_t saturday = kThursday + 2 * 86400;
    struct Case {
        LabJson controller;
        int64_t now, begins;
    } cases[] = {
        {with(8, 2), kThursday, saturday},
        {with(8, 2), saturday, saturday},
        {with(8, 2), saturday + 1, saturday + kWeek},
        {with(8, 2, {{"basic_verify_start", 5880}}), kThursday, kThursday + 2 * 3600},
        {with(8, 1), kThursday, kThursday},
        {with(8, 0), kThursday, kThursday},
        {with(4, 2), kThursday, kThursday},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.begins, lab::verifyBegins(c.controller, c.now)) << c.controller.dump() << " " << c.now;
}

// Slots of a file written before they moved into the settings are read
// where they are and moved on the next write; slots written go to the settings.
TEST(ScheduleWindows, OlderPlaceReadAndMoved) {
    LabJson c = {{"family", 8}, {"schedules", {{{"rebuild_start", 5880}}}}};
    EXPECT_EQ(5880u, lab::slotField(c, 0, "rebuild_start"));
    EXPECT_EQ(1440u, lab::slotField(c, 0, "rebuild_duration"));  // as shipped
    EXPECT_EQ(1440u, lab::slotField(c, 1, "verify_start"));
    lab::slotForWrite(c, 2)["verify_start"] = 60;
    EXPECT_FALSE(c.contains("schedules"));
    ASSERT_EQ(3u, c["settings"]["schedules"].size());
    EXPECT_EQ(5880, c["settings"]["schedules"][0]["rebuild_start"]);
    EXPECT_EQ(60u, lab::slotField(c, 2, "verify_start"));
    LabJson older = {{"family", 8}, {"settings", {{"rebuild_rate", 20}}}, {"schedules", LabJson::array()}};
    lab::adoptOlderSchedules(older);
    EXPECT_EQ((LabJson{{"family", 8}, {"settings", {{"rebuild_rate", 20}, {"schedules", LabJson::array()}}}}), older);
}

}  // namespace
