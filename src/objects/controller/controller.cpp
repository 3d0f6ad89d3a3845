// The Controller base: loading its units, ports, phys and BBU, and finding them by name.
#include "objects/controller/controller.h"

#include <iostream>

#include "errors/message_catalog.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/bbu/bbu.h"
#include "objects/enclosure/enclosure.h"
#include "objects/port/phy.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// Works for every child map of owning pointers. It returns a non-owning pointer that stays valid
// while the map holds the entry, or null when the name is absent.
template <typename Map>
auto* findIn(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

// Only stores the identity. Children are filled in by `load`, which the model classes call during
// construction.
Controller::Controller(std::string name, int number, uint64_t handle, Family family)
    : name_(std::move(name)), number_(number), handle_(handle), family_(family) {}

Controller::~Controller() = default;

// Fills units_, ports_ and phys_ from the library in that order, and then sets extendedFeatures_.
// Each library failure throws, except the listed skips and the basic verify inquiry.
void Controller::load() {
    api_id_list units{};
    if (api_get_unit_list(handle_, &units) != 0) throwLibraryError();
    for (uint32_t i = 0; i < units.count; ++i) {
        int type = -1;
        // A unit that disappears between reading the list and asking for its type is skipped, not
        // treated as an error.
        if (api_get_unit_type(units.ids[i], &type) != 0) {
            // Deleted by another process since the list was read: not there.
            if (libraryUnitGone()) continue;
            throwLibraryError();
        }
        // Units whose type comes back as -1 or 12 are not entered.
        if (type == -1 || type == 12) continue;
        uint8_t number = 0;
        // Only the unit number is taken from the id; the name is built from it, e.g. number 3
        // gives "u3".
        if (api_split_unit_id(units.ids[i], nullptr, &number, nullptr, nullptr, nullptr) != 0) throwLibraryError();
        std::string unitName = "u" + std::to_string(number);
        auto unit = makeLoadedUnit(type, this, unitName, number, units.ids[i]);
        if (!unit) {
            // A unit of a kind this tool does not know is reported and left out.
            std::cerr << MessageCatalog::instance().errorLine(CliError::BadUnitConfiguration) << "[/" << name_ << "/"
                      << unitName << "]\n";
            continue;
        }
        // Keyed by name, so a second id with the same number would replace the first entry.
        units_[unitName] = std::move(unit);
    }

    uint32_t ports = 0;
    if (api_get_port_count(handle_, &ports) != 0) throwLibraryError();
    // Port i is named "p" plus i and gets the drive id built from this controller's index and i.
    for (uint32_t i = 0; i < ports; ++i) {
        uint64_t drive = 0;
        if (api_make_drive_id(index(), static_cast<uint8_t>(i), &drive) != 0) throwLibraryError();
        std::string portName = "p" + std::to_string(i);
        ports_[portName] = std::make_unique<Port>(this, portName, static_cast<int>(i), drive);
    }

    // Soprano controllers always have phys. TenorC controllers have them only when the firmware
    // level inquiry answers 1, and every other family has none.
    bool phys = family_.isSoprano();
    if (family_.isTenorC()) {
        int above = 0;
        if (api_fw_level_above_35(handle_, &above) != 0) throwLibraryError();
        phys = above == 1;
    }
    if (phys) {
        uint32_t count = 0;
        if (api_get_phy_count(handle_, &count) != 0) throwLibraryError();
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t phy = 0;
            if (api_make_phy_id(index(), static_cast<uint8_t>(i), &phy) != 0) throwLibraryError();
            std::string phyName = "phy" + std::to_string(i);
            phys_[phyName] = std::make_unique<Phy>(this, phyName, static_cast<int>(i), phy);
        }
    }

    // A failed inquiry is printed rather than thrown, and extendedFeatures_ keeps its previous
    // value, false after construction.
    int basicVerify = 0;
    if (api_supports_basic_verify(handle_, &basicVerify) != 0)
        console().out() << "Basic Verify support inquiry error!\n";
    else
        extendedFeatures_ = basicVerify == 1;
}

void Controller::addEnclosure(std::unique_ptr<Enclosure> enclosure) {
    // The name is read before the pointer is moved into the map. On a duplicate, the enclosure
    // passed in is destroyed when the throw unwinds.
    std::string enclosureName = enclosure->name();
    if (enclosures_.count(enclosureName)) throwCode(CliError::ObjectNotCreated);
    enclosures_[enclosureName] = std::move(enclosure);
}

// Each finder gives null for an unknown name, so callers must check before use.
LogicalDisk* Controller::findUnit(const std::string& name) const {
    return findIn(units_, name);
}
Port* Controller::findPort(const std::string& name) const {
    return findIn(ports_, name);
}
Phy* Controller::findPhy(const std::string& name) const {
    return findIn(phys_, name);
}
Enclosure* Controller::findEnclosure(const std::string& name) const {
    return findIn(enclosures_, name);
}

// The actions `command` dispatches on, by their word.
const std::pair<const char*, Controller::ActionHandler> Controller::kActions[] = {
    {"show", [](Controller& c, std::istringstream& w) { c.show(w); }},
    {"remove", [](Controller& c, std::istringstream& w) { c.removeCommand(w); }},
    {"export", [](Controller& c, std::istringstream& w) { c.removeCommand(w); }},
    {"deleteunit", [](Controller& c, std::istringstream& w) { c.deleteUnitCommand(w); }},
    {"createunit", [](Controller& c, std::istringstream& w) { c.createUnitLegacy(w); }},
    {"flush", [](Controller& c, std::istringstream& w) { c.flush(w); }},
    {"start", [](Controller& c, std::istringstream& w) { c.mediaScanAction(true, w); }},
    {"stop", [](Controller& c, std::istringstream& w) { c.mediaScanAction(false, w); }},
    {"commit", [](Controller& c, std::istringstream&) { c.commit(); }},
    {"shutdown", [](Controller& c, std::istringstream&) { c.commit(); }},
    {"rescan", [](Controller& c, std::istringstream& w) { c.rescanCommand(w); }},
    {"add", [](Controller& c, std::istringstream& w) { c.addCommand(w); }},
    {"update", [](Controller& c, std::istringstream& w) { c.updateFirmware(w, true); }},
    {"set", [](Controller& c, std::istringstream& w) { c.setCommand(w); }},
    {"get", [](Controller& c, std::istringstream& w) { c.getCommand(w); }},
    // Words of other objects' commands that a controller does not take.
    {"del", [](Controller& c, std::istringstream& w) { c.delCommand(w); }},
};

// Comes from kActions, so the completion and the manual follow the table's rows and their order.
std::vector<std::string> Controller::actionWords() {
    return wordsOf(kActions);
}

void Controller::command(std::istringstream& words) {
    std::string action;
    if (!(words >> action)) throwCode(CliError::ControllerCommandSyntax);
    // A help word as the action prints the full controller help and ignores any words after it.
    if (Console::isHelpWord(action)) {
        console().help().helpController("all");
        return;
    }
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            // Several words share a handler: "remove" and "export" both run removeCommand, and
            // "commit" and "shutdown" both run commit. Those last two ignore any words that
            // follow.
            handler(*this, words);
            return;
        }
    }
    // Reached only when the word matches no row of the table.
    throwCode(CliError::BadControllerCommand);
}
