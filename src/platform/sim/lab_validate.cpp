// The lab format's rules. The first broken rule is reported with the JSON
// path of the offending value, so that a user editing a lab by hand finds
// the spot at once. Fields the format does not know are allowed everywhere:
// later features add fields, and users keep notes of their own.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "platform/sim/lab_validate_statistics.h"
#include "platform/sim/lab_events.h"
#include "platform/sim/lab_faults.h"
#include "platform/sim/lab_firmware.h"
#include "platform/sim/lab_json_checks.h"
#include "platform/sim/lab_validate_enclosures.h"
#include "platform/sim/lab_validate_settings.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_store.h"

namespace {

using namespace lab_check;

// The names a drive's "status" may take; optionalName rejects any other string with a message
// listing them.
const char* const kDriveStatuses[] = {
    "ok",         "device-error", "smart-failure", "ecc-error", "drive-removed",  "not-supported", "offline-jbod",
    "unconv-dcb", "unsupp-dcb",   "dcb-data-check", "orphan",   "cfg-op-fail",    "read-failure",  "read-timeout",
};
// Shared by a unit's "status" and each subunit's "status", so a subunit can carry any state a
// whole unit can.
const char* const kUnitStatuses[] = {
    "ok", "degraded", "rebuilding", "verifying", "initializing", "recovery", "migrating", "inoperable",
};
// Checked both for a unit's own "type" and for the "type" of the layout it migrates from, and for
// exported units.
const char* const kUnitTypes[] = {
    "raid0", "raid1", "raid5", "raid6", "raid10", "raid50", "single", "spare", "jbod", "disk",
};
// Controller-level text fields, each optional and checked with optionalText in checkController.
const char* const kTextFields[] = {
    "model", "serial", "firmware", "bios", "monitor", "pcb", "pchip", "achip", "driver",
};
// Words the firmware keeps in 32-bit parameters.
const char* const kWordFields[] = {"architecture", "bus", "feature_level", "info_word"};

constexpr int64_t kMaxControllers = 8;  // the most devices the platform lists
// Upper bound for a controller's "ports" and for the number of entries in its phy table.
constexpr int64_t kMaxPorts = 128;
// Unit numbers run from 0 to 31, for live units and exported units alike.
constexpr int64_t kMaxUnitNumber = 31;
// Compared with std::string::size, which counts bytes, so a name with multi-byte UTF-8 characters
// reaches the limit sooner.
constexpr size_t kMaxUnitName = 20;
// Entry limit for the schedule table, whether it sits in the controller or in its settings.
constexpr int64_t kScheduleSlots = 7;

// The unit type named in `holder` (a unit, or the layout it migrates from).
std::string unitType(const LabJson& holder, const std::string& path) {
    // A missing type and a type of the wrong kind give different messages; fail does not return,
    // so the dereferences below only run on a present value.
    const LabJson* type = find(holder, "type");
    if (!type) fail(at(path, "type"), "missing");
    // is_string is tested first so that get<std::string> is never called on a number or object.
    if (!type->is_string() || !contains(kUnitTypes, type->get<std::string>()))
        fail(at(path, "type"), oneOf(kUnitTypes));
    return type->get<std::string>();
}

// A stripe size in KB.
void checkStripe(const LabJson& stripe, const std::string& path) {
    int64_t kb = 0;
    // kb & (kb - 1) clears the lowest set bit and is zero only for a power of two: 64 & 63 is 0
    // and passes, 96 & 95 is 64 and fails; the lower bound of 8 keeps 0 out.
    if (!integer(stripe, kb) || kb < 8 || kb > 1024 || (kb & (kb - 1)) != 0)
        fail(path, "must be a power of two from 8 to 1024");
}

// Checks the drives and returns the ports that hold one.
std::set<int64_t> checkDrives(const LabJson& controller, const std::string& path, int64_t ports) {
    // The returned set is what UnitChecker uses to require that every unit member sits on a port
    // that holds a drive.
    std::set<int64_t> taken;
    const LabJson* drives = optionalArray(controller, path, "drives");
    // With no drives array the set stays empty, so any unit listed later fails with "holds no
    // drive".
    if (!drives) return taken;
    for (size_t i = 0; i < drives->size(); ++i) {
        std::string where = at(at(path, "drives"), i);
        const LabJson& drive = object((*drives)[i], where);
        const LabJson* port = find(drive, "port");
        if (!port) fail(at(where, "port"), "missing");
        // Ports are 0 to ports - 1, where ports is the controller's count from lab::portCount.
        int64_t p = inRange(*port, at(where, "port"), 0, ports - 1);
        // insert reports false for a port already seen, so two drives on one port are rejected at
        // the second.
        if (!taken.insert(p).second) fail(at(where, "port"), "port " + std::to_string(p) + " already holds a drive");
        for (const char* key : {"model", "serial", "firmware"}) optionalText(drive, where, key);
        optionalRange(drive, where, "capacity", 1, kMaxBlocks);
        const LabJson* interface = find(drive, "interface");
        // The JSON value is compared with each string, so a non-string interface fails here too.
        if (interface && *interface != "sata" && *interface != "sas")
            fail(at(where, "interface"), "must be \"sata\" or \"sas\"");
        optionalName(drive, where, "status", kDriveStatuses);
        // The drive reports its temperature as a signed 16-bit value.
        optionalRange(drive, where, "temperature", -32768, 32767);
        // Each drive's own settings are checked in the per-port scope.
        checkSettings(drive, where, lab::Scope::Port);
    }
    return taken;
}

// The types that may carry "stripe_kb"; raid1, single, spare, jbod and disk may not.
bool isStriped(const std::string& type) {
    return type == "raid0" || type == "raid5" || type == "raid6" || type == "raid10" || type == "raid50";
}

// The member count rule of each unit type; empty when `count` fits.
std::string memberRule(const std::string& type, size_t count, int64_t group) {
    auto needs = [&](const std::string& rule) { return "a " + type + " unit needs " + rule; };
    // The rules are tried in order, and a type that passes its own rule falls through to the empty
    // string; the catch-all line below is only reached by types not named above it.
    if (type == "raid0" && count < 2) return needs("at least 2 drives");
    if (type == "raid1" && count != 2) return needs("exactly 2 drives");
    if (type == "raid5" && count < 3) return needs("at least 3 drives");
    if (type == "raid6" && count < 5) return needs("at least 5 drives");
    if (type == "raid10" && (count < 4 || count % 2 != 0)) return needs("an even number of drives, at least 4");
    // With group g a raid50 needs at least two whole groups: for g = 3, 6 and 9 drives pass, 7
    // fails as no multiple and 3 fails as fewer than 6; group is at least 3 here, so the modulo
    // never divides by zero.
    if (type == "raid50" && (count < 2 * static_cast<size_t>(group) || count % static_cast<size_t>(group) != 0))
        return needs("a multiple of its group of " + std::to_string(group) + " drives, at least " +
                     std::to_string(2 * group));
    // Covers single, spare, jbod and disk, which each stand on one drive.
    if (!isStriped(type) && type != "raid1" && count != 1) return needs("exactly 1 drive");
    return "";
}

// Subunits the unit has: mirrored pairs of a raid10, groups of a raid50.
size_t subunitCount(const std::string& type, size_t members, int64_t group) {
    // A raid10 of 6 drives has 3 mirrored pairs; a raid50 of 9 drives in groups of 3 has 3 groups.
    if (type == "raid10") return members / 2;
    if (type == "raid50") return members / static_cast<size_t>(group);
    // For raid6 the maximum makes the size check in checkSubunits never fire.
    return std::numeric_limits<size_t>::max();  // not fixed by the format
}

void checkSubunits(const LabJson& unit, const std::string& path, const std::string& type, size_t members,
                   int64_t group) {
    const LabJson* subunits = optionalArray(unit, path, "subunits");
    if (!subunits) return;
    std::string where = at(path, "subunits");
    // Only raid6, raid10 and raid50 may list subunits; for the others the array's presence alone
    // fails.
    if (type != "raid6" && type != "raid10" && type != "raid50") fail(where, "not allowed for a " + type + " unit");
    size_t most = subunitCount(type, members, group);
    // The list may be shorter than the subunit count but not longer: a raid10 of 4 drives takes at
    // most 2 entries.
    if (subunits->size() > most)
        fail(where, "a " + type + " unit of " + std::to_string(members) + " drives has " + std::to_string(most) +
                        " subunits");
    for (size_t i = 0; i < subunits->size(); ++i) {
        std::string item = at(where, i);
        const LabJson& subunit = object((*subunits)[i], item);
        // Unlike a unit's status, a subunit's status is required.
        if (!find(subunit, "status")) fail(at(item, "status"), "missing");
        optionalName(subunit, item, "status", kUnitStatuses);
        optionalRange(subunit, item, "percent", 0, 100);
    }
}

// Volumes in 512-byte blocks; together no larger than the largest count
// the lab computes with, so that adding them up cannot overflow.
void checkVolumes(const LabJson& unit, const std::string& path) {
    const LabJson* sizes = optionalArray(unit, path, "volume_sizes");
    int64_t total = 0;
    // A missing volume_sizes array leaves the loop with nothing to do.
    for (size_t i = 0; sizes && i < sizes->size(); ++i) {
        int64_t blocks = inRange((*sizes)[i], at(at(path, "volume_sizes"), i), 1, kMaxBlocks);
        // The running total is compared after each addition, so the list fails at the first volume
        // that pushes it past kMaxBlocks; the message points at the whole array.
        if ((total += blocks) > kMaxBlocks)
            fail(at(path, "volume_sizes"), "must add up to at most " + std::to_string(kMaxBlocks));
    }
}

// The operating system's side of a unit's disk.
void checkOs(const LabJson& unit, const std::string& path) {
    const LabJson* os = find(unit, "os");
    if (!os) return;
    std::string where = at(path, "os");
    // Only the object check matters here; the returned reference is not used.
    object(*os, where);
    optionalRange(*os, where, "write_cache_setting", 0, 1);
    optionalFlag(*os, where, "volume_in_use");
    optionalFlag(*os, where, "node_removed");
}

// One checker lives for all units of one controller and collects their numbers and port owners, so
// a number or port used by two units fails at the later unit, naming the earlier one.
class UnitChecker {
public:
    // Keeps a reference to the drive-port set, which must outlive the checker; checkController
    // keeps both in the same scope.
    UnitChecker(const std::set<int64_t>& drivePorts, int64_t ports) : drivePorts_(drivePorts), ports_(ports) {}

    void check(const LabJson& unit, const std::string& where) {
        const LabJson* numberValue = find(unit, "number");
        if (!numberValue) fail(at(where, "number"), "missing");
        int64_t number = inRange(*numberValue, at(where, "number"), 0, kMaxUnitNumber);
        if (!numbers_.insert(number).second)
            fail(at(where, "number"), "unit " + std::to_string(number) + " is listed twice");

        // The type is read before "group", since a group is allowed only on a raid50.
        std::string type = unitType(unit, where);

        // The default group of 3 matters only for raid50; memberRule and subunitCount read it for
        // no other type.
        int64_t group = 3;
        if (const LabJson* groupValue = find(unit, "group")) {
            if (type != "raid50") fail(at(where, "group"), "not allowed for a " + type + " unit");
            group = inRange(*groupValue, at(where, "group"), 3, 16);
        }

        // checkMembers proves "drives" is an array before memberRule counts it, and before
        // checkReplacement and checkSource call memberOf, which reads unit["drives"] unchecked.
        size_t members = checkMembers(unit, where, number);
        std::string rule = memberRule(type, members, group);
        if (!rule.empty()) fail(at(where, "drives"), rule);

        if (const LabJson* stripe = find(unit, "stripe_kb")) {
            if (!isStriped(type)) fail(at(where, "stripe_kb"), "not allowed for a " + type + " unit");
            checkStripe(*stripe, at(where, "stripe_kb"));
        }
        optionalName(unit, where, "status", kUnitStatuses);
        optionalRange(unit, where, "percent", 0, 100);
        optionalFlag(unit, where, "paused");
        checkSubunits(unit, where, type, members, group);
        const LabJson* name = find(unit, "name");
        // A name must be a string of at most kMaxUnitName bytes; any other kind of value fails
        // with the same message.
        if (name && !(name->is_string() && name->get<std::string>().size() <= kMaxUnitName))
            fail(at(where, "name"), "must be a string of at most " + std::to_string(kMaxUnitName) + " characters");
        optionalFlag(unit, where, "initialized");
        optionalFlag(unit, where, "write_cache");
        optionalRange(unit, where, "since", 0, kMaxClock);
        // Hundredths of a block: below a percent of the largest member.
        optionalRange(unit, where, "partial", 0, kMaxBlocks - 1);
        checkReplacement(unit, where);
        checkSource(unit, where);
        checkVolumes(unit, where);
        checkOs(unit, where);
        checkSettings(unit, where, lab::Scope::Unit);
    }

private:
    // The member a rebuild writes to, or several (groups rebuilding at once).
    void checkReplacement(const LabJson& unit, const std::string& where) {
        // A single value is one member port; an array names several, each of which must be a
        // member.
        const LabJson* replacement = find(unit, "replacement");
        if (!replacement) return;
        std::string path = at(where, "replacement");
        if (!replacement->is_array()) {
            memberOf(unit, *replacement, path);
            return;
        }
        for (size_t i = 0; i < replacement->size(); ++i) memberOf(unit, (*replacement)[i], at(path, i));
    }

    // The layout a migrating unit migrates from: a unit type over some of
    // the unit's own members.
    void checkSource(const LabJson& unit, const std::string& where) {
        // The migration source is optional; when present it must be an object with its own type
        // and drives.
        const LabJson* from = find(unit, "from");
        if (!from) return;
        std::string path = at(where, "from");
        object(*from, path);
        std::string name = unitType(*from, path);
        // Group defaults to 3 for a raid50 source; the 0 for other types is never read, since
        // memberRule only uses group for raid50.
        int64_t group = name == "raid50" ? 3 : 0;
        if (const LabJson* g = find(*from, "group")) group = inRange(*g, at(path, "group"), 3, 16);
        const LabJson* drives = find(*from, "drives");
        if (!drives) fail(at(path, "drives"), "missing");
        if (!drives->is_array()) fail(at(path, "drives"), "must be an array");
        // Each source drive must be one of the unit's members and may appear only once.
        std::set<int64_t> seen;
        for (size_t i = 0; i < drives->size(); ++i) {
            std::string item = at(at(path, "drives"), i);
            int64_t port = memberOf(unit, (*drives)[i], item);
            if (!seen.insert(port).second) fail(item, "port " + std::to_string(port) + " is listed twice");
        }
        // The source layout obeys the same member rules as a unit: a raid5 source over 2 of the
        // unit's drives fails with "at least 3 drives".
        std::string rule = memberRule(name, drives->size(), group);
        if (!rule.empty()) fail(at(path, "drives"), rule);
        if (const LabJson* stripe = find(*from, "stripe_kb")) checkStripe(*stripe, at(path, "stripe_kb"));
    }

    // The port `value` at `place`, which must be one of the unit's members.
    int64_t memberOf(const LabJson& unit, const LabJson& value, const std::string& place) {
        int64_t port = inRange(value, place, 0, ports_ - 1);
        // Called only after checkMembers has proved "drives" is an array.
        const LabJson& drives = unit["drives"];
        // std::find compares each JSON element with the integer port.
        if (std::find(drives.begin(), drives.end(), port) == drives.end())
            fail(place, "port " + std::to_string(port) + " is no member of the unit");
        return port;
    }

    // Checks the member ports and claims them for unit `number`.
    size_t checkMembers(const LabJson& unit, const std::string& where, int64_t number) {
        const LabJson* members = find(unit, "drives");
        if (!members) fail(at(where, "drives"), "missing");
        if (!members->is_array()) fail(at(where, "drives"), "must be an array");
        std::set<int64_t> own;
        for (size_t i = 0; i < members->size(); ++i) {
            std::string item = at(at(where, "drives"), i);
            // Each member is a port number in range, holding a drive, listed once in this unit and
            // claimed by no earlier unit.
            int64_t port = inRange((*members)[i], item, 0, ports_ - 1);
            std::string portText = "port " + std::to_string(port);
            if (!drivePorts_.count(port)) fail(item, portText + " holds no drive");
            if (!own.insert(port).second) fail(item, portText + " is listed twice");
            // emplace leaves an existing entry in place and returns it, so owner->second names the
            // unit that claimed the port first: unit 0 on port 2, then unit 1 listing port 2,
            // gives "port 2 already belongs to unit 0".
            auto [owner, fresh] = owners_.emplace(port, number);
            if (!fresh) fail(item, portText + " already belongs to unit " + std::to_string(owner->second));
        }
        // Duplicates have already failed, so the size equals the number of distinct member ports.
        return members->size();
    }

    const std::set<int64_t>& drivePorts_;
    int64_t ports_;
    // Unit numbers seen so far on this controller.
    std::set<int64_t> numbers_;
    std::map<int64_t, int64_t> owners_;  // port -> unit number
};

// The event queue: each event with its sequence id, time, code, severity
// and parameter text.
void checkEvents(const LabJson& controller, const std::string& path, int64_t family) {
    const LabJson* events = optionalArray(controller, path, "events");
    if (events && events->size() > lab::kEventQueueLimit)
        fail(at(path, "events"), "at most " + std::to_string(lab::kEventQueueLimit) +
                                     " events, as many as the controller's queue holds");
    // Only compared from the second event on, so the first id just needs to be at least 1.
    int64_t previous = 0;
    for (size_t i = 0; events && i < events->size(); ++i) {
        std::string where = at(at(path, "events"), i);
        const LabJson& event = object((*events)[i], where);
        // The three keys are required here, so the optionalRange calls below always check them.
        for (const char* key : {"id", "time", "code"})
            if (!find(event, key)) fail(at(where, key), "missing");
        // The driver walks the queue by id, so ids rise from the oldest.
        int64_t id = inRange(event["id"], at(where, "id"), 1, lab::kLastEventId);
        // Ids must rise strictly: 5, 7, 7 fails at the third with "must be above the id before it
        // (7)".
        if (i > 0 && id <= previous)
            fail(at(where, "id"), "must be above the id before it (" + std::to_string(previous) + ")");
        previous = id;
        optionalRange(event, where, "time", 0, kMaxClock);
        // Code 0 is the record of no event: it would end the queue there.
        optionalRange(event, where, "code", 1, family == 3 ? lab::kLastOldestEventCode : 0xFFFF);
        optionalRange(event, where, "severity", 0, 255);
        optionalRange(event, where, "byte11", 0, 255);
        optionalRange(event, where, "byte12", 0, 255);
        optionalText(event, where, "param");
        optionalText(event, where, "message");
    }
}

// Units exported from the controller, kept with the drives that carry them.
void checkExported(const LabJson& controller, const std::string& path, int64_t ports) {
    // Exported units are checked more loosely than live ones: the number is optional, and ports
    // are only range-checked, not matched against the drives or other units.
    const LabJson* exported = optionalArray(controller, path, "exported");
    for (size_t i = 0; exported && i < exported->size(); ++i) {
        std::string where = at(at(path, "exported"), i);
        const LabJson& unit = object((*exported)[i], where);
        optionalRange(unit, where, "number", 0, kMaxUnitNumber);
        if (!find(unit, "type")) fail(at(where, "type"), "missing");
        optionalName(unit, where, "type", kUnitTypes);
        const LabJson* drives = find(unit, "drives");
        // A missing drives key and a non-array value give the same message.
        if (!drives || !drives->is_array()) fail(at(where, "drives"), "must be an array");
        for (size_t d = 0; d < drives->size(); ++d) inRange((*drives)[d], at(at(where, "drives"), d), 0, ports - 1);
    }
    const LabJson* off = optionalArray(controller, path, "auto_detect_off");
    // Each entry is a port number within the controller's range.
    for (size_t i = 0; off && i < off->size(); ++i) inRange((*off)[i], at(at(path, "auto_detect_off"), i), 0, ports - 1);
    optionalFlag(controller, path, "media_scan");
}

// Entries of the phy table (`phys`, by phy number) and of the schedule
// slots: objects of the firmware's parameters, each in its field's width.
struct SlotField {
    const char* name;
    int64_t most;
};
// Byte-wide phy parameters up to 0xFF; sas_address may be any non-negative int64.
const SlotField kPhyFields[] = {
    {"link_supported", 0xFF}, {"link_speed", 0xFF}, {"link_limit", 0xFF}, {"device_type", 0xFF},
    {"sas_address", std::numeric_limits<int64_t>::max()},
};
// Schedule slot parameters, each a 16-bit value.
const SlotField kSlotFields[] = {
    {"selftest_start", 0xFFFF}, {"rebuild_start", 0xFFFF}, {"rebuild_duration", 0xFFFF},
    {"verify_start", 0xFFFF},   {"verify_duration", 0xFFFF},
};

// N is taken from the array, so callers pass kPhyFields or kSlotFields directly.
template <size_t N>
void checkTable(const LabJson& controller, const std::string& path, const char* key, int64_t most,
                const SlotField (&fields)[N]) {
    const LabJson* entries = optionalArray(controller, path, key);
    if (!entries) return;
    // The entry count is checked before any entry, so an overlong table fails as a whole.
    if (static_cast<int64_t>(entries->size()) > most)
        fail(at(path, key), "at most " + std::to_string(most) + " entries");
    for (size_t i = 0; i < entries->size(); ++i) {
        std::string where = at(at(path, key), i);
        const LabJson& entry = object((*entries)[i], where);
        // Each listed field is optional, and keys not in the table are left alone.
        for (const SlotField& field : fields) optionalRange(entry, where, field.name, 0, field.most);
    }
}

void checkController(const LabJson& controller, const std::string& path) {
    object(controller, path);
    const LabJson* family = find(controller, "family");
    if (!family) fail(at(path, "family"), "missing");
    int64_t f = 0;
    // A family is required and must be one of five values; families 6 to 8 alone may list
    // enclosures, and family 3 has the narrower event code range.
    if (!integer(*family, f) || (f != 3 && f != 4 && f != 6 && f != 7 && f != 8))
        fail(at(path, "family"), "must be 3, 4, 6, 7 or 8");
    optionalRange(controller, path, "kind", 1, 6);
    // Each word is a 32-bit unsigned value, 0 to 0xFFFFFFFF.
    for (const char* key : kWordFields) optionalRange(controller, path, key, 0, 0xFFFFFFFFLL);
    // The firmware reports its memory in a 32-bit parameter.
    optionalRange(controller, path, "memory", 0, 0xFFFFFFFFLL);
    for (const char* key : kTextFields) optionalText(controller, path, key);
    // "ports" is range-checked before lab::portCount reads the count that bounds every port check
    // below.
    optionalRange(controller, path, "ports", 1, kMaxPorts);
    int64_t ports = lab::portCount(controller);

    // Drives are checked before units, since unit members must land on ports that hold a drive.
    std::set<int64_t> drivePorts = checkDrives(controller, path, ports);
    if (const LabJson* units = optionalArray(controller, path, "units")) {
        // A new checker per controller keeps unit numbers and port owners per controller: two
        // controllers may each have a unit 0.
        UnitChecker checker(drivePorts, ports);
        for (size_t i = 0; i < units->size(); ++i) {
            std::string where = at(at(path, "units"), i);
            checker.check(object((*units)[i], where), where);
        }
    }
    // The family chosen above sets the event code range.
    checkEvents(controller, path, f);
    checkStatistics(controller, path);
    checkExported(controller, path, ports);
    checkTable(controller, path, "phys", kMaxPorts, kPhyFields);
    checkEnclosures(controller, path, f, ports);
    const LabJson* bbu = find(controller, "bbu");
    // A null bbu is accepted like a missing one; any other non-object fails.
    if (bbu && !bbu->is_null() && !bbu->is_object()) fail(at(path, "bbu"), "must be null or an object");
    checkSettings(controller, path, lab::Scope::Controller);
    checkCaptureMemory(controller, path);
    // The slots live in the settings; files written before kept them in the
    // controller itself, which is still read, but never both at once.
    const LabJson* settings = find(controller, "settings");
    // Only the case of both places at once is rejected; either place alone is checked below.
    if (settings && find(*settings, "schedules") && find(controller, "schedules"))
        fail(at(path, "schedules"), "the schedule slots are also in settings.schedules; keep only those");
    checkTable(controller, path, "schedules", kScheduleSlots, kSlotFields);
    if (settings) checkTable(*settings, at(path, "settings"), "schedules", kScheduleSlots, kSlotFields);
    lab::checkFirmwareFields(controller, path);
}

}  // namespace

// Returns an empty string when every rule holds, otherwise the text of the first broken rule.
std::string validateLab(const LabJson& state) {
    try {
        // "top level" stands as the path when the whole state is not an object.
        if (!state.is_object()) fail("top level", "must be an object");
        // The empty path puts "clock" at the root.
        optionalRange(state, "", "clock", 0, kMaxClock);
        const LabJson* controllers = find(state, "controllers");
        if (!controllers) fail("controllers", "missing");
        if (!controllers->is_array()) fail("controllers", "must be an array");
        // The controller count is checked before any controller is walked.
        if (static_cast<int64_t>(controllers->size()) > kMaxControllers)
            fail("controllers", "at most " + std::to_string(kMaxControllers) + " controllers");
        for (size_t i = 0; i < controllers->size(); ++i) checkController((*controllers)[i], at("controllers", i));
        // Faults are checked only after every controller has passed.
        lab::checkFaults(state);
        return "";
    } catch (const Problem& problem) {
        // fail throws a Problem, which ends the check at the first broken rule and becomes the
        // returned text.
        return problem.text;
    }
}
