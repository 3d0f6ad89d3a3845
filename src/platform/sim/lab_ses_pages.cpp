// The SES diagnostic pages of a lab enclosure, built from its state the way
// an enclosure services processor reports itself, and the enclosure
// control page applied back to that state.
#include <algorithm>
#include <cstring>

#include "platform/scsi_command.h"
#include "platform/sim/lab_enclosures.h"
#include "platform/sim/lab_model.h"

namespace lab::ses {

namespace {

using Element = uint8_t[4];

// Returns the element's text under `key`, or `fallback` when it has none.
std::string field(const LabJson& element, const char* key, const char* fallback) {
    return text(element, key, fallback);
}

bool identifyOn(const LabJson& element) {
    return field(element, "identify", "off") == "on";
}

// An `identify` of "n/a" marks an element without an identify light; identifyControl leaves such
// elements unchanged.
bool hasIdentify(const LabJson& element) {
    return field(element, "identify", "off") != "n/a";
}

// Status words, one builder per element type.
void enclosureWord(const LabJson&, const LabJson& enclosure, const LabJson&, size_t, Element& out) {
    // Byte 0 holds the status code; warning and fail also set a bit in byte 2. Any status not
    // named here reads as ok.
    std::string status = field(enclosure, "status", "ok");
    if (status == "warning") {
        out[0] = kSesNonCritical;
        out[2] = kSesEnclosureWarning;
    } else if (status == "fail") {
        out[0] = kSesCritical;
        out[2] = kSesEnclosureFailure;
    } else {
        out[0] = status == "not-installed" ? kSesNotInstalled : status == "unknown" ? kSesUnknown : kSesOk;
    }
}

void slotWord(const LabJson& controller, const LabJson&, const LabJson& slot, size_t number, Element& out) {
    out[0] = slotHoldsDevice(controller, slot) ? kSesOk : kSesNotInstalled;
    // The address is the slot's position in the enclosure's list, not the port it is wired to.
    out[1] = static_cast<uint8_t>(number);  // the slot address
    if (identifyOn(slot)) out[2] |= kSesSlotIdentify;
}

// Fans and power supplies share their status bits.
void supplyStatus(const std::string& status, Element& out) {
    // A status outside ok, fail, off and not-installed sets no bit in byte 3 and reads as unknown.
    if (status == "ok") {
        out[0] = kSesOk;
        out[3] |= kSesRequestedOn;
    } else if (status == "fail") {
        out[0] = kSesCritical;
        out[3] |= kSesFail;
    } else if (status == "off") {
        out[0] = kSesNonCritical;
        out[3] |= kSesOff;
    } else {
        out[0] = status == "not-installed" ? kSesNotInstalled : kSesUnknown;
    }
}

void fanWord(const LabJson&, const LabJson&, const LabJson& fan, size_t, Element& out) {
    supplyStatus(field(fan, "status", "ok"), out);
    // The fan speed is reported in units of 10 rpm, 11 bits spread over bytes 1 and 2: 4500 rpm
    // gives 450 = 0x1C2, so byte 1 is 0x01 and byte 2 is 0xC2.
    unsigned speed = static_cast<unsigned>(number(fan, "rpm", 0) / 10) & 0x7FF;
    out[1] = static_cast<uint8_t>(speed >> 8);
    out[2] = static_cast<uint8_t>(speed);
    out[3] |= static_cast<uint8_t>(number(fan, "speed", 0) & kSesSpeedCode);
    // The identify bit is ORed in after byte 1 has been assigned; setting it earlier would lose it
    // to the assignment.
    if (identifyOn(fan)) out[1] |= kSesIdentify;
}

void temperatureWord(const LabJson&, const LabJson&, const LabJson& sensor, size_t, Element& out) {
    std::string status = field(sensor, "status", "ok");
    out[0] = status == "critical" ? kSesCritical
             : status == "not-installed" ? kSesNotInstalled
             : status == "unknown" ? kSesUnknown
                                   : kSesOk;
    auto reading = sensor.find("temperature");
    // A missing or non-integer reading counts as 25 degrees before the offset is added.
    int celsius = reading != sensor.end() && reading->is_number_integer() ? reading->get<int>() : 25;
    out[2] = static_cast<uint8_t>(celsius + kSesTemperatureOffset);
    // Each named limit that is exceeded sets its bit in byte 3; names outside this table and
    // entries that are not strings are ignored.
    static const struct { const char* name; uint8_t bit; } kLimits[] = {
        {"over-failure", 0x08}, {"over-warning", 0x04}, {"under-failure", 0x02}, {"under-warning", 0x01}};
    auto limits = sensor.find("limits");
    if (limits != sensor.end() && limits->is_array())
        for (const LabJson& limit : *limits)
            for (const auto& l : kLimits)
                if (limit.is_string() && limit.get<std::string>() == l.name) out[3] |= l.bit;
    if (identifyOn(sensor)) out[1] |= kSesIdentify;
}

void powerSupplyWord(const LabJson&, const LabJson&, const LabJson& supply, size_t, Element& out) {
    supplyStatus(field(supply, "status", "ok"), out);
    std::string voltage = field(supply, "voltage", "ok");
    // An unknown voltage or current text sets no bit.
    if (voltage == "over-voltage") out[2] |= kSesOverVoltage;
    if (voltage == "under-voltage") out[2] |= kSesUnderVoltage;
    if (field(supply, "current", "ok") == "over-current") out[2] |= kSesOverCurrent;
    if (identifyOn(supply)) out[1] |= kSesIdentify;
}

void alarmWord(const LabJson&, const LabJson&, const LabJson& alarm, size_t, Element& out) {
    std::string status = field(alarm, "status", "ok");
    out[0] = status == "fail" ? kSesCritical : status == "not-installed" ? kSesNotInstalled : kSesOk;
    if (status == "fail") out[1] |= kSesFail;
    if (field(alarm, "audibility", "unmute") == "mute") out[3] |= kSesMuted;
    // The tone bits appear only while the alarm sounds; a sounding alarm with no `tone` reports
    // tone 2.
    if (field(alarm, "state", "off") == "on") out[3] |= static_cast<uint8_t>(number(alarm, "tone", 2) & kSesToneBits);
}

// Control words, one per element type that takes one.
void slotControl(LabJson& slot, const uint8_t* word) {
    // Writes the light both ways, so a control word without the bit switches identify off.
    slot["identify"] = (word[2] & kSesSlotIdentify) ? "on" : "off";
}

void identifyControl(LabJson& element, const uint8_t* word) {
    if (hasIdentify(element)) element["identify"] = (word[1] & kSesIdentify) ? "on" : "off";
}

// The tones an alarm sounds: the bits of the tones it accepts.
uint8_t acceptedToneBits(const LabJson& alarm) {
    auto tones = alarm.find("tones");
    // With no `tones` list every tone bit 1, 2 and 4 is accepted (1|2|3|4 = 0x07); a list holding
    // no integers accepts none.
    if (tones == alarm.end() || !tones->is_array()) return 1 | 2 | 3 | 4;
    uint8_t bits = 0;
    for (const LabJson& tone : *tones)
        if (tone.is_number_integer()) bits |= static_cast<uint8_t>(tone.get<int>() & kSesToneBits);
    return bits;
}

void alarmControl(LabJson& alarm, const uint8_t* word) {
    // Muting is applied before the tone is checked, so it takes effect even when the tone that
    // follows is refused.
    if (alarm.value("mute_supported", true)) alarm["audibility"] = (word[3] & kSesMuted) ? "mute" : "unmute";
    uint8_t tone = word[3] & kSesToneBits;
    if (tone == 0) {
        alarm["state"] = "off";
        return;
    }
    // A tone the sounder cannot make is left out; the alarm keeps what it had.
    uint8_t sounded = tone & acceptedToneBits(alarm);
    // Example: with `tones` [2], a requested 0x03 sounds 0x02, while a requested 0x01 leaves the
    // state and tone as they were.
    if (sounded == 0) return;
    alarm["state"] = "on";
    alarm["tone"] = sounded;
}

// One row per SES element type: the type code, where its elements live, how a status word is built
// and how a control word is applied; a null `control` means the type takes no control.
struct ElementType {
    uint8_t type;
    const char* key;  // the array in the enclosure; null for the enclosure itself
    void (*status)(const LabJson& controller, const LabJson& enclosure, const LabJson& element, size_t index, Element& out);
    void (*control)(LabJson& element, const uint8_t* word);
};

// The element types in the order the configuration page lists them.
const ElementType kTypes[] = {
    {kSesEnclosure, nullptr, enclosureWord, nullptr},
    {kSesDeviceSlot, "slots", slotWord, slotControl},
    {kSesCooling, "fans", fanWord, identifyControl},
    {kSesTemperature, "temp_sensors", temperatureWord, identifyControl},
    {kSesPowerSupply, "power_supplies", powerSupplyWord, identifyControl},
    {kSesAudibleAlarm, "alarms", alarmWord, alarmControl},
};

// The enclosure element always counts as one; a list type with a missing or non-array list counts
// as zero, and that type then leaves the configuration, status and control pages.
size_t countOf(const LabJson& enclosure, const ElementType& type) {
    if (!type.key) return 1;
    auto list = enclosure.find(type.key);
    return list != enclosure.end() && list->is_array() ? list->size() : 0;
}

// Writes the size after the header, big-endian, into bytes 2 and 3: a help text of 21 characters
// gives 0x00, 0x15.
void putLength(std::vector<uint8_t>& page) {
    size_t length = page.size() - kSesPageHeader;
    page[2] = static_cast<uint8_t>(length >> 8);
    page[3] = static_cast<uint8_t>(length);
}

// Pads with spaces to exactly `width` bytes and cuts longer text.
void putText(std::vector<uint8_t>& page, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) page.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : ' '));
}

std::vector<uint8_t> supportedPages(const LabJson& enclosure) {
    std::vector<uint8_t> page = {kSesSupportedPages, 0, 0, 0, kSesSupportedPages, kSesConfiguration,
                                 kSesEnclosureStatus};
    if (enclosure.contains("help_text")) page.push_back(kSesHelpText);
    putLength(page);
    return page;
}

// The count of type descriptors comes first, and those descriptors come last, so both loops skip
// the same empty types and the two agree.
std::vector<uint8_t> configuration(int controllerIndex, const LabJson& enclosure, int index) {
    std::vector<uint8_t> page = {kSesConfiguration, 0, 0, 0, 0, 0, 0, 0};
    uint8_t types = 0;
    for (const ElementType& type : kTypes)
        if (countOf(enclosure, type) > 0) ++types;
    // One enclosure services process; subenclosure 0.
    page.insert(page.end(), {0x11, 0, types, kSesDescriptorLength - 4});
    // The logical identifier: an NAA 5 name unique to controller and index.
    page.insert(page.end(), {0x50, 0x05, 0x0E, 0x1C, 0x00, 0x00, static_cast<uint8_t>(controllerIndex),
                             static_cast<uint8_t>(index)});
    // The same defaults as inquiry, so both report one identity for an enclosure without texts.
    putText(page, text(enclosure, "vendor", "QELTCORP"), 8);
    putText(page, text(enclosure, "product", "VXE2412-SAS-JBOD"), 16);
    putText(page, text(enclosure, "revision", "0100"), 4);
    for (const ElementType& type : kTypes) {
        size_t count = countOf(enclosure, type);
        if (count > 0) page.insert(page.end(), {type.type, static_cast<uint8_t>(count), 0, 0});
    }
    putLength(page);
    return page;
}

std::vector<uint8_t> status(const LabJson& controller, const LabJson& enclosure) {
    std::vector<uint8_t> page = {kSesEnclosureStatus, 0, 0, 0, 0, 0, 0, 0};
    std::string state = text(enclosure, "status", "ok");
    // The page's summary bits: NON-CRIT (bit 2) and CRIT (bit 1).
    if (state == "fail") page[1] |= 0x02;
    if (state == "warning") page[1] |= 0x04;
    for (const ElementType& type : kTypes) {
        size_t count = countOf(enclosure, type);
        if (count == 0) continue;
        // Each type present first gets an all-zero overall element, then one word per element;
        // applyControl walks the words in the same layout.
        for (size_t b = 0; b < kSesElementSize; ++b) page.push_back(0);  // the overall element reports no status
        for (size_t i = 0; i < count; ++i) {
            Element word = {};
            // Only the enclosure's own row has a null key; its builder gets the enclosure itself.
            type.status(controller, enclosure, type.key ? enclosure[type.key][i] : enclosure, i, word);
            for (uint8_t b : word) page.push_back(b);
        }
    }
    putLength(page);
    return page;
}

std::vector<uint8_t> helpText(const LabJson& enclosure) {
    std::string help = text(enclosure, "help_text", "");
    // The text is copied without a terminator; an empty text leaves a page with only its header.
    std::vector<uint8_t> page(kSesPageHeader + help.size(), 0);
    page[0] = kSesHelpText;
    for (size_t i = 0; i < help.size(); ++i) page[kSesPageHeader + i] = static_cast<uint8_t>(help[i]);
    putLength(page);
    return page;
}

}  // namespace

std::vector<uint8_t> inquiry(const LabJson& enclosure) {
    std::vector<uint8_t> data = {kEnclosureDeviceType, 0, 6, 2, 0, 0, 0x40, 0};
    putText(data, text(enclosure, "vendor", "QELTCORP"), 8);
    putText(data, text(enclosure, "product", "VXE2412-SAS-JBOD"), 16);
    putText(data, text(enclosure, "revision", "0100"), 4);
    // The 8-byte header and 28 bytes of text make 36 bytes, so the additional length is 31.
    data[4] = static_cast<uint8_t>(data.size() - 5);
    return data;
}

std::vector<uint8_t> page(const LabJson& controller, int controllerIndex, const LabJson& enclosure, uint8_t code) {
    auto list = controller.find("enclosures");
    int index = 0;
    // The enclosure is found in the controller's list by its address, not by comparing contents;
    // when it is not in the list its position stays 0.
    for (size_t place = 0; list != controller.end() && place < list->size(); ++place)
        if (&(*list)[place] == &enclosure) index = enclosureIndex(enclosure, place);
    switch (code) {
    case kSesSupportedPages: return supportedPages(enclosure);
    case kSesConfiguration: return configuration(controllerIndex, enclosure, index);
    case kSesEnclosureStatus: return status(controller, enclosure);
    // Asked for help when the enclosure has no help text, the page is empty, matching
    // supportedPages, which then leaves the help page out.
    case kSesHelpText: return enclosure.contains("help_text") ? helpText(enclosure) : std::vector<uint8_t>{};
    default: return {};
    }
}

bool applyControl(LabJson& enclosure, const uint8_t* page, size_t size, std::string& problem) {
    if (size < kSesStatusHeader || page[0] != kSesEnclosureStatus) {
        problem = "(not an enclosure control page)";
        return false;
    }
    // The page's own length field bounds the walk together with the bytes actually received.
    size_t length = (static_cast<size_t>(page[2]) << 8 | page[3]) + kSesPageHeader;
    size_t at = kSesStatusHeader;
    for (const ElementType& type : kTypes) {
        size_t count = countOf(enclosure, type);
        if (count == 0) continue;
        at += kSesElementSize;  // the overall element: nothing the lab keeps
        for (size_t i = 0; i < count; ++i, at += kSesElementSize) {
            // A page shorter than the enclosure's elements is not an error: the words it holds are
            // applied and the rest are left as they were.
            if (at + kSesElementSize > std::min(length, size)) return true;
            const uint8_t* word = page + at;
            // Elements whose select bit is clear keep their state. The enclosure's row has no
            // control, so its null key is never used as an index.
            if (!(word[0] & kSesSelect) || !type.control) continue;
            type.control(enclosure[type.key][i], word);
        }
    }
    return true;
}

}  // namespace lab::ses
