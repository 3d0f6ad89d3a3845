// The pieces every logged operation's line is made of.
#pragma once

#include <cstdint>
#include <string>

#include "library/api_queries.h"
#include "library/ids.h"

namespace logged {

inline const char* outcome(int result) {
    return result == 0 ? "Success" : "Failed";
}

inline const char* yesNo(bool flag) {
    return flag ? "yes" : "no";
}

// The numbers of an id as the lines show them.
inline int controllerOf(uint64_t id) {
    return ids::byteOf(id, 1);
}
inline int unitOf(uint64_t id) {
    return ids::byteOf(id, 4);
}
inline int portOf(uint64_t id) {
    return ids::byteOf(id, 2);
}

// Appends one line, formatted as printf does, when the log is on; hands
// back `result` either way.
int line(int result, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A unit type's name: "RAID 5", "SINGLE DISK", ..., "UNKNOWN".
const char* typeName(int type);
// The stripe size in KB of the striped types, else "n/a".
std::string stripeText(int type, int code);
// The drives' port numbers in list order, one blank between them.
std::string driveText(const api_id_list* drives);

}  // namespace logged
