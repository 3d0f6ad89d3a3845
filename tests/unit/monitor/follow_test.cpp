// The follower's comparison on models as the JSON displays give them:
// which changes are events, and what a controller that cannot be read
// keeps.
#include <gtest/gtest.h>

#include "model_text.h"
#include "monitor/follow.h"

namespace {

// Writes each event as "event object previous>state severity" on a line of its own. An expected ""
// therefore means no event at all.
std::string named(const std::vector<FollowEvent>& events) {
    std::string out;
    for (const FollowEvent& e : events)
        out += e.event + " " + e.object + " " + e.previousState + ">" + e.state + " " + e.severity + "\n";
    return out;
}

// A model of one controller S0 at /c0 with `keys` (JSON members).
Json controller(const std::string& keys, const char* status = "ok") {
    // Members in keys go after the serial number, and an empty keys adds no comma. Every model
    // also carries an enclosure /c0/e0 with status ok, tied to /c0.
    return model(std::string(R"({"controllers": [{"path": "/c0", "status": ")") + status +
                 R"(", "serial_number": "S0")" + (keys.empty() ? "" : ", " + keys) +
                 R"(}], "enclosures": [{"path": "/c0/e0", "status": "ok", "controller": "/c0", "enclosure_status": "ok"}]})");
}

}  // namespace

// A change from failed to weak_battery names no event. Neither does ok to verifying. Adding the
// rebuilding condition fires rebuild_started while the state stays degraded. Port code 0 shows an
// empty previous state, while codes 255 and 2 are named ok and removed.
TEST(Follow, StateChangesAreNamedOnce) {
    struct Case {
        const char* before;
        const char* after;
        const char* events;
    } cases[] = {
        {R"("bbu": {"path": "/c0/bbu", "status": "ok"})", R"("bbu": {"path": "/c0/bbu", "status": "charging"})",
         "bbu_fault /c0/bbu ok>charging warning\n"},
        {R"("bbu": {"path": "/c0/bbu", "status": "failed"})", R"("bbu": {"path": "/c0/bbu", "status": "ok"})",
         "bbu_ok /c0/bbu failed>ok info\n"},
        {R"("bbu": {"path": "/c0/bbu", "status": "charging"})", R"("bbu": {"path": "/c0/bbu", "status": "failed"})",
         "bbu_fault /c0/bbu charging>failed critical\n"},
        {R"("bbu": {"path": "/c0/bbu", "status": "failed"})", R"("bbu": {"path": "/c0/bbu", "status": "weak_battery"})", ""},
        {R"("units": [{"path": "/c0/u0", "status": "ok"}])", R"("units": [{"path": "/c0/u0", "status": "inoperable"}])",
         "unit_inoperable /c0/u0 ok>inoperable critical\n"},
        {R"("units": [{"path": "/c0/u0", "status": "ok"}])", R"("units": [{"path": "/c0/u0", "status": "verifying"}])", ""},
        {R"("units": [{"path": "/c0/u0", "status": "degraded"}])",
         R"("units": [{"path": "/c0/u0", "status": "degraded", "conditions": ["degraded", "rebuilding"]}])",
         "rebuild_started /c0/u0 degraded>degraded info\n"},
        {R"("ports": [{"path": "/c0/p0", "status_code": 255}])", R"("ports": [{"path": "/c0/p0", "status_code": 2}])",
         "drive_removed /c0/p0 ok>removed warning\n"},
        {R"("ports": [{"path": "/c0/p0", "status_code": 0}])", R"("ports": [{"path": "/c0/p0", "status_code": 255}])",
         "drive_inserted /c0/p0 >ok info\n"},
    };
    for (const Case& c : cases) {
        // The first state is built from an empty prior. The second is built from the first, as
        // successive runs would chain them.
        Json before = followState(controller(c.before), Json());
        Json after = followState(controller(c.after), before);
        EXPECT_EQ(named(followEvents(before, after)), c.events) << c.before << " -> " << c.after;
        // Comparing a state with itself must name nothing, so each event in the table is told
        // once.
        EXPECT_EQ(named(followEvents(after, after)), "") << c.after;
    }
}

TEST(Follow, AControllerThatCannotBeReadKeepsWhatWasKnown) {
    Json before = followState(controller(R"("units": [{"path": "/c0/u0", "status": "degraded"}])"), Json());
    // A controller in error with no members is folded into the earlier state instead of replacing
    // it. That is why no event fires here.
    Json unread = followState(controller("", "error"), before);
    EXPECT_EQ(named(followEvents(before, unread)), "");
    Json healed = followState(controller(R"("units": [{"path": "/c0/u0", "status": "ok"}])"), unread);
    // The event's previous state is degraded, which shows that the unit's state survived through
    // the unreadable run.
    EXPECT_EQ(named(followEvents(unread, healed)), "unit_ok /c0/u0 degraded>ok info\n");
}

TEST(Follow, EnclosuresAreKeptWithTheirController) {
    Json before = followState(controller(""), Json());
    // Built by hand, because the controller helper always writes the enclosure as ok.
    Json failing = model(R"({"controllers": [{"path": "/c0", "status": "ok", "serial_number": "S0"}],
        "enclosures": [{"path": "/c0/e0", "status": "ok", "controller": "/c0", "enclosure_status": "fail"}]})");
    EXPECT_EQ(named(followEvents(before, followState(failing, before))), "enclosure_fault /c0/e0 ok>fail critical\n");
}
