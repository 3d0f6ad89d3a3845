// Faults by request: rules in the lab's `faults` that make particular
// device requests fail. A rule names its requests in the words of the
// request trace (sim_trace.h): "c1 0x108 op 0x53 set 0x8407/9" takes the
// set of parameter 9 of table 0x8407 on controller 1. It answers a request
// it takes with a firmware error code (a driver request: the driver's
// return code), or makes the device call itself fail with an error of the
// operating system; once, N times, after K matching requests, or always.
// The count of matching requests lives in the rule, so a fault that fires
// once fires once, whichever program sends the request.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab {

// How a request is answered because of a rule: `taken` when a rule counted
// it, `kind` None when that rule still lets it through.
struct FaultAnswer {
    enum Kind { None, Error, OsError } kind = None;
    uint32_t code = 0;
    bool taken = false;
};

// Whether the request words of `rule` match the trace line `line`: word by
// word from the front, "*" matching any word, a table ("0x8407") any of
// its parameters ("0x8407/9"), hexadecimal digits in either case.
bool faultMatches(const LabJson& rule, const std::string& line);

// Whether a rule of `state` that is not spent matches `line`: a look
// without the lab's lock, before taking it.
bool faultPending(const LabJson& state, const std::string& line);

// Counts the request `line` in the first rule of `state` that is not spent
// and matches it, and answers as that rule says once its `after` matches
// have passed. The caller holds the lab's lock and writes the state back
// when the answer is `taken`.
FaultAnswer takeFault(LabJson& state, const std::string& line);

// A rule in words, as vx_sim lists it: "c1 0x108 op 0x53 set 0x8407/9 ->
// error 0x0103, after 2, once; matched 0".
std::string faultText(const LabJson& rule);

// Throws lab_check::Problem for the first field of `faults` that breaks
// the format.
void checkFaults(const LabJson& state);

}  // namespace lab
