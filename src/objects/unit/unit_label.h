// What a unit's name may hold. A stored name comes from the library already
// printable, as every text the controller reports.
#pragma once

#include <string>

// The longest name the firmware stores, in bytes.
inline constexpr size_t kMaxUnitLabel = 20;

// Throws the shell's error for a name the tool does not set: longer than
// 20 bytes (101), or holding a byte that is not valid UTF-8 or a control
// character, C0, DEL or C1 (169). Nothing else is refused.
void checkUnitLabel(const std::string& label);
