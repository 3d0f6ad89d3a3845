// A background task is settled exactly whenever what governs it changes:
// its schedule's switch, a slot, the task rate, or the clock. Time before
// the change counts as the rules then in force said, however far the task
// was from its next whole percent; the changes go through real firmware
// requests.
#include <string>
#include <vector>

#include "firmware_fixture.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/lab_tasks.h"

namespace {

// Sunday 2025-12-28 00:00 UTC, the start of a schedule week.
constexpr int64_t kSunday = 1766880000;

constexpr uint64_t kEmpty = 65535;

// What happens `at` seconds after Sunday 00:00.
struct Step {
    enum Kind { Switch, Slot, Rate, Advance } kind;
    int64_t at;
    uint32_t value = 0;  // the switch, the encoded rate, or the slot's start minute
    uint32_t slot = 0, minutes = 0;
};

Step switchTo(int64_t at, bool on) {
    return {Step::Switch, at, on ? 1u : 0u};
}
Step slotAt(int64_t at, uint32_t slot, uint32_t startMinute, uint32_t minutes) {
    return {Step::Slot, at, startMinute, slot, minutes};
}
Step rateTo(int64_t at, uint32_t rate) {
    return {Step::Rate, at, 270 - 50 * rate};  // as the firmware keeps it
}
// As `vx_sim advance` does: the clock moves and the tasks are settled.
Step advanceTo(int64_t at) {
    return {Step::Advance, at};
}

class TaskSettling : public FirmwareTest {
protected:
    // A RAID-1 of 1 TB drives (members of 1953124992 blocks) rebuilding from
    // 0% since Sunday 00:00 at rate 3 (1171875 blocks a second), with one
    // rebuild window, Sunday 02:00 for an hour, and the schedule `on`.
    void start(bool on) {
        LabJson slots = LabJson::array();
        slots.push_back({{"rebuild_start", 120}, {"rebuild_duration", 60}});
        for (int i = 1; i < 7; ++i) slots.push_back({{"rebuild_start", kEmpty}, {"rebuild_duration", 0}});
        LabJson c = controllerWith(8, 2, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}},
                                           {"status", "rebuilding"}, {"percent", 0}, {"since", kSunday},
                                           {"replacement", 1}}});
        c["settings"] = {{"rebuild_schedule", on ? 1 : 0}, {"schedules", slots}};
        useLab(c, kSunday);
    }

    void setParameter(uint16_t table, uint16_t param, uint16_t size, uint32_t value) {
        std::vector<uint8_t> block = {static_cast<uint8_t>(table), static_cast<uint8_t>(table >> 8 | 0x80),
                                      static_cast<uint8_t>(param), 0, static_cast<uint8_t>(size), 0, 0, 0};
        for (uint16_t i = 0; i < size; ++i) block.push_back(static_cast<uint8_t>(value >> (8 * i)));
        ASSERT_EQ(0, command({0x53, 2, 0, 0, 0, 0, 1, 0}, block).status) << table << "/" << param;
    }

    void take(const Step& step) {
        if (step.kind == Step::Advance) {
            LabStore store(lab->path);
            store.modify([&](LabJson& s) {
                s["clock"] = kSunday + step.at;
                for (LabJson& c : s["controllers"]) lab::settleTasks(c, kSunday + step.at);
                return true;
            });
            return;
        }
        setClock(kSunday + step.at);
        if (step.kind == Step::Switch) setParameter(0x040C, 3, 1, step.value);
        if (step.kind == Step::Rate) setParameter(0x040C, 5, 1, step.value);
        if (step.kind == Step::Slot) setParameter(0x0410 + step.slot, 3, 4, step.value | step.minutes << 16);
    }

    // The unit as it stands `at` seconds after Sunday 00:00.
    LabJson settledAt(int64_t at) {
        LabJson c = controller();
        lab::settleTasks(c, kSunday + at);
        return c;
    }
};

TEST_F(TaskSettling, HistoriesOfChanges) {
    struct Case {
        const char* what;
        bool on;
        std::vector<Step> steps;
        int64_t readAt;
        int percent;
        int64_t finishes;  // seconds after Sunday 00:00
    } cases[] = {
        // 20 minutes outside any window count for nothing; from the switch
        // on, 330 s bring 19% and the whole rebuild takes 1667 s (00:47:47).
        {"waiting, then the schedule switched off", true, {switchTo(1200, false)}, 1530, 19, 2867},
        {"waiting, then a slot opened over the minutes waited", true, {slotAt(1200, 1, 0, 60)}, 1530, 19, 2867},
        {"waiting, then the window moved to 01:00", true, {slotAt(1200, 0, 60, 60)}, 3900, 18, 5267},
        // 600 s in the window (36%), then 330 s more outside it.
        {"running in its window, then switched off", true, {switchTo(7800, false)}, 8130, 55, 8867},
        // 610 s run (36.6%), then held until 02:00: 1057 s are left.
        {"running, then switched on between two percents", false, {switchTo(610, true)}, 7300, 42, 8257},
        {"waiting, then the rate raised to 5", true, {rateTo(1200, 5)}, 7500, 30, 8200},
        // 310 s at rate 3 (18.6%), the rest at rate 5.
        {"running, then the rate raised between two percents", false, {rateTo(310, 5)}, 400, 27, 1124},
        {"the clock moved on in steps", true, {advanceTo(1200), advanceTo(7250), advanceTo(7290)}, 7300, 6, 8867},
    };
    for (const Case& c : cases) {
        start(c.on);
        for (const Step& step : c.steps) take(step);
        LabJson now = settledAt(c.readAt);
        EXPECT_EQ(c.percent, now["units"][0]["percent"]) << c.what;
        LabJson done = settledAt(c.finishes + 86400);
        ASSERT_FALSE(done["units"][0].contains("status")) << c.what;
        const LabJson& last = done["events"].back();
        EXPECT_EQ(static_cast<int>(lab::kEventRebuildDone), last["code"]) << c.what;
        EXPECT_EQ(kSunday + c.finishes, last["time"]) << c.what;
        // A second short of it, the rebuild still runs.
        EXPECT_EQ("rebuilding", settledAt(c.finishes - 1)["units"][0]["status"]) << c.what;
    }
}

// The oldest series pauses a rebuild by command: the part of a percent it
// had done when paused is still there when it resumes. 310 s at rate 3
// (18.6%), held from then until 1000 s, leaves 1357 s to run.
TEST_F(TaskSettling, APausedRebuildKeepsItsPartOfAPercent) {
    LabJson c = controllerWith(3, 2, {{{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}},
                                       {"status", "rebuilding"}, {"percent", 0}, {"since", kSunday},
                                       {"replacement", 1}}});
    c["ports"] = 4;
    useLab(c, kSunday);
    setClock(kSunday + 310);
    ASSERT_EQ(0, oldCommand({0x17, 2, 0, 0, 0, 0, 2}).status);
    setClock(kSunday + 1000);
    ASSERT_EQ(0, oldCommand({0x17, 2, 0, 0, 0, 0, 4}).status);
    EXPECT_EQ("rebuilding", settledAt(2356)["units"][0]["status"]);
    LabJson done = settledAt(2357);
    EXPECT_FALSE(done["units"][0].contains("status"));
    EXPECT_EQ(kSunday + 2357, done["events"].back()["time"]);
}

}  // namespace
