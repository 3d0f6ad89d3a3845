// The lab's controllers, drives and units read out of its state, with defaults.
#include "platform/sim/lab_model.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace lab {

namespace {

// Per-family defaults. Each accessor below reads the controller's own field first and falls back
// to these.
struct FamilyFacts {
    int family;
    int kind;
    uint32_t architecture;
    uint32_t bus;
    int ports;
};

// Family 7 differs from 6 only by its host bus (bits 0x300 set).
const FamilyFacts kFamilies[] = {
    {3, 1, 0, 0x0021, 4},
    {4, 2, 4, 0x0041, 8},
    {6, 3, 6, 0x0081, 12},
    {7, 4, 7, 0x2181, 12},
    {8, 5, 8, 0x2100, 16},
};

const FamilyFacts& factsOf(const LabJson& controller) {
    // An absent family reads as 8. A family not in the table, such as 5, falls to kFamilies[4], so
    // family() only returns one of the table's families.
    int f = static_cast<int>(number(controller, "family", 8));
    for (const auto& facts : kFamilies)
        if (facts.family == f) return facts;
    return kFamilies[4];
}

struct StatusName {
    const char* name;
    int byte;
};

// Name-to-byte pairs looked up by driveStatusByte.
const StatusName kDriveStatuses[] = {
    {"ok", 255},           {"offline-jbod", 1},    {"drive-removed", 2},  {"unconv-dcb", 217},
    {"unsupp-dcb", 219},   {"dcb-data-check", 221}, {"orphan", 223},      {"cfg-op-fail", 232},
    {"read-failure", 236}, {"read-timeout", 238},  {"device-error", 241}, {"smart-failure", 245},
    {"ecc-error", 249},    {"not-supported", 254},
};

// Statuses that warn about a drive that keeps working.
const char* const kWarningStatuses[] = {"smart-failure", "ecc-error"};

template <typename J>
J* findIn(J& controller, const char* list, const char* key, int value) {
    // It is a template so const and non-const callers share one search. A missing or non-array
    // list gives null. The first matching item wins, so a duplicate number resolves to the earlier
    // entry.
    auto it = controller.find(list);
    if (it == controller.end() || !it->is_array()) return nullptr;
    for (auto& item : *it)
        if (item.is_object() && number(item, key, UINT64_MAX) == static_cast<uint64_t>(value)) return &item;
    return nullptr;
}

}  // namespace

int family(const LabJson& controller) {
    return factsOf(controller).family;
}

int deviceKind(const LabJson& controller) {
    return static_cast<int>(number(controller, "kind", factsOf(controller).kind));
}

uint32_t architecture(const LabJson& controller) {
    return static_cast<uint32_t>(number(controller, "architecture", factsOf(controller).architecture));
}

uint32_t hostBus(const LabJson& controller) {
    return static_cast<uint32_t>(number(controller, "bus", factsOf(controller).bus));
}

int portCount(const LabJson& controller) {
    return static_cast<int>(number(controller, "ports", factsOf(controller).ports));
}

int phyCount(const LabJson& controller) {
    int f = family(controller);
    // Family 8 gives 8 whatever its ports; family 7 with 12 ports gives 12; families 3, 4 and 6
    // give 0.
    return f == 8 ? 8 : f == 7 ? portCount(controller) : 0;
}

bool present(const LabJson& drive) {
    // An absent "removed" or a false one (read as 0) means present; true reads as 1.
    return number(drive, "removed", 0) == 0;
}

const LabJson* driveAt(const LabJson& controller, int port) {
    const LabJson* drive = findIn(controller, "drives", "port", port);
    // It hides drives marked removed; driveEntryAt below returns them as well.
    return drive && present(*drive) ? drive : nullptr;
}

LabJson* driveAt(LabJson& controller, int port) {
    LabJson* drive = findIn(controller, "drives", "port", port);
    return drive && present(*drive) ? drive : nullptr;
}

LabJson* driveEntryAt(LabJson& controller, int port) {
    return findIn(controller, "drives", "port", port);
}

int freeUnitNumber(const LabJson& controller) {
    // The scan is linear, so the lowest free number wins. A family 3 controller holding units
    // 0..15 gets -1.
    int limit = family(controller) == 3 ? 16 : 32;
    for (int n = 0; n < limit; ++n)
        if (!unitNumbered(controller, n)) return n;
    return -1;
}

const LabJson* unitNumbered(const LabJson& controller, int n) {
    return findIn(controller, "units", "number", n);
}

LabJson* unitNumbered(LabJson& controller, int n) {
    return findIn(controller, "units", "number", n);
}

const LabJson* unitOfPort(const LabJson& controller, int port) {
    auto it = controller.find("units");
    if (it == controller.end() || !it->is_array()) return nullptr;
    for (const auto& unit : *it) {
        auto members = unit.find("drives");
        if (members == unit.end() || !members->is_array()) continue;
        for (const auto& m : *members)
            if (m.is_number_integer() && m.get<int>() == port) return &unit;
    }
    return nullptr;
}

int64_t now(const LabJson& state) {
    auto it = state.find("clock");
    // A numeric "clock" pins the lab's time, so time-based results such as a battery test's end
    // repeat from run to run.
    if (it != state.end() && it->is_number()) return it->get<int64_t>();
    // The controller's clock ends where its time stamps do.
    return std::min<int64_t>(std::time(nullptr), kMaxClock);
}

int driveStatusByte(const std::string& name) {
    for (const auto& s : kDriveStatuses)
        if (name == s.name) return s.byte;
    // An unknown name reads as 255, the same as "ok".
    return 255;
}

bool driveWorks(const LabJson& drive) {
    // A drive without a status reads as "ok" and so works.
    std::string status = text(drive, "status", "ok");
    if (status == "ok") return true;
    for (const char* warning : kWarningStatuses)
        if (status == warning) return true;
    return false;
}

uint64_t number(const LabJson& object, const char* field, uint64_t fallback) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    if (it->is_number_unsigned()) return it->get<uint64_t>();
    // A negative integer wraps through the cast, so -1 comes back as UINT64_MAX.
    if (it->is_number_integer()) return static_cast<uint64_t>(it->get<int64_t>());
    // Booleans read as 1 or 0. Strings and other types give the fallback, as an absent field does.
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return fallback;
}

std::string text(const LabJson& object, const char* field, const std::string& fallback) {
    auto it = object.find(field);
    // A value that is not a string counts as absent.
    if (it == object.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

}  // namespace lab
