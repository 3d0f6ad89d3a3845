// The snapshot: what a metrics run (as root) collected, kept in a file for
// a check run by a user who cannot read the controllers, such as a
// monitoring agent (`vx_cli --check --snapshot FILE --max-age SECONDS`).
//
// One JSON object: "snapshot_version" (1), "time" (RFC 3339, UTC) and
// "time_seconds" (since 1970) of the pass, then the model's keys
// (controllers, enclosures, errors) as collectModel made them.
#pragma once

#include <cstdint>
#include <string>

#include "console/json.h"

inline constexpr int kSnapshotVersion = 1;

// The snapshot of `model` collected at `seconds`.
std::string snapshotText(const Json& model, int64_t seconds);

struct Snapshot {
    int64_t seconds = 0;  // when its pass was made
    Json model;
};

// Reads a snapshot's text; false, with why in `why`, when it is not a
// whole snapshot of this version.
bool readSnapshot(const std::string& text, Snapshot& snapshot, std::string& why);
