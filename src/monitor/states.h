// The states the displays show, each with how it weighs for the
// administrator: one table per kind of object, which the check judges by
// and the metrics file lists its state series from.
#pragma once

#include <span>
#include <string>

#include "console/json.h"
#include "monitor/check_state.h"

struct StateRow {
    const char* token;  // the JSON output's token ("degraded"), the metrics' state label
    CheckState state;
    const char* words;  // what the check's status line says of it; "" for a state that is fine
};
using StateTable = std::span<const StateRow>;

// A unit's `status`, a BBU's `status` (and the summary's "off" and
// "not_present"), a BBU's voltage and temperature levels, an enclosure's
// own status. Each ends with the row of "unknown": a state the tool does
// not know warns, it cannot vouch for it.
StateTable unitStates();
StateTable bbuStates();
StateTable bbuLevels();
StateTable enclosureStates();
// A drive's own state, from its status byte (a port row's `status` shows
// its unit's state for a drive that is OK): "ok", "smart_failure",
// "ecc_error", "removed", "failed" (every other status but an empty port),
// then "unknown", which no drive has.
StateTable driveStates();

// The row of `token` in `table`, its "unknown" row when it has none.
const StateRow& stateOf(StateTable table, const std::string& token);

// A BBU's state token: its `status`, or for a BBU without a table "off"
// (battery detection off) or "not_present".
std::string bbuStateToken(const Json& bbu);

// A port without a drive (the older table lists them).
constexpr int kDriveNotPresent = 0;
// The drive state of status byte `code` (not kDriveNotPresent).
const StateRow& driveState(int code);
