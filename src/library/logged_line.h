// The pieces every logged operation's line is made of.
#pragma once

#include <cstdint>

namespace logged {

inline const char* outcome(int result) {
    return result == 0 ? "Success" : "Failed";
}

inline const char* yesNo(bool flag) {
    return flag ? "yes" : "no";
}

// Appends one line, formatted as printf does, when the log is on; hands
// back `result` either way.
int line(int result, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace logged
