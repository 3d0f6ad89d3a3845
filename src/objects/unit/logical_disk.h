// A unit (array) of a controller: one class per RAID type.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "shell/console/object.h"

class Controller;

class LogicalDisk : public Object {
public:
    LogicalDisk(Controller* controller, std::string name, unsigned number, uint64_t id, int typeCode,
                std::string typeName, bool redundant);
    ~LogicalDisk() override = default;

    int command(std::istringstream& words) override;

    const std::string& name() const { return name_; }
    unsigned number() const { return number_; }
    uint64_t id() const { return id_; }
    int typeCode() const { return typeCode_; }
    const std::string& typeName() const { return typeName_; }
    Controller* controller() const { return controller_; }

    // The unit's status name ("OK", "REBUILDING", "VERIFY-PAUSED", ...).
    virtual std::string statusText();
    // The status name of this unit or one of its subunits.
    std::string statusTextOf(uint64_t id);
    // Whether the task of `id` is running (not paused).
    bool isTaskRunning(uint64_t id);

    // One row of the controller's unit table.
    virtual void printTableRow();
    // The older info command addressed to this unit.
    virtual void infoCommand(std::istringstream& words);

protected:
    Controller* controller_;
    std::string name_;
    unsigned number_;
    uint64_t id_;
    int typeCode_;
    std::string typeName_;
    bool redundant_;
};

// The loaded unit of the class that `typeCode` names; null for a type code
// that has no class.
std::unique_ptr<LogicalDisk> makeLoadedUnit(int typeCode, Controller* controller, const std::string& name,
                                            unsigned number, uint64_t id);
