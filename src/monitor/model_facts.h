// Reading facts from the collected model, whose keys docs/json.md
// describes: a key may be missing or null where a display had nothing to
// show, so every reader asks before it takes.
#pragma once

#include <string>

#include "console/json.h"

// The string at `key`; "" when there is none.
const std::string& textAt(const Json& object, const char* key);
// Whether `key` holds a number.
bool hasNumberAt(const Json& object, const char* key);
// The number at `key` (which hasNumberAt said holds one) in decimal.
std::string numberAt(const Json& object, const char* key);
