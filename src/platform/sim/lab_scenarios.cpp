// The built-in labs. They are written out in full (identity texts, drive
// models, capacities) rather than left to the defaults, so that a user who
// exports one sees a complete example to start their own lab from.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/lab_store.h"

namespace {

// The identity a controller reports.
struct Identity {
    // Checked by the schedule code: family 3 has no task schedules, and basic verify needs family
    // 6 or later.
    int family;
    const char* model;
    const char* serial;
    const char* firmware;
    const char* bios;
    const char* monitor;
    const char* pcb;
    const char* pchip;
    const char* achip;
    uint64_t memory;
    // offersBasicVerify needs a level above 35, so of these identities only family 8 (37) offers
    // basic verify; family 7 (33) does not.
    int featureLevel;
    // The value 2 sets bit 1, so families 6, 7 and 8 report RAID-6 capability and families 3 and
    // 4, with 0, do not.
    int infoWord;  // bit 1: RAID-6 capable
    const char* driver;
    // familiesLab and largeLab change this after building, for models with more ports than their
    // generation's default.
    int ports;
};

// One generation each, oldest first.
const Identity kFamily3 = {3,         "VX-3400-4", "VX3A00031", "FE3X 1.05.00.062", "BE3X 1.04.00.012",
                           "BL3X 1.04.00.003", "Rev 011", "1.10", "1.00", 16777216, 8, 0, "1.26.02.002", 4};
const Identity kFamily4 = {4,         "VX-4800-8", "VX4A00042", "FE4X 2.06.00.040", "BE4X 2.05.00.010",
                           "BL4X 2.05.00.002", "Rev 015", "1.30", "1.20", 67108864, 20, 0, "2.26.04.007", 8};
const Identity kFamily6 = {6,         "VX-6650-12", "VX6A00063", "FE6X 3.01.00.011", "BE6X 3.00.00.005",
                           "BL6X 3.00.00.002", "Rev 024", "1.60", "1.50", 134217728, 28, 2, "3.00.04.070", 12};
const Identity kFamily7 = {7,         "VX-7650-8", "VX7B00456", "FE7X 3.08.00.016", "BE7X 3.06.00.002",
                           "BL7X 3.06.00.001", "Rev 027", "1.80", "1.60", 134217728, 33, 2, "3.00.06.081", 8};
const Identity kFamily8 = {8,         "VX-8850-16i", "VX8A00123", "FE8X 4.10.00.027", "BE8X 4.08.00.004",
                           "BL8X 4.08.00.001", "Rev 032", "2.00", "1.90", 268435456, 37, 2, "3.00.06.081", 16};

// A drive model and what it reports.
struct DriveModel {
    const char* model;
    const char* firmware;
    uint64_t capacity;  // 512-byte blocks
    const char* interface;
    const char* serialPrefix;
};

const DriveModel kSata500 = {"VXD 500G-7K", "01.01A01", 976773168, "sata", "VA5G"};
// For example 1953525168 blocks of 512 bytes make 1,000,204,886,016 bytes.
const DriveModel kSata1T = {"VXD 1000G-7K", "01.01A01", 1953525168, "sata", "VA1T"};
const DriveModel kSata2T = {"VXD 2000G-7K", "01.02A03", 3907029168, "sata", "VA2T"};
const DriveModel kSas300 = {"VXD 300S-15K", "S2A4", 585937500, "sas", "VS3H"};
const DriveModel kSas600 = {"VXD 600S-10K", "S2B1", 1172123568, "sas", "VS6H"};

// Copies every identity field into a new controller object with empty drive and unit lists, which
// addDrives and addUnit fill in afterwards.
LabJson controller(const Identity& id) {
    return LabJson{
        {"family", id.family},     {"model", id.model},   {"serial", id.serial},
        {"firmware", id.firmware}, {"bios", id.bios},     {"monitor", id.monitor},
        {"pcb", id.pcb},           {"pchip", id.pchip},   {"achip", id.achip},
        {"memory", id.memory},     {"feature_level", id.featureLevel},
        {"info_word", id.infoWord}, {"driver", id.driver}, {"ports", id.ports},
        {"drives", LabJson::array()}, {"units", LabJson::array()},
    };
}

// Adds drives of `model` on `ports`; `serialBase` numbers them uniquely.
void addDrives(LabJson& c, const DriveModel& model, const std::vector<int>& ports, int serialBase) {
    for (int port : ports) {
        char serial[32];
        // The serial is the model's prefix followed by `serialBase + port` in five digits: kSata1T
        // with base 41000 on port 2 gives "VA1T41002". Two calls on one controller must use bases
        // far enough apart that no sum repeats.
        std::snprintf(serial, sizeof serial, "%s%05d", model.serialPrefix, serialBase + port);
        c["drives"].push_back(LabJson{{"port", port},
                                      {"model", model.model},
                                      {"serial", serial},
                                      {"firmware", model.firmware},
                                      {"capacity", model.capacity},
                                      {"interface", model.interface},
                                      {"status", "ok"}});
    }
}

// Only striped types (raid0, raid5, raid6, raid10, raid50) get a 64 KB `stripe_kb`; raid1 gets
// none.
LabJson& addUnit(LabJson& c, int number, const char* type, const std::vector<int>& ports) {
    LabJson unit{{"number", number}, {"type", type}, {"drives", ports}};
    std::string t = type;
    if (t == "raid0" || t == "raid5" || t == "raid6" || t == "raid10" || t == "raid50") unit["stripe_kb"] = 64;
    c["units"].push_back(unit);
    // The returned reference is valid only until the next unit is added, so callers set `name` on
    // it at once.
    return c["units"].back();
}

// An enclosure of `protocol` whose slots are wired to `ports`, with the
// fans, sensors, supplies and alarm a small drive shelf has.
LabJson enclosure(const char* protocol, const std::vector<int>& ports) {
    LabJson slots = LabJson::array();
    // One slot per port, in the order given, each starting with its identify light off.
    for (int port : ports) slots.push_back(LabJson{{"port", port}, {"identify", "off"}});
    LabJson e{{"protocol", protocol}};
    // Only SES enclosures get identity texts, a status and a help text; the SES code lists its
    // help page only when `help_text` is present.
    if (std::string(protocol) == "ses") {
        e["vendor"] = "QELTCORP";
        e["product"] = "VXE2412-SAS-JBOD";
        e["revision"] = "0207";
        e["status"] = "ok";
        e["help_text"] = "All elements nominal.";
    } else {
        // Only the SAF-TE buffers read this flag; false makes them report Celsius.
        e["fahrenheit"] = false;
    }
    e["slots"] = slots;
    e["fans"] = LabJson::array({
        LabJson{{"status", "ok"}, {"speed", 3}, {"rpm", 4500}, {"identify", "off"}},
        LabJson{{"status", "ok"}, {"speed", 3}, {"rpm", 4470}, {"identify", "off"}},
    });
    e["temp_sensors"] = LabJson::array({
        LabJson{{"temperature", 24}, {"status", "ok"}, {"identify", "off"}},
        LabJson{{"temperature", 31}, {"status", "ok"}, {"identify", "off"}},
    });
    e["power_supplies"] = LabJson::array({
        LabJson{{"status", "ok"}, {"voltage", "ok"}, {"current", "ok"}, {"identify", "off"}},
        LabJson{{"status", "ok"}, {"voltage", "ok"}, {"current", "ok"}, {"identify", "off"}},
    });
    // One alarm, silent and unmuted, that accepts muting; the SES control code mutes it only when
    // `mute_supported` is true.
    e["alarms"] = LabJson::array({
        LabJson{{"status", "ok"}, {"state", "off"}, {"audibility", "unmute"}, {"mute_supported", true}},
    });
    return e;
}

// Wraps the controllers, in order, as the lab's `controllers` list.
LabJson lab(std::vector<LabJson> controllers) {
    return LabJson{{"controllers", controllers}};
}

// A small site: a newest-generation controller with a battery backup unit,
// carrying a database volume and mirrored logs with one drive kept free,
// and an older one with a striped mirror.
LabJson defaultLab() {
    LabJson c0 = controller(kFamily8);
    // Ports 3 and 7 hold no drive, although the shelf below still has slots for them.
    addDrives(c0, kSata1T, {0, 1, 2}, 41000);
    addDrives(c0, kSas300, {4, 5}, 52000);
    // The drive on port 6 belongs to no unit.
    addDrives(c0, kSata2T, {6}, 63000);
    addUnit(c0, 0, "raid5", {0, 1, 2})["name"] = "db01";
    addUnit(c0, 1, "raid1", {4, 5})["name"] = "logs";
    // A ready battery backs the newest controller's write caches.
    c0["bbu"] = LabJson{{"serial", "BB8A00123"},        {"firmware", "BBU 1.02"}, {"bootloader", "BL 0.9"},
                        {"pcb", 3},                     {"battery_pack", "VXB-8"}, {"installed", "15-Jan-2025"},
                        {"last_test", "01-Dec-2025"},   {"capacity", 72},        {"temperature", 28}};

    // A drive shelf holds the first eight ports.
    c0["enclosures"] = LabJson::array({enclosure("ses", {0, 1, 2, 3, 4, 5, 6, 7})});

    LabJson c1 = controller(kFamily7);
    addDrives(c1, kSas600, {0, 1, 2, 3}, 74000);
    addUnit(c1, 0, "raid10", {0, 1, 2, 3})["name"] = "vmstore";
    return lab({c0, c1});
}

// One controller of each generation, each with a unit its generation offers.
LabJson familiesLab() {
    LabJson c3 = controller(kFamily3);
    addDrives(c3, kSata500, {0, 1}, 31000);
    addUnit(c3, 0, "raid1", {0, 1});

    LabJson c4 = controller(kFamily4);
    addDrives(c4, kSata500, {0, 1, 2}, 42000);
    addUnit(c4, 0, "raid5", {0, 1, 2});

    LabJson c6 = controller(kFamily6);
    addDrives(c6, kSata1T, {0, 1, 2, 3}, 63000);
    addUnit(c6, 0, "raid10", {0, 1, 2, 3});
    // The family-6 controller is the only one here whose shelf speaks SAF-TE; the others use SES.
    c6["enclosures"] = LabJson::array({enclosure("saf-te", {0, 1, 2, 3})});

    LabJson c7 = controller(kFamily7);
    // Ports and model are changed after controller() has run, because kFamily7 ships with 8 ports.
    c7["ports"] = 12;
    c7["model"] = "VX-7650-12";
    addDrives(c7, kSas600, {0, 1, 2}, 74000);
    addUnit(c7, 0, "raid0", {0, 1, 2});
    c7["enclosures"] = LabJson::array({enclosure("ses", {0, 1, 2, 3})});

    LabJson c8 = controller(kFamily8);
    addDrives(c8, kSas300, {0, 1, 2}, 85000);
    addDrives(c8, kSata1T, {3, 4}, 86000);
    addUnit(c8, 0, "raid6", {0, 1, 2, 3, 4});
    // The shelf has slots for ports 0 to 5, while drives fill only ports 0 to 4.
    c8["enclosures"] = LabJson::array({enclosure("ses", {0, 1, 2, 3, 4, 5})});
    return lab({c3, c4, c6, c7, c8});
}

// The most the platform lists: eight fully populated controllers. Every 16
// ports hold a raid5 and a raid10 of 4, a raid6 of 6 and a raid1 of 2.
LabJson largeLab() {
    // One unit of the repeating pattern: its RAID type, how many consecutive ports it takes and
    // the drive model that fills them.
    struct Slice {
        const char* type;
        int drives;
        const DriveModel* model;
    };
    // The four slices take 4 + 4 + 6 + 2 = 16 ports, one round of the pattern.
    const Slice pattern[] = {
        {"raid5", 4, &kSata1T}, {"raid10", 4, &kSas600}, {"raid6", 6, &kSata2T}, {"raid1", 2, &kSas300}};
    std::vector<LabJson> controllers;
    for (int index = 0; index < 8; ++index) {
        Identity id = kFamily8;
        char serial[16];
        // The serials run from "VX8L00100" to "VX8L00107"; `id.serial` points into this buffer, so
        // controller(id) is called within the same pass, while the buffer is still in scope.
        std::snprintf(serial, sizeof serial, "VX8L%05d", 100 + index);
        id.serial = serial;
        id.model = "VX-8890-128e";
        id.ports = 128;
        LabJson c = controller(id);
        int port = 0, number = 0;
        // 16 divides 128, so the loop ends exactly at port 128 after 8 rounds, with 32 units per
        // controller.
        while (port < 128) {
            for (const Slice& slice : pattern) {
                std::vector<int> members;
                for (int k = 0; k < slice.drives; ++k) members.push_back(port++);
                // Serial bases 1000 apart keep drive serials distinct between controllers:
                // controller 3, port 5 gives "...03005".
                addDrives(c, *slice.model, members, 1000 * index);
                char name[16];
                // Unit numbers and names start again at 0 on each controller, running from vol00
                // to vol31.
                std::snprintf(name, sizeof name, "vol%02d", number);
                addUnit(c, number++, slice.type, members)["name"] = name;
            }
        }
        controllers.push_back(c);
    }
    return lab(controllers);
}

struct Scenario {
    const char* name;
    LabJson (*build)();
};

// Each name maps to a builder; "empty" is a lab with no controllers, and its lambda captures
// nothing so it converts to the function pointer.
const Scenario kScenarios[] = {
    {"default", defaultLab},
    {"empty", [] { return lab({}); }},
    {"families", familiesLab},
    {"large", largeLab},
};

}  // namespace

std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    // Names come out in table order.
    for (const Scenario& s : kScenarios) names.push_back(s.name);
    return names;
}

// Each call builds a new state, so callers may change what they get without touching later calls.
LabJson builtinScenario(const std::string& name) {
    for (const Scenario& s : kScenarios)
        if (name == s.name) return s.build();
    std::string known;
    // Lists every known name, separated by commas, for the error: "default, empty, families,
    // large".
    for (const Scenario& s : kScenarios) known += (known.empty() ? "" : ", ") + std::string(s.name);
    throw LabError("no built-in scenario named \"" + name + "\" (scenarios: " + known + ")");
}
