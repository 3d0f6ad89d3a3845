// The checks of a controller's enclosures in the lab format.
#include <set>

#include "platform/sim/lab_enclosures.h"
#include "platform/sim/lab_json_checks.h"
#include "platform/sim/lab_validate_enclosures.h"

using namespace lab_check;

namespace {

// optionalName accepts only these; which protocol an enclosure then uses is read back through
// lab::isSes in checkEnclosures.
const char* const kProtocols[] = {"ses", "saf-te"};
const char* const kEnclosureStatuses[] = {"ok", "warning", "fail", "not-installed", "unknown"};
// Used for a slot's identify and an alarm's state; kIdentify adds "n/a" for fans, sensors and
// supplies.
const char* const kOnOff[] = {"on", "off"};
const char* const kIdentify[] = {"on", "off", "n/a"};
const char* const kFanStatuses[] = {"ok", "fail", "off", "not-installed", "not-reportable"};
const char* const kSensorStatuses[] = {"ok", "critical", "not-installed", "unknown"};
const char* const kLimits[] = {"over-failure", "over-warning", "under-failure", "under-warning"};
const char* const kSupplyStatuses[] = {"ok", "fail", "off", "not-installed", "unknown"};
const char* const kVoltages[] = {"ok", "over-voltage", "under-voltage"};
const char* const kCurrents[] = {"ok", "over-current"};
const char* const kAlarmStatuses[] = {"ok", "fail", "not-installed"};
const char* const kAudibility[] = {"mute", "unmute"};

// The most elements of each kind an enclosure reports (the library's id
// ranges).
constexpr size_t kMostSlots = 128, kMostFans = 16, kMostSensors = 32, kMostSupplies = 16, kMostAlarms = 16;
// The help text fits the 2048-byte page with its 4-byte header.
constexpr size_t kMostHelpText = 2044;
// 0x7FF * 10 is 20470 rpm.
constexpr int64_t kMostRpm = 0x7FF * 10;

// An identity text: printable ASCII of at most `width` characters.
void identityText(const LabJson& enclosure, const std::string& path, const char* key, size_t width) {
    const LabJson* value = find(enclosure, key);
    if (!value) return;
    if (!value->is_string()) fail(at(path, key), "must be a string");
    // The string is read by reference without a copy; is_string was checked above.
    const std::string& text = value->get_ref<const std::string&>();
    if (text.size() > width) fail(at(path, key), "at most " + std::to_string(width) + " characters");
    // char may be signed, so bytes from 0x80 up are either negative (below 0x20) or above 0x7E,
    // and fail either way.
    for (char c : text)
        if (c < 0x20 || c > 0x7E) fail(at(path, key), "must be printable ASCII");
}

// The elements of `key`: an array of at most `most` objects, each checked by `check`.
template <typename Check>
void elements(const LabJson& enclosure, const std::string& path, const char* key, size_t most, Check check) {
    const LabJson* list = optionalArray(enclosure, path, key);
    if (!list) return;
    // The entry count is checked before any entry, so an overlong list fails as a whole.
    if (list->size() > most) fail(at(path, key), "at most " + std::to_string(most) + " entries");
    for (size_t i = 0; i < list->size(); ++i) {
        std::string where = at(at(path, key), i);
        // object checks the entry and returns it, and check receives it together with its path.
        check(object((*list)[i], where), where);
    }
}

// wiredPorts is shared by all enclosures of one controller, so a port can be wired to only one
// slot across them.
void checkEnclosure(const LabJson& enclosure, const std::string& path, int64_t ports, bool ses,
                    std::set<int64_t>& wiredPorts) {
    optionalName(enclosure, path, "status", kEnclosureStatuses);
    identityText(enclosure, path, "vendor", 8);
    identityText(enclosure, path, "product", 16);
    identityText(enclosure, path, "revision", 4);
    // 2044 is the 2048-byte page less its 4-byte header.
    if (const LabJson* help = find(enclosure, "help_text")) {
        if (!help->is_string()) fail(at(path, "help_text"), "must be a string");
        if (help->get_ref<const std::string&>().size() > kMostHelpText)
            fail(at(path, "help_text"), "at most " + std::to_string(kMostHelpText) + " characters");
    }
    optionalFlag(enclosure, path, "fahrenheit");
    optionalFlag(enclosure, path, "present");
    // Each unreadable entry is a byte value, 0 to 255.
    if (const LabJson* unreadable = optionalArray(enclosure, path, "unreadable"))
        for (size_t i = 0; i < unreadable->size(); ++i) inRange((*unreadable)[i], at(at(path, "unreadable"), i), 0, 255);

    elements(enclosure, path, "slots", kMostSlots, [&](const LabJson& slot, const std::string& where) {
        if (const LabJson* port = find(slot, "port")) {
            int64_t p = inRange(*port, at(where, "port"), 0, ports - 1);
            // A second slot wired to the same port fails, whether it is in this enclosure or an
            // earlier one.
            if (!wiredPorts.insert(p).second) fail(at(where, "port"), "port " + std::to_string(p) + " is already wired to a slot");
        }
        optionalName(slot, where, "identify", kOnOff);
    });
    elements(enclosure, path, "fans", kMostFans, [&](const LabJson& fan, const std::string& where) {
        optionalName(fan, where, "status", kFanStatuses);
        // Speed is a code from 0 to 7, separate from the rpm reading.
        optionalRange(fan, where, "speed", 0, 7);
        optionalRange(fan, where, "rpm", 0, kMostRpm);
        optionalName(fan, where, "identify", kIdentify);
    });
    // The bounds keep the stored byte in range: for SES, -19 + 20 = 1 and 235 + 20 = 255; for
    // SAF-TE, -10 + 10 = 0 and 245 + 10 = 255.
    elements(enclosure, path, "temp_sensors", kMostSensors, [&](const LabJson& sensor, const std::string& where) {
        // SES carries the reading + 20 in a byte, SAF-TE the reading + 10.
        if (ses) optionalRange(sensor, where, "temperature", -19, 235);
        else optionalRange(sensor, where, "temperature", -10, 245);
        optionalName(sensor, where, "status", kSensorStatuses);
        if (const LabJson* limits = optionalArray(sensor, where, "limits"))
            for (size_t i = 0; i < limits->size(); ++i) {
                const LabJson& limit = (*limits)[i];
                // Each limit must be one of the four names; a sensor may list several.
                if (!limit.is_string() || !contains(kLimits, limit.get<std::string>()))
                    fail(at(at(where, "limits"), i), oneOf(kLimits));
            }
        optionalName(sensor, where, "identify", kIdentify);
    });
    elements(enclosure, path, "power_supplies", kMostSupplies, [&](const LabJson& supply, const std::string& where) {
        optionalName(supply, where, "status", kSupplyStatuses);
        optionalName(supply, where, "voltage", kVoltages);
        optionalName(supply, where, "current", kCurrents);
        optionalName(supply, where, "identify", kIdentify);
    });
    elements(enclosure, path, "alarms", kMostAlarms, [&](const LabJson& alarm, const std::string& where) {
        optionalName(alarm, where, "status", kAlarmStatuses);
        optionalName(alarm, where, "state", kOnOff);
        optionalName(alarm, where, "audibility", kAudibility);
        optionalFlag(alarm, where, "mute_supported");
        // A single tone and every entry of "tones" run from 1 to 15.
        optionalRange(alarm, where, "tone", 1, 15);
        if (const LabJson* tones = optionalArray(alarm, where, "tones"))
            for (size_t i = 0; i < tones->size(); ++i) inRange((*tones)[i], at(at(where, "tones"), i), 1, 15);
    });
}

}  // namespace

void checkEnclosures(const LabJson& controller, const std::string& path, int64_t family, int64_t ports) {
    const LabJson* list = optionalArray(controller, path, "enclosures");
    // The empty-list return comes before the family check, so an empty list is accepted on any
    // family.
    if (!list || list->empty()) return;
    std::string where = at(path, "enclosures");
    if (family != 6 && family != 7 && family != 8) fail(where, "families 6, 7 and 8 only have enclosure services");
    // Sixteen entries match the index range 0 to 15.
    if (list->size() > 16) fail(where, "at most 16 entries");
    std::set<int64_t> indexes, wiredPorts;
    std::string protocol;
    for (size_t place = 0; place < list->size(); ++place) {
        std::string here = at(where, place);
        const LabJson& enclosure = object((*list)[place], here);
        // Without "index" an enclosure takes its position, so a second entry without one gets 1
        // and fails if an earlier entry set index 1.
        int64_t index = static_cast<int64_t>(place);
        if (const LabJson* value = find(enclosure, "index")) index = inRange(*value, at(here, "index"), 0, 15);
        if (!indexes.insert(index).second) fail(at(here, "index"), "index " + std::to_string(index) + " is already taken");
        optionalName(enclosure, here, "protocol", kProtocols);
        // Read after optionalName, so a bad protocol name has already failed.
        std::string own = lab::isSes(enclosure) ? "ses" : "saf-te";
        // The first enclosure sets the protocol, and every later one must use the same.
        if (place > 0 && own != protocol)
            fail(at(here, "protocol"), "must be \"" + protocol + "\" like the controller's other enclosures");
        protocol = own;
        checkEnclosure(enclosure, here, ports, own == "ses", wiredPorts);
    }
}
