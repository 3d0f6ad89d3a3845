// The metrics rendering: the collected model as a Prometheus textfile for
// the node exporter's textfile collector (the text exposition format).
//
// Every metric is named vx_..., in base units, with HELP and TYPE once and
// its samples together, without time stamps. A state is one series per
// possible state, 1 for the state the object is in and 0 for the others,
// so that a query needs no knowledge of the tokens. A controller that
// could not be read is vx_collector_success 0, never a missing series.
// docs/monitoring.md lists the metrics and labels; they are part of the
// versioned schema.
#pragma once

#include <cstdint>
#include <string>

#include "console/json.h"

// The textfile of `model` (as collectModel makes it) collected at
// `seconds` since 1970 (UTC).
std::string metricsText(const Json& model, int64_t seconds);

// A label value as the exposition format writes it between its quotes:
// a backslash, a quotation mark and a line feed escaped.
std::string escapedLabelValue(const std::string& value);
