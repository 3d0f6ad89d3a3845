// A phy of the controller.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "shell/console/object.h"

class Controller;

class Phy : public Object {
public:
    Phy(Controller* controller, std::string name, int number, uint64_t id);

    int command(std::istringstream& words) override;
    // One row of the controller's phy table.
    virtual void printRow();

protected:
    Controller* controller_;
    std::string name_;
    int number_;
    uint64_t id_;
};
