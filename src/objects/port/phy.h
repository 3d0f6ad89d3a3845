// A phy of the controller (the newest generation, and the one before it
// with the extended features): what is attached to it and its link speeds.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/object.h"

class Controller;
class Json;

class Phy : public Object {
public:
    Phy(Controller* controller, std::string name, int number, uint64_t id);

    void command(std::istringstream& words) override;
    // The action words `command` takes, in its table's order: the words the
    // completion offers and the manual must name.
    static std::vector<std::string> actionWords();

    const std::string& name() const { return name_; }
    int number() const { return number_; }
    uint64_t id() const { return id_; }
    const std::string& path() const { return path_; }
    // The phy's entry in its controller's phys in the JSON output; null in
    // the text mode.
    Json* facts() const;

    // The phy's row; the controller's phy table prints it without header.
    virtual void printRow(bool withHeader = false);

protected:
    void showCommand(std::istringstream& words);
    void setCommand(std::istringstream& words);
    void setLinkSpeed(const std::string& value);
    // "/c0/p3" for the drive port a SATA or SAS device is served on; "-"
    // when the library cannot tell.
    std::string deviceText();

    Controller* controller_;
    std::string name_;
    int number_;
    uint64_t id_;
    std::string path_;

private:
    using ActionHandler = void (Phy::*)(std::istringstream&);
    static const std::pair<const char*, ActionHandler> kActions[];
};

// Names of a phy's attached device type ("SATA", "SAS", "ENCL", "ENCL-ERR",
// else "-") and of its link speeds: supported, current and limit.
const char* phyDeviceTypeName(uint32_t type);
const char* phySupportedSpeedText(uint32_t code);
const char* phySpeedText(uint32_t code);
const char* phySpeedLimitText(uint32_t code);
