// The SAF-TE buffers of a lab enclosure, built from its state the way a
// SAF-TE processor reports itself, and the WRITE BUFFER commands applied
// back to that state.
#include "platform/scsi_command.h"
#include "platform/sim/lab_enclosures.h"
#include "platform/sim/lab_model.h"

namespace lab::safte {

namespace {

// A missing key or a value that is not an array counts as zero elements, so applyWrite refuses
// every slot number on an enclosure without a slot list.
size_t countOf(const LabJson& enclosure, const char* key) {
    auto list = enclosure.find(key);
    return list != enclosure.end() && list->is_array() ? list->size() : 0;
}

// Returns one shared empty array instead of a temporary, so the reference stays valid for as long
// as buffer uses it, whether the list is missing or is not an array.
const LabJson& listOf(const LabJson& enclosure, const char* key) {
    static const LabJson kNone = LabJson::array();
    auto list = enclosure.find(key);
    return list != enclosure.end() && list->is_array() ? *list : kNone;
}

// Fans and power supplies: 0 operational, 1 malfunctioning, 2 not
// installed, 3 off, 0x80 unknown.
uint8_t supplyCode(const LabJson& element) {
    std::string status = text(element, "status", "ok");
    if (status == "ok") return 0;
    if (status == "fail") return 1;
    if (status == "not-installed") return 2;
    if (status == "off") return 3;
    return 0x80;
}

// The alarm byte: 0 silent, 1 sounding, 3 silent and muted, 5 sounding and
// muted, 2 not installed, 4 failed.
uint8_t alarmCode(const LabJson& alarm) {
    std::string status = text(alarm, "status", "ok");
    if (status == "not-installed") return 2;
    if (status == "fail") return 4;
    bool on = text(alarm, "state", "off") == "on";
    bool muted = text(alarm, "audibility", "unmute") == "mute";
    return muted ? (on ? 5 : 3) : (on ? 1 : 0);
}

// Pads with spaces to exactly `width` bytes and cuts longer text at `width`, so every field after
// it keeps its fixed offset.
void putText(std::vector<uint8_t>& data, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) data.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : ' '));
}

}  // namespace

// The 8-byte header is followed by 28 bytes of identity text, then spaces up to kInquirySafteAt
// and the 10-byte signature. Byte 4, the additional length, is set last so that it also counts the
// signature: the whole size less the 5 bytes up to and including byte 4.
std::vector<uint8_t> inquiry(const LabJson&) {
    std::vector<uint8_t> data = {kProcessorDeviceType, 0, 2, 2, 0, 0, 0, 0};
    putText(data, "QELT", 8);
    putText(data, "SAF-TE BACKPLANE", 16);
    putText(data, "0100", 4);
    data.resize(kInquirySafteAt, ' ');
    putText(data, "SAF-TE1.00", 10);
    data[4] = static_cast<uint8_t>(data.size() - 5);
    return data;
}

// Builds the buffer `id` names from the enclosure's lists at each call; ids it does not build give
// an empty buffer.
std::vector<uint8_t> buffer(const LabJson& controller, const LabJson& enclosure, uint8_t id) {
    const LabJson& fans = listOf(enclosure, "fans");
    const LabJson& supplies = listOf(enclosure, "power_supplies");
    const LabJson& slots = listOf(enclosure, "slots");
    const LabJson& sensors = listOf(enclosure, "temp_sensors");
    const LabJson& alarms = listOf(enclosure, "alarms");
    switch (id) {
    case kSafteConfiguration: {
        std::vector<uint8_t> data(kSafteConfigurationLength, 0);
        data[kSafteFans] = static_cast<uint8_t>(fans.size());
        data[kSaftePowerSupplies] = static_cast<uint8_t>(supplies.size());
        data[kSafteSlots] = static_cast<uint8_t>(slots.size());
        data[kSafteDoorLocks] = 0;
        data[kSafteTempSensors] = static_cast<uint8_t>(sensors.size());
        data[kSafteAlarms] = static_cast<uint8_t>(alarms.size());
        // A missing `fahrenheit` reads as false, so an enclosure reports Celsius unless its state
        // says otherwise.
        if (!enclosure.value("fahrenheit", false)) data[kSafteFlags] |= kSafteCelsius;
        return data;
    }
    case kSafteEnclosureStatus: {
        // The bytes follow in the order fans, supplies, slots, door lock, alarm, sensors, with as
        // many of each as the configuration buffer counts, because those counts are all a reader
        // has to find each byte.
        std::vector<uint8_t> data;
        for (const LabJson& fan : fans) data.push_back(supplyCode(fan));
        for (const LabJson& supply : supplies) data.push_back(supplyCode(supply));
        // A slot's byte: the port of the device in it, 0xFF when empty.
        for (const LabJson& slot : slots)
            data.push_back(slotHoldsDevice(controller, slot) ? static_cast<uint8_t>(number(slot, "port", 0xFF)) : 0xFF);
        data.push_back(0);  // the door lock: none
        // Only the first alarm is reported; an enclosure with no alarms reports 2, not installed.
        data.push_back(alarms.empty() ? 2 : alarmCode(alarms[0]));
        for (const LabJson& sensor : sensors) {
            auto reading = sensor.find("temperature");
            // A missing or non-integer reading counts as 25 degrees before the offset is added.
            int value = reading != sensor.end() && reading->is_number_integer() ? reading->get<int>() : 25;
            data.push_back(static_cast<uint8_t>(value + kSafteTemperatureOffset));
        }
        // Everything after the last sensor byte is zero up to the fixed buffer length.
        data.resize(kSafteBufferLength, 0);
        return data;
    }
    case kSafteSlotStatus: {
        std::vector<uint8_t> data(kSafteBufferLength, 0);
        // Each slot owns kSafteSlotEntry bytes from the start of the buffer; a slot whose entry
        // would run past the end is left out, and the buffer never grows.
        for (size_t s = 0; s < slots.size() && (s + 1) * kSafteSlotEntry <= data.size(); ++s) {
            uint8_t* entry = &data[s * kSafteSlotEntry];
            if (text(slots[s], "identify", "off") == "on") entry[2] |= kSafteSlotIdentify;
            if (slotHoldsDevice(controller, slots[s])) entry[3] = kSafteSlotInserted | kSafteSlotActive;
        }
        return data;
    }
    case kSafteGlobalFlags: {
        std::vector<uint8_t> data(kSafteBufferLength, 0);
        // With no alarms, or a first alarm not muted, the buffer reports unmuted.
        bool muted = !alarms.empty() && text(alarms[0], "audibility", "unmute") == "mute";
        if (!muted) data[0] |= kSafteUnmuted;
        return data;
    }
    default: return {};
    }
}

bool applyWrite(LabJson& enclosure, const uint8_t* data, size_t size, std::string& problem) {
    // Every command must hold three bytes, even set global flags, which reads only the first two.
    if (size < 3) {
        problem = "(SAF-TE command too short)";
        return false;
    }
    switch (data[0]) {
    case kSafteSlotOperation: {
        // The slot number is checked against the list's length before it is used as an index, so a
        // write never creates a slot.
        if (data[1] >= countOf(enclosure, "slots")) {
            problem = "(no such slot)";
            return false;
        }
        enclosure["slots"][data[1]]["identify"] = (data[2] & kSafteOperationIdentify) ? "on" : "off";
        return true;
    }
    case kSafteSetGlobalFlags: {
        auto alarms = enclosure.find("alarms");
        // Reading follows only the first alarm, but the flag is written to every alarm; an
        // enclosure without an alarm list still reports success.
        if (alarms != enclosure.end() && alarms->is_array())
            for (LabJson& alarm : *alarms) alarm["audibility"] = (data[1] & kSafteUnmuted) ? "unmute" : "mute";
        return true;
    }
    // Any other command code fails and leaves the state as it was.
    default: problem = "(SAF-TE command not supported)"; return false;
    }
}

}  // namespace lab::safte
