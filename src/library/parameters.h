// Reading and writing firmware parameters: one get-parameter or
// set-parameter command per value, on either series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "library/controllers.h"
#include "platform/wire_codes.h"

// On an open device. `out` is zeroed over `outSize`, then the parameter's
// `size` bytes are copied into it (as many as fit).
int readParameter(Device& device, bool oldest, uint16_t table, uint16_t param, size_t size, void* out,
                  size_t outSize);
int writeParameter(Device& device, bool oldest, uint16_t table, uint16_t param, size_t size, const void* value);

// A text parameter into a zeroed `out` of `outSize` bytes, always
// terminated; with `trim`, leading and trailing blanks, tabs and line ends
// are removed.
int readParameterText(Device& device, bool oldest, uint16_t table, uint16_t param, size_t size, char* out,
                      size_t outSize, bool trim);

// Runs `work` on the device of the controller named in `id`, for an
// operation offered to `families`: dispatch (API 1, 8, 2), open (API 81),
// work, close. `work` gets the device and the controller's family.
int withController(uint64_t id, unsigned families, const std::function<int(Device&, Family)>& work);

// One parameter of the controller (or the object) named in `id`.
int getParameter(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, void* out,
                 size_t outSize);
int setParameter(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, const void* value);
// A text parameter on its way to a caller: read whole, then made printable
// (device_text.h) into `out`.
int getParameterText(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, char* out,
                     size_t outSize, bool trim);

// The parameter table of the unit `unit` names;
// false with "Invalid unit ID" for an id of another kind.
bool unitTable(uint64_t unit, uint16_t& table);

// A little-endian number parameter of up to 8 bytes.
int getNumber(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, uint64_t& value);

// The same number stored into the caller's type; `out` may be null (the
// read still happens, for its error).
template <typename T>
int getNumberAs(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, T* out) {
    uint64_t value = 0;
    if (getNumber(id, families, table, param, size, value) != 0) return -1;
    if (out) *out = static_cast<T>(value);
    return 0;
}
int setNumber(uint64_t id, unsigned families, uint16_t table, uint16_t param, size_t size, uint64_t value);
