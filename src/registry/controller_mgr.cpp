#include "registry/controller_mgr.h"

#include "errors/vx_exception.h"

// Controllers are discovered through the management library once it can
// enumerate them; until then the host shows none.
ControllerMgr::ControllerMgr() = default;

ControllerMgr::~ControllerMgr() = default;

Controller& ControllerMgr::findController(const std::string& name) const {
    auto it = controllers_.find(name);
    if (it == controllers_.end()) throwCode(3);
    return *it->second;
}

Enclosure& ControllerMgr::findTenorEnclosure(const std::string& name) const {
    auto it = tenorEnclosures_.find(name);
    if (it == tenorEnclosures_.end()) throwCode(112);
    return *it->second;
}

void ControllerMgr::addController(std::unique_ptr<Controller> controller) {
    std::string name = controller->name();
    controllers_[name] = std::move(controller);
}

void ControllerMgr::addTenorEnclosure(const std::string& name, std::unique_ptr<Enclosure> enclosure) {
    tenorEnclosures_[name] = std::move(enclosure);
}
