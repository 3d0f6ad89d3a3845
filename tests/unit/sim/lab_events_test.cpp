// The lab's event queue as the firmware keeps it: sequence ids that rise
// with every event, also when the 32-bit counter runs out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/lab_events.h"
#include "platform/sim/lab_model.h"

namespace {

std::vector<uint64_t> idsOf(const LabJson& controller) {
    std::vector<uint64_t> ids;
    for (const LabJson& event : controller["events"]) ids.push_back(lab::number(event, "id", 0));
    return ids;
}

TEST(LabEvents, IdsRiseByOne) {
    LabJson controller = {{"family", 8}};
    for (int i = 0; i < 3; ++i) lab::queueEvent(controller, 100, lab::kEventDegraded, lab::unitParam(0));
    EXPECT_EQ((std::vector<uint64_t>{1, 2, 3}), idsOf(controller));
}

// After id 4294967295 the counter starts again: the queue is numbered afresh
// from 1, so that every id stays one a record can carry and the queue stays
// in order for the walks before and after an id.
TEST(LabEvents, IdsPastThirtyTwoBitsNumberTheQueueAfresh) {
    LabJson controller = {{"family", 8},
                          {"events", {{{"id", 4294967294u}, {"time", 1}, {"code", 2}},
                                      {{"id", 4294967295u}, {"time", 2}, {"code", 5}}}}};
    lab::queueEvent(controller, 3, lab::kEventRebuildStarted, lab::unitParam(0));
    EXPECT_EQ((std::vector<uint64_t>{1, 2, 3}), idsOf(controller));
    EXPECT_EQ(2u, lab::number(controller["events"][0], "code", 0));
    EXPECT_EQ(lab::kEventRebuildStarted, lab::number(controller["events"][2], "code", 0));
    EXPECT_EQ("", validateLab({{"controllers", {controller}}}));
}

// The walks find their neighbours by id, also across gaps an earlier
// overflow of the queue or a hand-made lab leaves.
TEST(LabEvents, WalksBeforeAndAfterAnId) {
    LabJson controller = {{"family", 8},
                          {"events", {{{"id", 2}, {"time", 1}, {"code", 2}},
                                      {{"id", 5}, {"time", 2}, {"code", 5}},
                                      {{"id", 9}, {"time", 3}, {"code", 7}}}}};
    struct Case {
        lab::EventWalk walk;
        uint32_t sequence;
        uint64_t found;  // 0: none
    } cases[] = {
        {lab::EventWalk::Before, 0, 0}, {lab::EventWalk::Before, 2, 0},  {lab::EventWalk::Before, 3, 2},
        {lab::EventWalk::Before, 5, 2}, {lab::EventWalk::Before, 6, 5},  {lab::EventWalk::Before, 9, 5},
        {lab::EventWalk::Before, 4294967295u, 9},
        {lab::EventWalk::After, 0, 2},  {lab::EventWalk::After, 2, 5},   {lab::EventWalk::After, 4, 5},
        {lab::EventWalk::After, 5, 9},  {lab::EventWalk::After, 9, 0},   {lab::EventWalk::After, 4294967295u, 0},
        {lab::EventWalk::First, 7, 2},  {lab::EventWalk::Last, 0, 9},
    };
    for (const Case& c : cases) {
        const LabJson* event = lab::findEvent(controller, c.walk, c.sequence);
        EXPECT_EQ(c.found, event ? lab::number(*event, "id", 0) : 0)
            << static_cast<int>(c.walk) << " " << c.sequence;
    }
    EXPECT_EQ(nullptr, lab::findEvent({{"family", 8}}, lab::EventWalk::Last, 0));
}

}  // namespace
