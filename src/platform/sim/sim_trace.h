// The lab's request trace: with VX_SIM_TRACE naming a file, one line per
// device-control call is appended to it, saying what was asked. A line is
// made from the request's bytes alone, so two identical requests give two
// identical lines: the trace shows what a command costs on hardware and
// which requests it repeats.
#pragma once

#include <string>

#include "platform/bytes.h"

// The trace line of a request sent to lab controller `controller` (-1: a
// handle the lab did not open), without the line end.
std::string traceLine(int controller, uint32_t controlCode, ByteView request);

// Appends the request's line to the file named by VX_SIM_TRACE, when set.
// Each line is one append of its own, so several processes may share a
// trace; a file that cannot be opened is skipped.
void traceRequest(int controller, uint32_t controlCode, ByteView request);
