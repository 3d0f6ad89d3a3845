// The metrics text of models as the JSON displays give them: what a
// Prometheus parser cannot tell us about (the exact ratio digits, the
// escapes, which task a percent belongs to).
#include <gtest/gtest.h>

#include "monitor/metrics.h"
#include "model_text.h"

namespace {

// The sample lines of `metric` in `text`.
std::string samplesOf(const std::string& text, const std::string& metric) {
    std::string found;
    size_t at = 0;
    // Searching for a newline before the name skips comment lines and any mention of the name
    // inside other lines. A sample on the very first line of the text would not be found.
    while ((at = text.find("\n" + metric, at)) != std::string::npos) {
        size_t end = text.find('\n', at + 1);
        // The line is kept with its trailing newline, so the found lines concatenate as the
        // expected strings show.
        std::string line = text.substr(at + 1, end - at);
        // The character after the name must open labels or separate the value. This rejects longer
        // metric names that share the prefix.
        if (line[metric.size()] == '{' || line[metric.size()] == ' ') found += line;
        at = end;
    }
    return found;
}

}  // namespace

// The task label follows the conditions, not the status, so the degraded u0 reports rebuild from
// rebuild_percent. A paused verify is still reported as verify. The percent is divided by 100 and
// printed in its shortest form: 5 gives 0.05, 50 gives 0.5, 100 gives 1.
TEST(Metrics, ProgressIsAnExactRatioOfItsTask) {
    std::string text = metricsText(model(R"({"controllers": [{"path": "/c0", "status": "ok", "units": [
        {"path": "/c0/u0", "status": "degraded", "conditions": ["degraded", "rebuilding"], "rebuild_percent": 5},
        {"path": "/c0/u1", "status": "migrating", "conditions": ["migrating"], "progress_percent": 50},
        {"path": "/c0/u2", "status": "verifying", "conditions": ["verifying", "paused"], "progress_percent": 100},
        {"path": "/c0/u3", "status": "initializing", "conditions": ["initializing"], "progress_percent": 37}]}]})"),
                                   0);
    EXPECT_EQ(samplesOf(text, "vx_unit_task_progress_ratio"),
              "vx_unit_task_progress_ratio{controller=\"c0\",unit=\"u0\",task=\"rebuild\"} 0.05\n"
              "vx_unit_task_progress_ratio{controller=\"c0\",unit=\"u1\",task=\"migrate\"} 0.5\n"
              "vx_unit_task_progress_ratio{controller=\"c0\",unit=\"u2\",task=\"verify\"} 1\n"
              "vx_unit_task_progress_ratio{controller=\"c0\",unit=\"u3\",task=\"initialize\"} 0.37\n");
}

// Only backslash, double quote and newline are escaped. The last case is the four characters
// backslash, x, 1, B, so only its backslash is doubled.
TEST(Metrics, LabelValuesEscapedAsTheExpositionFormatSays) {
    struct Case {
        const char* value;
        const char* escaped;
    } cases[] = {
        {"plain", "plain"}, {"a\"b", "a\\\"b"}, {"back\\slash", "back\\\\slash"}, {"two\nlines", "two\\nlines"},
        {"\\x1B", "\\\\x1B"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapedLabelValue(c.value), c.escaped) << c.value;
}

// /c10 answered with an error, so it gets a collector success of 0 and no info series, although it
// has a model. The controller label is the path without its slash.
TEST(Metrics, AFailedControllerIsAZeroAndNothingElse) {
    std::string text = metricsText(model(R"({"controllers": [
        {"path": "/c0", "status": "ok", "model": "M", "serial_number": "S", "firmware_version": "F"},
        {"path": "/c10", "status": "error", "error": {"text": "gone"}, "model": "M2"}]})"),
                                   1767225600);
    EXPECT_EQ(samplesOf(text, "vx_collector_success"),
              "vx_collector_success{controller=\"c0\"} 1\nvx_collector_success{controller=\"c10\"} 0\n");
    EXPECT_EQ(samplesOf(text, "vx_controller_info"),
              "vx_controller_info{controller=\"c0\",model=\"M\",serial=\"S\",firmware=\"F\"} 1\n");
    EXPECT_EQ(samplesOf(text, "vx_last_success_timestamp_seconds"), "vx_last_success_timestamp_seconds 1767225600\n");
    // No controller went silent: the series is there, 0.
    EXPECT_EQ(samplesOf(text, "vx_controllers_silent"), "vx_controllers_silent 0\n");
}
