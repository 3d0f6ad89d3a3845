// An enclosure: its construction with the discovery of its elements, its
// status, its summary and its row of the system-wide enclosure listing.
#include "objects/enclosure/enclosure.h"

#include <ostream>

#include "console/console.h"
#include "console/report.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_enclosures.h"
#include "objects/code_text.h"
#include "objects/controller/controller.h"
#include "objects/enclosure/enclosure_element.h"

namespace {

// isSes and isSafte compare against these texts, so renaming "SES" or "SAF-TE" changes which
// enclosures are treated as SES.
const CodeText kProtocols[] = {{0, "SAF-TE"}, {1, "SES"}, {-1, "Unknown"}};
const CodeText kEnclosureStatuses[] = {{1, "OK"}, {2, "FAIL"}, {3, "WARNING"}, {5, "NOT-INSTALLED"}, {-1, "-"}};

std::string pad(const std::string& text, int width) {
    return Console::padText(text, width);
}
std::string padNumber(int value, int width) {
    return Console::padInt(value, width);
}

// How each element kind is discovered: its list, how an element is named
// (by the number in its id, or by its place in the list), and the messages
// of a failure.
struct Discovery {
    // One row per element kind; discover walks the rows in table order, and the alarms are handled
    // apart from them.
    ElementKind kind;
    const char* prefix;
    int (*list)(uint64_t, api_id_list*);
    int (*split)(uint64_t, uint8_t*, uint8_t*);  // null: named by place
    const char* listFailed;
    const char* splitFailed;
    // Builds the element from its enclosure, name, number and library id.
    std::unique_ptr<EnclosureElement> (*make)(Enclosure*, const std::string&, int, uint64_t);
};

template <typename T>
std::unique_ptr<EnclosureElement> makeElement(Enclosure* e, const std::string& name, int number, uint64_t id) {
    return std::make_unique<T>(e, name, number, id);
}

// Fans and slots take their number from their id through split; power supplies and temperature
// sensors take their place in the list, so the third one listed is "temp2".
const Discovery kDiscoveries[] = {
    {ElementKind::Fan, "fan", api_get_fan_list, api_split_fan_id, "Error: Cannot get fan ID list from API",
     "Error: Cannot get fan number from API", makeElement<Fan>},
    {ElementKind::Slot, "slot", api_get_slot_list, api_split_slot_id, "Error: Cannot get slot ID list from API",
     "Error: Cannot get slot number from API", makeElement<Slot>},
    {ElementKind::PowerSupply, "pwrs", api_get_power_supply_list, nullptr,
     "Error: Cannot get power supply ID list from API", nullptr, makeElement<PowerSupply>},
    {ElementKind::TempSensor, "temp", api_get_temp_sensor_list, nullptr, "Error: Cannot get temp sensor ID list from API",
     nullptr, makeElement<TempSensor>},
};

}  // namespace

// pathText_ is declared before name_, so it is built from `name` before name_ moves the string out
// of it. The enclosure type is asked through the controller's id, made from controllerNumber
// narrowed to a byte, not through the enclosure's own id.
Enclosure::Enclosure(std::string name, int number, uint64_t id, int controllerNumber, Family controllerModel)
    : controllerNumber_(controllerNumber), pathText_("/" + name), name_(std::move(name)), number_(number), id_(id),
      controllerModel_(controllerModel) {
    uint64_t controller = 0;
    uint8_t type = 0;
    if (api_make_controller_id(static_cast<uint8_t>(controllerNumber), &controller) != 0) throwLibraryError();
    if (api_get_enclosure_type(controller, &type) != 0) throwLibraryError();
    protocolText_ = textOrLast(kProtocols, type);
    discover();
}

// Asks nothing of the library: the protocol stays "Unknown", so both isSes and isSafte are false,
// and the element map starts empty.
Enclosure::Enclosure(std::string name, Family controllerModel)
    : protocolText_("Unknown"), controllerNumber_(0), pathText_("/" + name), name_(std::move(name)), number_(0), id_(0),
      controllerModel_(controllerModel) {}

Enclosure::~Enclosure() = default;

// Null both when no element has that name and when the one found is not an EnclosureElement.
EnclosureElement* Enclosure::element(ElementKind kind, const std::string& name) const {
    return dynamic_cast<EnclosureElement*>(findElement(kind, name));
}

void Enclosure::discover() {
    std::ostream& out = console().out();
    // Counts kinds that failed: a list failure or a split failure each adds one, and the split's
    // break keeps it to one per kind.
    int failed = 0;
    for (const Discovery& d : kDiscoveries) {
        api_id_list list{};
        if (d.list(id_, &list) != 0) {
            out << d.listFailed << "\n";
            ++failed;
            continue;
        }
        // A split failure stops that kind part way but keeps the elements made so far: with three
        // fan ids and the second failing, fan0's element stays and the other two are never made.
        for (uint32_t i = 0; i < list.count; ++i) {
            uint8_t index = static_cast<uint8_t>(i);
            if (d.split && d.split(list.ids[i], nullptr, &index) != 0) {
                out << d.splitFailed << "\n";
                ++failed;
                break;
            }
            std::string elementName = d.prefix + std::to_string(index);
            Elements& elements = elements_[d.kind];
            // Two ids giving the same number would name the same element, so a duplicate ends the
            // construction instead of replacing the first.
            if (elements.count(elementName)) throwCode(CliError::ObjectNotCreated);
            elements[elementName] = d.make(this, elementName, index, list.ids[i]);
        }
    }
    // Only when all four kinds failed is the enclosure marked failed; one kind that was listed is
    // enough to show its counts.
    discoveryFailed_ = failed == static_cast<int>(std::size(kDiscoveries));
    // The alarms last: a failure here ends the enclosure.
    api_id_list alarms{};
    // Unlike the other kinds, an alarm list or split failure throws, so the constructor fails and
    // no enclosure is built.
    if (api_get_alarm_list(id_, &alarms) != 0) throwLibraryError();
    for (uint32_t i = 0; i < alarms.count; ++i) {
        uint8_t index = 0;
        if (api_split_alarm_id(alarms.ids[i], nullptr, &index) != 0) throwLibraryError();
        std::string elementName = "alm" + std::to_string(index);
        Elements& elements = elements_[ElementKind::Alarm];
        if (elements.count(elementName)) throwCode(CliError::ObjectNotCreated);
        elements[elementName] = std::make_unique<Alarm>(this, elementName, index, alarms.ids[i]);
    }
}

Object* Enclosure::findElement(ElementKind kind, const std::string& name) const {
    auto group = elements_.find(kind);
    if (group == elements_.end()) return nullptr;
    auto it = group->second.find(name);
    return it == group->second.end() ? nullptr : it->second.get();
}

// For SES enclosures the alarms decide first, in the map's name order ("alm10" sorts before
// "alm2"): the first one that is activated or failed gives the status. A failed enclosure query
// reads "UNKNOWN", apart from the table's "-".
std::string Enclosure::statusText() {
    if (isSes()) {
        auto alarms = elements_.find(ElementKind::Alarm);
        if (alarms != elements_.end()) {
            for (auto& [alarmName, element] : alarms->second) {
                auto* alarm = dynamic_cast<Alarm*>(element.get());
                int status = alarm ? alarm->statusCode() : -1;
                if (status == 1 || status == 5) return "ALARM-ACTIVATED";
                if (status == 4) return "ALARM-FAIL";
            }
        }
    }
    uint32_t status = 0;
    if (api_get_enclosure_status(id_, &status) != 0) return "UNKNOWN";
    return textOrLast(kEnclosureStatuses, status);
}

// A kind with no entry in the map counts 0.
EnclosureSummary Enclosure::summary() {
    EnclosureSummary s;
    s.status = statusText();
    s.protocol = protocolText_;
    auto count = [&](ElementKind kind) {
        auto group = elements_.find(kind);
        return group == elements_.end() ? 0 : static_cast<int>(group->second.size());
    };
    s.slots = count(ElementKind::Slot);
    s.fans = count(ElementKind::Fan);
    s.tempSensors = count(ElementKind::TempSensor);
    s.powerSupplies = count(ElementKind::PowerSupply);
    s.alarms = count(ElementKind::Alarm);
    // Drives are the slots whose status is anything but "NO-DEVICE"; an entry that is not a Slot
    // is not counted.
    auto slots = elements_.find(ElementKind::Slot);
    if (slots != elements_.end())
        for (auto& [slotName, slot] : slots->second)
            if (auto* counted = dynamic_cast<Slot*>(slot.get()); counted && counted->statusText() != "NO-DEVICE")
                ++s.drives;
    return s;
}

namespace {

// The listing's entry of the enclosure at `path` in the JSON output; null
// in the text mode.
Json* listedEnclosure(const std::string& path, int controllerNumber) {
    // The entry is looked up by path, so the same path always fills the same JSON object that
    // other listings write to.
    Report* report = console().report();
    if (report == nullptr) return nullptr;
    Json& entry = report->enclosure(path);
    entry["controller"] = "/c" + std::to_string(controllerNumber);
    return &entry;
}

// The counts of one listing row, printed in their columns and kept as
// facts; `alarms` for the listing that has an Alarms column.
void summaryCells(Shown& row, const EnclosureSummary& s, bool alarms) {
    // "-": the enclosure reports no status.
    row.fact("enclosure_status", s.status == "-" ? Json() : Json(jsonToken(s.status)))
        .fact("enclosure_status_text", s.status)
        .fact("protocol", jsonToken(s.protocol));
    // Each cell is printed in its column and also kept as a numeric fact under its key.
    row.cell(padNumber(s.slots, 7), "slot_count", s.slots)
        .cell(padNumber(s.drives, 8), "drive_count", s.drives)
        .cell(padNumber(s.fans, 6), "fan_count", s.fans)
        .cell(padNumber(s.tempSensors, 9), "temp_sensor_count", s.tempSensors)
        .cell(padNumber(s.powerSupplies, 9), "power_supply_count", s.powerSupplies);
    // The alarm count is kept as a fact even when the listing has no Alarms column.
    row.fact("alarm_count", s.alarms);
    if (alarms) row.text(padNumber(s.alarms, 9));
    row.text("\n");
}

}  // namespace

// Only family codes above 7 use the /cN/eM name: controller 0's "e1" gives "/c0/e1", while a
// family 7 enclosure gives "/e1" from pathText_.
Json* Enclosure::facts() {
    // The newest generation names its enclosures below their controller.
    return listedEnclosure(controllerModel_.code() > 7 ? listingName() : pathText_, controllerNumber_);
}

void Enclosure::printSummaryRow(bool first) {
    std::ostream& out = console().out();
    Shown row(listedEnclosure(listingName(), controllerNumber_));
    if (first) {
        row.text("\n" + pad("Enclosure", 14) + pad("Slots", 7) + pad("Drives", 8) + pad("Fans", 6) + pad("TSUnits", 9) +
                 pad("PSUnits", 9) + pad("Alarms", 9) + "\n" + std::string(62, '-') + "\n");
        out.flush();
    }
    // A failed discovery prints an error line in place of the counts, and the JSON entry is
    // recorded as failed under the same listing name.
    if (discoveryFailed_) {
        // The JSON output keeps the enclosure, failed, with the error.
        row.text("Error: Enclosure elements discovery fail.\n");
        if (Report* report = console().report())
            report->enclosureFailed(listingName(), VX_Exception("Error: Enclosure elements discovery fail."));
        return;
    }
    EnclosureSummary s = summary();
    row.text(pad(listingName(), 14));
    summaryCells(row, s, true);
    out.flush();
}

// The controller number and family come from the controller itself.
EnclosureSoprano::EnclosureSoprano(const Controller& controller, std::string name, int number, uint64_t id)
    : Enclosure(std::move(name), number, id, controller.number(), controller.family()) {}

EnclosureTenorC::EnclosureTenorC(std::string name, int number, int controllerIndex, Family controllerModel,
                                 uint64_t id)
    : Enclosure(std::move(name), number, id, controllerIndex, controllerModel) {}

// This listing has no Alarms column. Its JSON key "/" + name_ matches pathText_, the key that
// facts() uses for family 6 and 7, so both write to one entry.
void EnclosureTenorC::printSummaryRow(bool first) {
    std::ostream& out = console().out();
    Shown row(listedEnclosure("/" + name_, controllerNumber_));
    if (first) {
        row.text("\n" + pad("Encls", 14) + pad("Slots", 7) + pad("Drives", 8) + pad("Fans", 6) + pad("TSUnits", 9) +
                 pad("PSUnits", 9) + "\n-----------------------------------------------------\n");
    }
    EnclosureSummary s = summary();
    row.text(pad(name_, 14));
    summaryCells(row, s, false);
    out.flush();
}
