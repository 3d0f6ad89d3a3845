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

}  // namespace
