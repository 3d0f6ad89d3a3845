// The check rendering: the collected model judged the way a monitoring
// system expects a plugin to judge it (the monitoring-plugins guidelines).
//
// Exit status and first word: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN.
// CRITICAL: a unit degraded or inoperable, a controller or enclosure that
// cannot be read, a failed drive, a failed BBU, fan or power supply, a
// temperature over its critical limit. WARNING: a rebuild or migration in
// progress, a drive's SMART or ECC warning, a BBU charging or near its end,
// a temperature over its warning limit, a state this tool does not know.
// A verify or an initialization is OK: it is the unit looking after itself.
//
// The output: one status line, "VX CRITICAL - /c0/u0 degraded, /c1/p3
// failed", the problems worst first; after " | " on the same line the
// performance data; then one line per problem with its details.
#pragma once

#include <string>
#include <vector>

#include "console/json.h"
#include "monitor/check_state.h"

class PathFilter;


// "OK", "WARNING", "CRITICAL", "UNKNOWN".
const char* checkStateName(CheckState state);

struct Problem {
    CheckState state;
    std::string summary;  // for the status line: "/c0/u0 degraded"
    std::string detail;   // its own line, after the state: "/c0/u0 RAID-5 DEGRADED"
};

struct CheckResult {
    CheckState state = CheckState::Ok;
    std::vector<Problem> problems;  // worst first, in the model's order within a state
    std::vector<std::string> perfdata;  // "label=value[UOM];warn;crit;min;max" items
    int controllers = 0, units = 0, drives = 0;
};

// Judges `model` (as collectModel makes it), leaving out what `filter`
// excludes.
CheckResult judgeModel(const Json& model, const PathFilter& filter);

// The plugin's whole output, line ends included.
std::string checkOutput(const CheckResult& result);

// The output of a check that could not judge: "VX UNKNOWN - why".
std::string unknownOutput(const std::string& why);
