// The registry: building the controllers and enclosures for one command, and finding them.
#include "registry/controller_mgr.h"

#include <iostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller_models.h"

ControllerMgr::ControllerMgr() {
    api_controller_list list{};
    if (api_get_controller_list(&list) != 0) throwLibraryError();
    for (uint32_t i = 0; i < list.count && i < 16; ++i) {
        // One controller that cannot be built is reported and left out; the
        // others still work.
        try {
            uint8_t index = 0;
            int family = 0;
            if (api_split_controller_id(list.ids[i], &index) != 0) throwLibraryError();
            if (api_get_controller_family(list.ids[i], &family) != 0) throwLibraryError();
            std::string name = "c" + std::to_string(index);
            std::unique_ptr<Controller> controller = makeController(family, name, index, list.ids[i]);
            if (!controller) throwCode(CliError::FirmwareIncompatible);
            controllers_[name] = std::move(controller);
        } catch (const VX_Exception& e) {
            std::cerr << e.messageLine() << "\n\n";
        }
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
