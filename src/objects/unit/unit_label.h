// What a unit's name may hold, and how a stored name is shown.
#pragma once

#include <string>

// The longest name the firmware stores, in bytes.
inline constexpr size_t kMaxUnitLabel = 20;

// Throws the shell's error for a name the tool does not set: longer than
// 20 bytes (101), or holding a byte that is not valid UTF-8 or a control
// character, C0, DEL or C1 (169). Nothing else is refused.
void checkUnitLabel(const std::string& label);

// A stored name made safe for a terminal: every control character and
// every byte that is not valid UTF-8 written as \xHH, a backslash as \\.
std::string printableUnitLabel(const std::string& label);
