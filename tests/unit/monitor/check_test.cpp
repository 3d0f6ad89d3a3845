// Judging models as the JSON displays give them: which state each fact
// weighs, what the plugin prints, and what it leaves alone.
#include <gtest/gtest.h>

#include "monitor/check.h"
#include "monitor/collector.h"
#include "model_text.h"

namespace {

// Runs the whole path a check takes: the JSON text is parsed into a model (a parse failure fails
// the test there), judged with the filter, and rendered as the plugin's text. The default filter
// excludes nothing.
std::string judged(const std::string& text, const PathFilter& filter = PathFilter()) {
    return checkOutput(judgeModel(model(text), filter));
}

}  // namespace

// The verifying unit still counts as OK. The not_present port p1 is not counted, so drives=1.
// Perfdata labels drop the leading slash and turn the rest of each slash into an underscore, so
// /c0/u0 becomes c0_u0. The size carries B, and the task percent carries the 0;100 bounds.
TEST(Check, OneLineCountsAHealthyHost) {
    EXPECT_EQ(judged(R"({"controllers": [{"path": "/c0", "index": 0, "status": "ok",
        "units": [{"path": "/c0/u0", "status": "verifying", "type_text": "RAID-1", "status_text": "VERIFYING",
                   "progress_percent": 12, "size_bytes": 1000}],
        "ports": [{"path": "/c0/p0", "status": "verifying", "status_code": 255, "unit": "/c0/u0"},
                  {"path": "/c0/p1", "status": "not_present", "status_code": 0, "unit": null}],
        "bbu": null}], "enclosures": [], "errors": []})"),
              "VX OK - 1 controller, 1 unit, 1 drive | controllers=1;;;0 units=1;;;0 drives=1;;;0 "
              "c0_u0_size=1000B;;;0 c0_u0_task=12%;;;0;100\n");
}

// Status code 255 on p0 raises nothing, though its row says degraded. Code 2 on p1, a member of
// /c0/u0, is critical in its own right. The summary names each problem after the state, and each
// problem then gets its own detail line. The rebuild_percent becomes a rebuild series instead of a
// task series.
TEST(Check, ADriveOfADegradedUnitIsNoProblemOfItsOwn) {
    // The port row of an OK member shows its unit's status; only the
    // drive's own status byte tells of the drive.
    EXPECT_EQ(judged(R"({"controllers": [{"path": "/c0", "status": "ok",
        "units": [{"path": "/c0/u0", "status": "degraded", "type_text": "RAID-10", "status_text": "DEGRADED-RBLD",
                   "rebuild_percent": 37, "size_bytes": 2048}],
        "ports": [{"path": "/c0/p0", "status": "degraded", "status_code": 255, "status_text": "DEGRADED", "unit": "/c0/u0"},
                  {"path": "/c0/p1", "status": "drive_removed", "status_code": 2, "status_text": "DRIVE-REMOVED",
                   "unit": "/c0/u0"}]}]})"),
              "VX CRITICAL - /c0/u0 degraded, /c0/p1 removed | controllers=1;;;0 units=1;;;0 drives=2;;;0 "
              "c0_u0_size=2048B;;;0 c0_u0_rebuild=37%;;;0;100\n"
              "CRITICAL: /c0/u0 degraded: RAID-10 DEGRADED-RBLD, rebuild 37%\n"
              "CRITICAL: /c0/p1 removed: DRIVE-REMOVED, member of /c0/u0\n");
}

// A port whose code is 241 is critical when it belongs to a unit and only a warning when unit is
// null. A BBU that is neither online nor present, or is not_present, is no problem at all.
TEST(Check, EachStateWeighsAsTheTablesSay) {
    struct Case {
        // The text is pasted into the controller object after its status member, so it must be a
        // complete JSON member with no trailing comma.
        const char* object;  // one controller key and its value
        CheckState state;
    } cases[] = {
        {R"("units": [{"path": "/c0/u0", "status": "ok"}])", CheckState::Ok},
        {R"("units": [{"path": "/c0/u0", "status": "initializing"}])", CheckState::Ok},
        {R"("units": [{"path": "/c0/u0", "status": "migrating"}])", CheckState::Warning},
        {R"("units": [{"path": "/c0/u0", "status": "rebuilding"}])", CheckState::Warning},
        {R"("units": [{"path": "/c0/u0", "status": "recovery"}])", CheckState::Warning},
        {R"("units": [{"path": "/c0/u0", "status": "inoperable"}])", CheckState::Critical},
        {R"("units": [{"path": "/c0/u0", "status": "unknown"}])", CheckState::Warning},
        {R"("ports": [{"path": "/c0/p0", "status_code": 245, "unit": "/c0/u0"}])", CheckState::Warning},
        {R"("ports": [{"path": "/c0/p0", "status_code": 241, "unit": "/c0/u0"}])", CheckState::Critical},
        {R"("ports": [{"path": "/c0/p0", "status_code": 241, "unit": null}])", CheckState::Warning},
        {R"("ports": [{"path": "/c0/p0", "status_code": 0, "unit": null}])", CheckState::Ok},
        {R"("bbu": {"path": "/c0/bbu", "status": "testing", "voltage_status": "ok"})", CheckState::Ok},
        {R"("bbu": {"path": "/c0/bbu", "status": "ok", "voltage_status": "high"})", CheckState::Warning},
        {R"("bbu": {"path": "/c0/bbu", "status": "ok", "temperature_status": "too_low"})", CheckState::Critical},
        {R"("bbu": {"path": "/c0/bbu", "status": "failed"})", CheckState::Critical},
        {R"("bbu": {"path": "/c0/bbu", "online": false, "present": false})", CheckState::Ok},
        {R"("bbu": {"path": "/c0/bbu", "status": "not_present", "status_code": null})", CheckState::Ok},
    };
    // Each case is judged on its own one-controller model. Streaming c.object names the failing
    // case in the report.
    for (const Case& c : cases) {
        std::string text = std::string(R"({"controllers": [{"path": "/c0", "status": "ok", )") + c.object + "}]}";
        EXPECT_EQ(judgeModel(model(text), PathFilter()).state, c.state) << c.object;
    }
}

// The expected text lists critical problems before warnings, whatever their order in the document.
// The newlines in /c1's error become single spaces, and the trailing one is dropped. The second
// error of /c2, "again", adds no line of its own. The failed /c1 still counts among controllers=3.
TEST(Check, WorstFirstAndAnErrorToldOnce) {
    // The failed controller's error is also among the document's errors;
    // it is one problem. An error on a controller that answered otherwise
    // warns.
    EXPECT_EQ(judged(R"({"controllers": [
        {"path": "/c0", "status": "ok", "bbu": {"path": "/c0/bbu", "status": "charging", "status_text": "Charging"}},
        {"path": "/c1", "status": "error", "error": {"text": "Error: line one\nline two\n"}},
        {"path": "/c2", "status": "ok"}],
      "errors": [{"object": "/c1", "text": "Error: line one\nline two\n"},
                 {"object": "/c2", "text": "(0x03:0x8007): lost"}, {"object": "/c2", "text": "again"}]})"),
              "VX CRITICAL - /c1 cannot be read, /c0/bbu charging, /c2 read failed | controllers=3;;;0 units=0;;;0 "
              "drives=0;;;0\n"
              "CRITICAL: /c1 cannot be read: Error: line one line two\n"
              "WARNING: /c0/bbu charging: Status Charging\n"
              "WARNING: /c2 read failed: (0x03:0x8007): lost\n");
}

// The error of /c1 in the document's errors list is excluded along with /c1. The enclosure's fail
// status is also left unjudged because its path is listed.
TEST(Check, ExcludedObjectsAreNeitherJudgedNorCounted) {
    std::string text = R"({"controllers": [
        {"path": "/c0", "status": "ok", "units": [{"path": "/c0/u0", "status": "degraded", "size_bytes": 1}],
         "ports": [{"path": "/c0/p0", "status_code": 241, "unit": "/c0/u0"}]},
        {"path": "/c1", "status": "error", "error": {"text": "gone"}}],
      "enclosures": [{"path": "/c0/e0", "status": "ok", "enclosure_status": "fail"}],
      "errors": [{"object": "/c1", "text": "gone"}]})";
    // Only /c0 remains counted. Its unit and port are excluded, so it adds no units, no drives and
    // no size or task series.
    EXPECT_EQ(judged(text, PathFilter({"/c0/u0", "/c0/p0", "/c1", "/c0/e0"})),
              "VX OK - 1 controller, 0 units, 0 drives | controllers=1;;;0 units=0;;;0 drives=0;;;0\n");
}

// A unit with both a rebuild and a progress percent yields six series: the three counts, the size,
// rebuild and task.
TEST(Check, PerformanceLabelsHoldNoCharacterTheGuidelinesForbid) {
    CheckResult result = judgeModel(model(R"({"controllers": [{"path": "/c7", "status": "ok",
        "units": [{"path": "/c7/u31", "status": "rebuilding", "rebuild_percent": 5, "progress_percent": 9,
                   "size_bytes": 10}]}]})"),
                                    PathFilter());
    ASSERT_EQ(result.perfdata.size(), 6u);
    for (const std::string& item : result.perfdata) {
        // The label is everything before the first '='.
        std::string label = item.substr(0, item.find('='));
        EXPECT_EQ(label.find_first_of(" '=|"), std::string::npos) << item;
        // Percent series carry warn;crit;min;max, four semicolons. The others stop after min,
        // three semicolons.
        EXPECT_EQ(std::count(item.begin(), item.end(), ';'), item.find('%') != std::string::npos ? 4 : 3) << item;
    }
}

// The silent count is not subject to the filter. It makes the result critical even though the only
// answering controller is excluded, which leaves controllers=0.
TEST(Check, ControllersThatDoNotAnswerAtAllAreCritical) {
    EXPECT_EQ(judged(R"({"controllers": [{"path": "/c0", "status": "ok"}], "silent_controllers": 2})", PathFilter({"/c0"})),
              "VX CRITICAL - 2 controllers do not answer | controllers=0;;;0 units=0;;;0 drives=0;;;0\n"
              "CRITICAL: 2 controllers do not answer: listed by the driver, no answer to the serial number read\n");
}

TEST(Check, UnknownOutputIsOneLine) {
    // Newlines are flattened to spaces and the trailing newline is dropped, as in the critical
    // detail lines.
    EXPECT_EQ(unknownOutput("Error: first\nsecond\n"), "VX UNKNOWN - Error: first second\n");
}
