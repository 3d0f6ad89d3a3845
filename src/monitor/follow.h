// The follower's comparison: the state of every unit, drive, BBU and
// enclosure of a pass against the state the last pass left, as events.
//
// The state is kept per controller serial number, so that a controller that
// moves to another number keeps its history and one whose serial changed
// is new. A controller that cannot be read in a pass keeps its remembered
// state: nothing is told of it until it answers again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/json.h"

struct FollowEvent {
    std::string event;     // "unit_degraded", "drive_failed", "controller_new", ...
    std::string severity;  // "critical", "warning", "info"
    std::string object;    // "/c0/u1"
    std::string controller;  // "/c0"
    std::string serial;      // the controller's serial number
    std::string previousState;  // "" when the object was not known
    std::string state;          // "" when the object is gone
};

// The remembered state of `model`'s objects: {"controllers": {SERIAL:
// {"path": "/c0", "objects": {PATH: STATE}, "rebuilding": [PATH...]}}}.
// Controllers that could not be read keep their entry from `previous`.
Json followState(const Json& model, const Json& previous);

// The events between two states (`previous` null: the first pass, which
// tells only of the controllers it finds).
std::vector<FollowEvent> followEvents(const Json& previous, const Json& current);

// One event as the JSON line the follower prints, stamped `time` (RFC 3339).
std::string eventLine(const FollowEvent& event, const std::string& time);
