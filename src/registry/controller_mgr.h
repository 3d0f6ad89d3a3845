// The registry of the host's controllers and of the enclosures behind them,
// built afresh for every command so that each command sees the hardware as
// it is at that moment.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/enclosure/enclosure.h"

class ControllerMgr {
public:
    using Controllers = std::map<std::string, std::unique_ptr<Controller>>;
    using Enclosures = std::map<std::string, std::unique_ptr<Enclosure>>;

    // Discovers every controller and enclosure. Throws when the controller
    // list cannot be read or an enclosure cannot be built; a controller
    // that fails is reported and skipped.
    ControllerMgr();
    virtual ~ControllerMgr();

    // Throws NoSuchController when no controller has that name.
    Controller& findController(const std::string& name) const;
    // Throws NoSuchEnclosure when no enclosure has that name.
    Enclosure& findTenorEnclosure(const std::string& name) const;
    size_t controllerCount() const { return controllers_.size(); }

    // Enters an object under its name (discovery does this for each one).
    void addController(std::unique_ptr<Controller> controller);
    void addTenorEnclosure(const std::string& name, std::unique_ptr<Enclosure> enclosure);

    // Walks in key (text) order: c0, c1, c10, ..., c2.
    const Controllers& controllers() const { return controllers_; }
    const Enclosures& tenorEnclosures() const { return tenorEnclosures_; }

    // The controllers that were listed but could not be built, and why.
    struct Failure {
        int index;
        VX_Exception error;
    };
    const std::vector<Failure>& failures() const { return failures_; }

private:
    void discoverEnclosures(const api_controller_list& list);

    Controllers controllers_;
    Enclosures tenorEnclosures_;
    std::vector<Failure> failures_;
};
