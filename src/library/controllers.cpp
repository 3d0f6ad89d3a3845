// The controller table: enumeration, families, family dispatch and the device handle.
#include "library/controllers.h"

#include <vector>

#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

// The process-wide table that every function here reads and rebuilds. `entries` holds only devices
// that answered the serial read. `familiesKnown` turns true only after an enumeration that found
// at least one entry has filled in every family.
struct Table {
    std::vector<ControllerEntry> entries;  // at most 16
    int silent = 0;  // devices listed that did not answer the serial number read
    bool enumerated = false;
    bool familiesKnown = false;
};

// A function-local static, created on first use and cleared in place by each enumeration.
Table& table() {
    static Table t;
    return t;
}

// Reads the serial number through the path the device kind speaks; a
// device that cannot be opened or read is not taken.
bool readSerial(const ControllerDevice& device, std::string& serial) {
    // Only kinds 1 to 5 are opened. Kind 1 alone reads through the oldest series' path.
    if (device.kind < 1 || device.kind > 5) return false;
    Device handle(device.path);
    if (!handle.ok()) return false;
    char text[32] = {};
    bool oldest = device.kind == 1;
    if (readParameterText(handle, oldest, kInfoTable, kInfoSerial, 20, text, sizeof text, true) != 0) return false;
    serial = text;
    return true;
}

int familyOf(const ControllerEntry& entry) {
    // Kind 1 is family 3 without opening the device. Architecture 4 or 5 gives 4, and 8 or 10
    // gives 8. For 6 or 7 the host-bus setting decides: bus 0x100 gives 7, bus 0 gives 6. A failed
    // bus read leaves `bus` at 0, so it yields 6. Anything else gives -1.
    if (entry.kind == 1) return 3;
    if (entry.kind < 2 || entry.kind > 5) return -1;
    Device handle(entry.path);
    if (!handle.ok()) return -1;
    uint32_t architecture = 0;
    if (readParameter(handle, false, kInfoTable, kInfoArchitecture, 4, &architecture, sizeof architecture) != 0) return -1;
    switch (architecture) {
    case 4:
    case 5: return 4;
    case 6:
    case 7: {
        uint32_t bus = 0;
        readParameter(handle, false, kSettingsTable, kSettingsHostBus, 4, &bus, sizeof bus);
        return (bus & 0x300) ? 7 : 6;
    }
    case 8:
    case 10: return 8;
    default: return -1;
    }
}

}  // namespace

// State is reset before the platform call, so a failed enumeration leaves an empty table that is
// still marked enumerated. Only the first eight platform devices are considered.
int enumerateControllers() {
    Table& t = table();
    t.entries.clear();
    t.silent = 0;
    t.enumerated = true;
    t.familiesKnown = false;
    std::vector<ControllerDevice> devices;
    last_error::startRequest();
    uint32_t error = platform().enumerateControllers(devices);
    if (error != 0) return last_error::os(error);
    for (size_t i = 0; i < devices.size() && i < 8 && t.entries.size() < 16; ++i) {
        std::string serial;
        if (!readSerial(devices[i], serial)) {
            // A kind no controller has (6) is not one of ours; any other
            // device is a controller that did not answer.
            if (devices[i].kind >= 1 && devices[i].kind <= 5) ++t.silent;
            continue;
        }
        // `deviceIndex` keeps the platform position, which differs from the table index once a
        // device was skipped. If device 0 is silent and device 1 answers, entry 0 has deviceIndex
        // 1.
        t.entries.push_back({static_cast<int>(i), devices[i].kind, devices[i].path, serial, -1});
    }
    // Families are read in a second pass, after every serial.
    if (!t.entries.empty()) {
        for (ControllerEntry& e : t.entries) e.family = familyOf(e);
        t.familiesKnown = true;
    }
    return 0;
}

int controllerCount() {
    return static_cast<int>(table().entries.size());
}

// An empty or never-built table is enumerated again on each lookup, so with no controllers every
// call rescans. The pointer returned stays valid only until the next enumeration clears the
// vector.
const ControllerEntry* controllerEntry(uint8_t index) {
    Table& t = table();
    if (!t.familiesKnown) {
        if (!t.enumerated || t.entries.empty()) {
            if (enumerateControllers() != 0) return nullptr;
        }
        if (t.entries.empty()) {
            last_error::refuse(ApiError::NoController);
            return nullptr;
        }
    }
    if (index >= t.entries.size()) {
        last_error::refuse(ApiError::BadControllerId);
        return nullptr;
    }
    return &t.entries[index];
}

int controllerFamily(uint8_t index) {
    const ControllerEntry* entry = controllerEntry(index);
    return entry ? entry->family : -1;
}

int dispatchFamily(uint64_t id, unsigned families) {
    const ControllerEntry* entry = controllerEntry(ids::controllerOf(id));
    if (!entry) return -1;
    // The request record is restarted only after the lookup succeeded, so a lookup failure keeps
    // its own error.
    last_error::startRequest();
    int family = entry->family;
    if (!Family(family).in(families)) return last_error::api(ApiError::NotSupported);
    return family;
}

// The handle is closed in the destructor only when this open succeeded.
Device::Device(const std::string& path) : path_(path) {
    openError_ = platform().openDevice(path, handle_);
    open_ = openError_ == 0;
}

Device::~Device() {
    if (!open_) return;
    uint32_t error = platform().closeDevice(handle_);
    if (error != 0) last_error::os(error);
}

int api_get_controller_list(api_controller_list* list) {
    // The list is zeroed first, so a failed enumeration leaves it empty. Each table index becomes
    // an id in order.
    if (list) *list = api_controller_list{};
    if (enumerateControllers() != 0) return -1;
    if (list) {
        for (int i = 0; i < controllerCount(); ++i) api_make_controller_id(static_cast<uint8_t>(i), &list->ids[i]);
        list->count = static_cast<uint32_t>(controllerCount());
    }
    return 0;
}

int api_get_silent_controller_count(uint32_t* count) {
    // This is the count from the last enumeration, or 0 before any; this call does not enumerate.
    if (count) *count = static_cast<uint32_t>(table().silent);
    return 0;
}

int controllerFamilyOf(uint64_t id, Family& family) {
    int code = 0;
    // Going through the public call records the same errors it does.
    if (api_get_controller_family(id, &code) != 0) return -1;
    family = Family(code);
    return 0;
}

int api_get_controller_family(uint64_t id, int* family) {
    const ControllerEntry* entry = controllerEntry(ids::controllerOf(id));
    if (!entry) return -1;
    if (family) *family = entry->family;
    return 0;
}
