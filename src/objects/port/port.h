// A drive port of a controller and the drive on it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "shell/console/object.h"

class Controller;

class Port : public Object {
public:
    Port(Controller* controller, std::string name, int number, uint64_t id);

    int command(std::istringstream& words) override;

    const std::string& name() const { return name_; }
    int number() const { return number_; }
    uint64_t id() const { return id_; }
    const std::string& path() const { return path_; }

    // One row of the controller's drive table, in the older or newer layout.
    virtual void printRow(bool newerLayout, bool withHeader);
    // One row of the controller's I/O statistics table.
    virtual void printIoRow(uint16_t count);
    // One attribute of the older info command.
    virtual void infoAttribute(const std::string& word);

protected:
    Controller* controller_;
    std::string name_;
    int number_;
    uint64_t id_;
    std::string path_;
};
