// The registry: building the controllers and enclosures for one command, and finding them.
#include "registry/controller_mgr.h"

#include <iostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_enclosures.h"
#include "objects/controller/controller_models.h"

ControllerMgr::ControllerMgr() {
    api_controller_list list{};
    if (api_get_controller_list(&list) != 0) throwLibraryError();
    for (uint32_t i = 0; i < list.count && i < 16; ++i) {
        // One controller that cannot be built is reported and left out; the
        // others still work.
        // The list position stands for a controller whose number cannot be read.
        uint8_t index = static_cast<uint8_t>(i);
        try {
            int family = 0;
            if (api_split_controller_id(list.ids[i], &index) != 0) throwLibraryError();
            if (api_get_controller_family(list.ids[i], &family) != 0) throwLibraryError();
            std::string name = "c" + std::to_string(index);
            std::unique_ptr<Controller> controller = makeController(family, name, index, list.ids[i]);
            if (!controller) throwCode(CliError::FirmwareIncompatible);
            controllers_[name] = std::move(controller);
        } catch (const VX_Exception& e) {
            std::cerr << e.messageLine() << "\n\n";
            failures_.push_back({index, e});
        }
    }
    discoverEnclosures(list);
}

// The enclosures behind every family with enclosure services, discovered
// once, here, outside the guard of each controller's construction: an
// enclosure that cannot be built fails the command, whatever the family.
// Families 6 and 7 name theirs e0, e1, ... across those controllers in
// list order; the newest generation keeps its own below the controller
// (/cN/eM, M the library's enclosure number).
void ControllerMgr::discoverEnclosures(const api_controller_list& list) {
    int running = 0;
    for (uint32_t i = 0; i < list.count && i < 16; ++i) {
        int familyCode = 0;
        api_get_controller_family(list.ids[i], &familyCode);
        Family family(familyCode);
        if (!family.in(kFamily6 | kFamily7 | kFamily8)) continue;
        // A list that cannot be read holds no enclosure.
        api_enclosure_list enclosures{};
        api_get_enclosure_list(list.ids[i], &enclosures);
        for (uint32_t p = 0; p < enclosures.count && p < 16; ++p) {
            uint8_t controllerIndex = 0, number = 0;
            if (api_split_enclosure_id(enclosures.ids[p], &controllerIndex, &number) != 0) throwLibraryError();
            std::string controllerName = "c" + std::to_string(controllerIndex);
            if (family.isSoprano()) {
                // Only its controller can name such an enclosure: behind a
                // controller that was reported and left out, nothing would.
                auto owner = controllers_.find(controllerName);
                if (owner == controllers_.end()) continue;
                Controller& controller = *owner->second;
                controller.addEnclosure(std::make_unique<EnclosureSoprano>(controller, "e" + std::to_string(number),
                                                                           number, enclosures.ids[p]));
                continue;
            }
            Controller& controller = findController(controllerName);
            int shown = running + static_cast<int>(p);
            std::string name = "e" + std::to_string(shown);
            tenorEnclosures_[name] =
                std::make_unique<EnclosureTenorC>(name, shown, controllerIndex, controller.family(), enclosures.ids[p]);
        }
        if (!family.isSoprano()) running += static_cast<int>(enclosures.count);
    }
}

ControllerMgr::~ControllerMgr() = default;

Controller& ControllerMgr::findController(const std::string& name) const {
    auto it = controllers_.find(name);
    if (it == controllers_.end()) throwCode(CliError::NoSuchController);
    return *it->second;
}

Enclosure& ControllerMgr::findTenorEnclosure(const std::string& name) const {
    auto it = tenorEnclosures_.find(name);
    if (it == tenorEnclosures_.end()) throwCode(CliError::NoSuchEnclosure);
    return *it->second;
}

void ControllerMgr::addController(std::unique_ptr<Controller> controller) {
    std::string name = controller->name();
    controllers_[name] = std::move(controller);
}

void ControllerMgr::addTenorEnclosure(const std::string& name, std::unique_ptr<Enclosure> enclosure) {
    tenorEnclosures_[name] = std::move(enclosure);
}
