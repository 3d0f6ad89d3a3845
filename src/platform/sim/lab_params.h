// The lab firmware's parameter tables: for every table and parameter it
// knows, the size, where the value lives in the lab's state and whether a
// set-parameter command may change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sim/lab_store.h"

namespace lab {

// The serial number of a controller whose state names none.
inline constexpr const char* kDefaultSerial = "VX00000000";

// What a table's object number names.
enum class Scope : uint8_t { Controller, Port, PortStats, Unit, Phy, Slot };

// Where a parameter is: the controller's state, the object the table names
// (drive, unit, phy or schedule slot; null when the lab has none) and its
// number.
struct ParamContext {
    const LabJson& controller;
    const LabJson* object;
    int number;
    int64_t now = 0;  // the lab's clock, seconds since 1970
};

struct ParamContextMut {
    LabJson& controller;
    LabJson* object;
    int number;
    int64_t now = 0;  // the lab's clock, seconds since 1970
};

struct Param {
    uint16_t table;       // as on the wire (bit 15 set), object number removed
    uint16_t param;
    uint16_t size;        // bytes; 0 for a variable size
    Scope scope;
    const char* field;    // the value's field in the object; "settings.x" for a setting
    uint64_t fallback;    // the value when the state does not hold one
    bool writable;
    bool text;            // a text, zero padded, instead of a little-endian number
    bool needsObject;     // fails when the table's object (drive, unit) is absent
    // Computed values, when the value follows from other facts.
    void (*read)(const ParamContext&, uint8_t* out, size_t size) = nullptr;
    // Values that change other facts when set.
    void (*write)(ParamContextMut&, const uint8_t* value, size_t size) = nullptr;
};

// The parameter addressed by a wire table id and parameter id, with the
// object number taken out of the table id; null when the firmware has no
// such table (`tableKnown` false) or no such parameter in it.
const Param* findParam(uint16_t wireId, uint16_t param, int& objectNumber, bool& tableKnown);

// The parameter's size on the series asked (0: any size).
size_t paramSize(const Param& param, bool oldest);

// Reads `param` into `out` (`size` bytes, zero filled first).
void readParam(const Param& param, const ParamContext& at, uint8_t* out, size_t size);
// Stores `value` as the new value of `param`.
void writeParam(const Param& param, ParamContextMut& at, const uint8_t* value, size_t size);

// The parameter that keeps `field` ("memory", "settings.x") of an object of
// `scope`, with its size and default; null when no parameter keeps it.
const Param* paramOfField(Scope scope, const std::string& field);

}  // namespace lab
