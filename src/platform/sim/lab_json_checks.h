// The checks of single JSON values that the lab format's rules are made
// of: each names the JSON path of a value it refuses.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab_check {

// Thrown inside the checks to stop at the first problem.
struct Problem {
    std::string text;
};

// Every check reports through here, so a message reads "path: what". The throw ends validation at
// the first problem.
[[noreturn]] inline void fail(const std::string& path, const std::string& what) {
    throw Problem{path + ": " + what};
}

template <size_t N>
inline std::string oneOf(const char* const (&names)[N]) {
    std::string text = "must be one of ";
    // The separator goes only before the second and later names. {"none", "checksum-once",
    // "checksum"} gives "must be one of none, checksum-once, checksum".
    for (size_t i = 0; i < N; ++i) text += (i ? ", " : "") + std::string(names[i]);
    return text;
}

template <size_t N>
inline bool contains(const char* const (&names)[N], const std::string& word) {
    for (const char* name : names)
        if (word == name) return true;
    return false;
}

inline const LabJson* find(const LabJson& object, const char* key) {
    auto it = object.find(key);
    // Null stands for a key the object leaves out, which the optional checks let pass.
    return it == object.end() ? nullptr : &*it;
}

inline std::string at(const std::string& path, const char* key) {
    // An empty path is the top level, so the key stands alone. Path "ctrl" and key "ports" give
    // "ctrl.ports".
    return path.empty() ? key : path + "." + key;
}

inline std::string at(const std::string& path, size_t index) {
    // Path "drives" and index 2 give "drives[2]".
    return path + "[" + std::to_string(index) + "]";
}

// The value as a signed number; values past int64 are no integer the
// format takes (every range it has ends at or below the int64 maximum).
inline bool integer(const LabJson& value, int64_t& out) {
    // Unsigned values are tested first so that one above the int64 maximum is refused rather than
    // cast. Floats, strings and other types fail is_number_integer and are refused too.
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!value.is_number_integer()) return false;
    out = value.get<int64_t>();
    return true;
}

inline int64_t inRange(const LabJson& value, const std::string& path, int64_t low, int64_t high) {
    int64_t n = 0;
    // Both bounds are inclusive, and the message names them.
    if (!integer(value, n) || n < low || n > high)
        fail(path, "must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

inline void optionalRange(const LabJson& object, const std::string& path, const char* key, int64_t low,
                          int64_t high) {
    // An absent key passes; only a present value is held to the range.
    if (const LabJson* value = find(object, key)) inRange(*value, at(path, key), low, high);
}

inline void optionalText(const LabJson& object, const std::string& path, const char* key) {
    const LabJson* value = find(object, key);
    if (value && !value->is_string()) fail(at(path, key), "must be a string");
}

inline void optionalFlag(const LabJson& object, const std::string& path, const char* key) {
    const LabJson* value = find(object, key);
    if (value && !value->is_boolean()) fail(at(path, key), "must be true or false");
}

template <size_t N>
inline void optionalName(const LabJson& object, const std::string& path, const char* key,
                         const char* const (&names)[N]) {
    const LabJson* value = find(object, key);
    // A present value must be a string equal to one of the names, compared exactly.
    if (value && !(value->is_string() && contains(names, value->get<std::string>())))
        fail(at(path, key), oneOf(names));
}

inline const LabJson& object(const LabJson& value, const std::string& path) {
    if (!value.is_object()) fail(path, "must be an object");
    // The same value comes back, so a caller can check and use it in one expression.
    return value;
}

inline const LabJson* optionalArray(const LabJson& parent, const std::string& path, const char* key) {
    const LabJson* value = find(parent, key);
    if (value && !value->is_array()) fail(at(path, key), "must be an array");
    // Null when absent, so the caller can skip its loop; a present non-array throws.
    return value;
}

}  // namespace lab_check
