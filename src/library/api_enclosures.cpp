// Enclosure discovery and the enclosure-wide queries: the list (the probe
// of each index), the identity texts, the help text, the enclosure status,
// the element lists and whether an element has an identify indicator.
#include <cstring>

#include "library/api.h"
#include "library/api_enclosures.h"
#include "library/device_text.h"
#include "library/enclosure_services.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "platform/scsi_command.h"

using namespace enclosure;

namespace {


bool isEnclosureId(uint64_t id) {
    // Only byte 0 is checked; the record lookup checks the rest of the id.
    return ids::byteOf(id, 0) == ids::kEnclosure;
}

// The first sub-enclosure's record of an SES enclosure id; null (with the
// error recorded) for a bad id, another family or an unknown enclosure.
const Record* enclosureRecord(uint64_t id) {
    if (!isEnclosureId(id)) {
        last_error::refuse(ApiError::BadEnclosureId);
        return nullptr;
    }
    // Anything but a kTenorB family controller stops here, with its error recorded.
    if (dispatchFamily(id, kTenorB) < 0) return nullptr;
    return validRecord(id);
}

template <size_t N, size_t W>
int identityText(uint64_t id, char (&out)[N], char (SubEnclosure::*field)[W], bool firmwareRevision) {
    constexpr size_t width = W;
    const Record* r = enclosureRecord(id);
    if (!r) return -1;
    // A SAF-TE enclosure succeeds with `out` left as the caller gave it.
    if (r->protocol != kSes) return 0;
    const SubEnclosure& sub = r->subs[0];
    const char* source = sub.*field;
    // Enclosures of that vendor report their firmware in the INQUIRY data.
    if (firmwareRevision && std::memcmp(sub.vendor, "AMI     ", 8) == 0) source = sub.firmware;
    putDeviceText(std::string_view(source, width), out, N);
    return 0;
}

// Ids of the elements of one kind; SES counts come from the cache, SAF-TE
// counts from its configuration buffer.
int elementList(uint64_t id, Kind kind, size_t safteCountAt, size_t most, int (*make)(uint64_t, uint8_t, uint64_t*),
                api_id_list* list) {
    if (list) {
        // The list is emptied first, with every id set to 0xFF, so a caller sees an empty list on
        // any early failure.
        std::memset(list->ids, 0xFF, sizeof list->ids);
        list->count = 0;
    }
    if (!isEnclosureId(id)) return last_error::refuse(ApiError::BadEnclosureId);
    return withController(id, kTenorB, [&](Device& device, Family) {
        const Record* r = validRecord(id);
        if (!r) return -1;
        size_t count = 0;
        if (r->protocol == kSes) {
            // SES counts add up over every sub-enclosure, so two with 10 and 8 slots give 18.
            for (uint8_t s = 0; s < r->subCount; ++s) count += r->subs[s].types[static_cast<size_t>(kind)].count;
        } else {
            std::vector<uint8_t> configuration;
            if (readBuffer(device, id, kSafteConfiguration, kSafteConfigurationLength, configuration) != 0) return -1;
            count = configuration[safteCountAt];
        }
        // The count is capped at `most`: 16 for most kinds, 32 for sensors and 128 for slots.
        if (count > most) count = most;
        for (size_t i = 0; i < count; ++i) {
            uint64_t element = 0;
            // A failing id maker stops the walk and leaves the ids made so far in the list.
            if (make(id, static_cast<uint8_t>(i), &element) != 0) return -1;
            if (list) list->ids[list->count++] = element;
        }
        return 0;
    });
}

}  // namespace

int api_get_enclosure_list(uint64_t controller, api_enclosure_list* list) {
    if (list) {
        std::memset(list->ids, 0xFF, sizeof list->ids);
        list->count = 0;
    }
    if (ids::byteOf(controller, 0) != ids::kController) return last_error::refuse(ApiError::BadControllerId);
    // Each controller owns 16 records, so controller 2 uses records 32 to 47.
    uint8_t index = ids::controllerOf(controller);
    return withController(controller, kTenorB, [&](Device& device, Family) {
        uint8_t type = 0, modes[32] = {};
        // Both tables are read once before probing, and the one type applies to all 16 indices.
        if (readParameter(device, false, kEnclosuresTable, kEnclosuresType, 1, &type, 1) != 0) return -1;
        if (readParameter(device, false, kEnclosuresTable, kEnclosuresList, sizeof modes, modes, sizeof modes) != 0) return -1;
        for (uint8_t e = 0; e < 16; ++e) {
            Record& r = record(static_cast<uint8_t>(index * 16 + e));
            // Every record of this controller is cleared, so an enclosure no longer found keeps no
            // stale record.
            r = Record{};
            // An index the controller does not probe holds no enclosure.
            if (modes[e] == 0) continue;
            uint64_t id = 0;
            // Keep holds the last error across the probe, so a failing probe leaves the error as
            // it was.
            last_error::Keep keep;  // a probe that finds nothing is no failure
            if (probe(device, index, e, type, modes[e], id) != 0) {
                // A failed probe may have written part of the record, so it is cleared again.
                r = Record{};
                continue;
            }
            if (list) list->ids[list->count++] = id;
        }
        return 0;
    });
}

int api_get_enclosure_vendor(uint64_t id, char (&vendor)[9]) {
    return identityText(id, vendor, &SubEnclosure::vendor, false);
}
int api_get_enclosure_product_id(uint64_t id, char (&product)[17]) {
    return identityText(id, product, &SubEnclosure::product, false);
}
int api_get_enclosure_product_revision(uint64_t id, char (&revision)[5]) {
    return identityText(id, revision, &SubEnclosure::revision, true);
}

int api_get_enclosure_help_text(uint64_t id, char* text, uint32_t* length) {
    if (!isEnclosureId(id)) return last_error::refuse(ApiError::BadEnclosureId);
    return withController(id, kTenorB, [&](Device& device, Family) {
        const Record* r = validRecord(id);
        if (!r) return -1;
        if (r->protocol != kSes) return last_error::api(ApiError::NotSupported);
        std::vector<uint8_t> pages;
        if (readPage(device, id, r->subs[0].lun, kSesSupportedPages, pages) != 0) return -1;
        bool listed = false;
        // The supported-pages list starts after the page header. The help page must appear in it
        // before it is read.
        for (size_t i = kSesPageHeader; i < pages.size(); ++i) listed = listed || pages[i] == kSesHelpText;
        if (!listed) return last_error::api(ApiError::NotSupported);
        std::vector<uint8_t> help;
        if (readPage(device, id, r->subs[0].lun, kSesHelpText, help) != 0) return -1;
        // The text's lines stay lines; the length is that of the printable text.
        std::string shown = deviceText(
            std::string_view(reinterpret_cast<const char*>(help.data()) + kSesPageHeader, help.size() - kSesPageHeader),
            std::string_view::npos, LineEnds::Kept);
        uint32_t size = static_cast<uint32_t>(shown.size());
        // A null length means no room, so nothing is copied.
        uint32_t room = length ? *length : 0;
        if (text) std::memcpy(text, shown.data(), size < room ? size : room);
        // length grows to the full size only when the text did not fit; otherwise it keeps the
        // room the caller gave.
        if (length && size > *length) *length = size;
        return 0;
    });
}

int api_get_enclosure_status(uint64_t id, uint32_t* status) {
    if (!isEnclosureId(id)) return last_error::refuse(ApiError::BadEnclosureId);
    return withController(id, kTenorB, [&](Device& device, Family) {
        const Record* r = validRecord(id);
        if (!r) return -1;
        if (r->protocol != kSes) {
            // A SAF-TE enclosure always reads status 1.
            if (status) *status = 1;
            return 0;
        }
        // An enclosure without an enclosure element: unknown, no error.
        if (r->subs[0].types[static_cast<size_t>(Kind::Enclosure)].count == 0) {
            if (status) *status = kSesUnknown;
            return 0;
        }
        uint8_t word[4];
        if (sesElement(device, id, word) != 0) return -1;
        uint32_t code = word[0] & kSesStatusCodeMask;
        if (code != kSesNotInstalled) {
            // For an installed enclosure, the failure bit gives 2 and the warning bit gives 3,
            // with failure checked first; otherwise the status code stands.
            if (word[2] & kSesEnclosureFailure) code = 2;
            else if (word[2] & kSesEnclosureWarning) code = 3;
        }
        if (status) *status = code;
        return 0;
    });
}

int api_get_identify_supported(uint64_t id, uint32_t* supported) {
    switch (ids::byteOf(id, 0)) {
    case ids::kSlot:
    case ids::kPort:
    case ids::kUnit:
        // These kinds always report 1 once the id's controller is of the kTenorB family; no device
        // is read.
        if (dispatchFamily(id, kTenorB) < 0) return -1;
        if (supported) *supported = 1;
        return 0;
    case ids::kEnclosure:
    case ids::kFan:
    case ids::kPowerSupply:
    case ids::kDoor:
    case ids::kAlarm:
    case ids::kTempSensor: break;
    // Any other kind, controllers included, is refused.
    default: return last_error::refuse(ApiError::NotSupported);
    }
    return withController(id, kTenorB, [&](Device& device, Family) {
        const Record* r = validRecord(id);
        if (!r) return -1;
        if (r->protocol != kSes) {
            if (supported) *supported = 0;
            return 0;
        }
        // Switch the indicator on and see whether it reads back on; then
        // put it back as it was.
        uint8_t before[4], after[4];
        if (sesElement(device, id, before) != 0) return -1;
        auto setIdentify = [](uint8_t (&word)[4], uint32_t on) {
            word[1] = static_cast<uint8_t>(on ? word[1] | kSesIdentify : word[1] & ~kSesIdentify);
        };
        // Writing the bit and then reading it back is the test: an element without the indicator
        // leaves the bit clear.
        if (sesControl(device, id, false, setIdentify, 1) != 0) return -1;
        if (sesElement(device, id, after) != 0) return -1;
        // Restores the bit from `before`, so an indicator that was already on stays on.
        if (sesControl(device, id, false, setIdentify, (before[1] & kSesIdentify) ? 1 : 0) != 0) return -1;
        if (supported) *supported = (after[1] & kSesIdentify) ? 1 : 0;
        return 0;
    });
}

int api_get_fan_list(uint64_t id, api_id_list* list) {
    return elementList(id, Kind::Fan, kSafteFans, 16, api_make_fan_id, list);
}
int api_get_door_list(uint64_t id, api_id_list* list) {
    return elementList(id, Kind::DoorLock, kSafteDoorLocks, 16, api_make_door_id, list);
}
int api_get_alarm_list(uint64_t id, api_id_list* list) {
    return elementList(id, Kind::Alarm, kSafteAlarms, 16, api_make_alarm_id, list);
}
int api_get_slot_list(uint64_t id, api_id_list* list) {
    return elementList(id, Kind::Slot, kSafteSlots, 128, api_make_slot_id, list);
}
int api_get_temp_sensor_list(uint64_t id, api_id_list* list) {
    return elementList(id, Kind::TempSensor, kSafteTempSensors, 32, api_make_temp_sensor_id, list);
}
int api_get_power_supply_list(uint64_t id, api_id_list* list) {
    return elementList(id, Kind::PowerSupply, kSaftePowerSupplies, 16, api_make_power_supply_id, list);
}

int api_get_slot_port(uint64_t slot, uint64_t* port) {
    if (ids::byteOf(slot, 0) != ids::kSlot) return last_error::refuse(ApiError::BadSlotId);
    // Byte 4 of the slot id names the enclosure and byte 2 names the slot.
    uint8_t enclosureByte = ids::byteOf(slot, 4), index = ids::byteOf(slot, 2);
    return withController(slot, kTenorB, [&](Device& device, Family) {
        uint8_t ports = 0;
        if (readParameter(device, false, kSettingsTable, kSettingsPortCount, 1, &ports, 1) != 0) return -1;
        // The port whose enclosure and slot name this slot.
        for (uint8_t p = 0; p < ports && p < 128; ++p) {
            uint8_t e = 0xFF, s = 0xFF;
            uint16_t table = portTable(p);
            if (readParameter(device, false, table, kPortEnclosure, 1, &e, 1) != 0) return -1;
            // 0xFF marks a port with no enclosure. Otherwise the port's enclosure number plus
            // kEnclosureTargetBase must equal the slot id's byte.
            if (e == 0xFF || kEnclosureTargetBase + e != enclosureByte) continue;
            if (readParameter(device, false, table, kPortSlot, 1, &s, 1) != 0) return -1;
            // The first port matching both the enclosure and the slot wins.
            if (s == index) return api_make_port_id(ids::controllerOf(slot), p, port);
        }
        // If no port sits at that slot, the result is NoSuchSlot.
        return last_error::api(ApiError::NoSuchSlot);
    });
}
