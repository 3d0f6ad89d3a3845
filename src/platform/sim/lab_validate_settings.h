// The checks of the settings a controller, unit or drive keeps: every
// setting the simulated firmware knows has the type and range of the
// parameter that carries it, so that no value a file states can wrap or
// overflow on its way to the wire.
#pragma once

#include <string>

#include "platform/sim/lab_params.h"
#include "platform/sim/lab_store.h"

namespace lab_check {

// Checks `owner.settings` of an object of `scope` (Controller, Unit or
// Port); a controller's `settings.schedules` is left to the slot checks.
// Throws a Problem naming the first value it refuses.
void checkSettings(const LabJson& owner, const std::string& path, lab::Scope scope);

// The event capture fits the controller's memory: its segments (the
// `captured` texts, else `settings.capture_segments`) times the segment size.
void checkCaptureMemory(const LabJson& controller, const std::string& path);

}  // namespace lab_check
