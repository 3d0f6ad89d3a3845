// The checks of a controller's enclosures in the lab format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sim/lab_json_checks.h"

// Throws lab_check::Problem for the first enclosure field that breaks the format.
void checkEnclosures(const LabJson& controller, const std::string& path, int64_t family, int64_t ports);
