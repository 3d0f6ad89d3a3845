// The state tables.
#include "monitor/states.h"

namespace {

// The shared last row of every table: stateOf falls back to table.back(), so each table must end
// with it, and a token the tool does not know warns rather than passing as OK.
constexpr StateRow kUnknown = {"unknown", CheckState::Warning, "in an unknown state"};

// Verifying and initializing are normal work and weigh as OK with no words; migrating, rebuilding
// and recovery only warn, while degraded and inoperable are critical.
const StateRow kUnitStates[] = {
    {"ok", CheckState::Ok, ""},
    {"verifying", CheckState::Ok, ""},
    {"initializing", CheckState::Ok, ""},
    {"migrating", CheckState::Warning, "migrating"},
    {"rebuilding", CheckState::Warning, "rebuilding"},
    {"recovery", CheckState::Warning, "in recovery"},
    {"degraded", CheckState::Critical, "degraded"},
    {"inoperable", CheckState::Critical, "inoperable"},
    kUnknown,
};

// A BBU that is absent, switched off or not fitted weighs as OK, while a fitted one without its
// battery only warns.
const StateRow kBbuStates[] = {
    {"ok", CheckState::Ok, ""},
    {"none", CheckState::Ok, ""},
    {"testing", CheckState::Ok, ""},
    {"off", CheckState::Ok, ""},
    {"not_present", CheckState::Ok, ""},
    {"charging", CheckState::Warning, "charging"},
    {"weak_battery", CheckState::Warning, "weak battery"},
    {"no_battery", CheckState::Warning, "without its battery"},
    {"fault", CheckState::Critical, "fault"},
    {"error", CheckState::Critical, "error"},
    {"failed", CheckState::Critical, "failed"},
    kUnknown,
};

// The words follow "voltage" or "temperature".
const StateRow kBbuLevels[] = {
    {"ok", CheckState::Ok, ""},
    {"low", CheckState::Warning, "low"},
    {"high", CheckState::Warning, "high"},
    {"too_low", CheckState::Critical, "too low"},
    {"too_high", CheckState::Critical, "too high"},
    kUnknown,
};

const StateRow kEnclosureStates[] = {
    {"ok", CheckState::Ok, ""},
    {"not_installed", CheckState::Ok, ""},
    {"warning", CheckState::Warning, "warning"},
    {"alarm_activated", CheckState::Warning, "alarm activated"},
    {"fail", CheckState::Critical, "failed"},
    {"alarm_fail", CheckState::Critical, "alarm failed"},
    kUnknown,
};

// A drive that left its unit's service is critical; the check lowers it to
// a warning for a drive of no unit, on which no data depends.
const StateRow kDriveStates[] = {
    {"ok", CheckState::Ok, ""},
    {"smart_failure", CheckState::Warning, "SMART warning"},
    {"ecc_error", CheckState::Warning, "ECC warning"},
    {"removed", CheckState::Critical, "removed"},
    {"failed", CheckState::Critical, "failed"},
    kUnknown,
};
// The index of the "failed" row in kDriveStates; reordering that table must keep this and the row
// numbers in kDriveCodes in step.
constexpr size_t kDriveFailed = 4;

struct DriveCode {
    int code;
    size_t row;  // in kDriveStates
};
// Status byte to row of kDriveStates: 255 gives "ok", 245 "smart_failure", 249 "ecc_error" and 2
// "removed".
const DriveCode kDriveCodes[] = {{255, 0}, {245, 1}, {249, 2}, {2, 3}};

}  // namespace

// Each span views a static array, so callers may keep it for the life of the program.
StateTable unitStates() { return kUnitStates; }
StateTable bbuStates() { return kBbuStates; }
StateTable bbuLevels() { return kBbuLevels; }
StateTable enclosureStates() { return kEnclosureStates; }
StateTable driveStates() { return kDriveStates; }

// A linear search by token: "rebuilding" in unitStates gives its Warning row, while a token absent
// from the table gives the last row, kUnknown, also a Warning.
const StateRow& stateOf(StateTable table, const std::string& token) {
    for (const StateRow& row : table)
        if (token == row.token) return row;
    return table.back();
}

// Any byte missing from kDriveCodes, such as 7, gives the Critical "failed" row, so this never
// returns the "unknown" row.
const StateRow& driveState(int code) {
    for (const DriveCode& c : kDriveCodes)
        if (c.code == code) return kDriveStates[c.row];
    return kDriveStates[kDriveFailed];
}

// A non-null status wins even when online or present is false; only without one does an online of
// false give "off", then a present of false "not_present". Anything else, including a missing key,
// gives "unknown".
std::string bbuStateToken(const Json& bbu) {
    if (const Json* status = bbu.find("status"); status != nullptr && !status->isNull()) return status->asString();
    const Json* online = bbu.find("online");
    if (online != nullptr && online->kind() == Json::Kind::Bool && !online->asBool()) return "off";
    const Json* present = bbu.find("present");
    if (present != nullptr && present->kind() == Json::Kind::Bool && !present->asBool()) return "not_present";
    return "unknown";
}

