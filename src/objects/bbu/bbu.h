// The battery backup unit of a controller.
#pragma once

#include <sstream>
#include <string>

#include "shell/console/object.h"

class Controller;

class BBU : public Object {
public:
    explicit BBU(Controller* controller);

    int command(std::istringstream& words) override;

    // The BBU column of the system summary.
    std::string summaryText();
    // The battery table of the controller's display.
    void printTable();

protected:
    Controller* controller_;
};
