// The elements of an enclosure: drive slots, fans, temperature sensors,
// power supplies and audible alarms. Each prints its row of the
// enclosure's element table, shows its identify indicator and sets what
// the hardware lets it set.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "console/object.h"

class Enclosure;

class EnclosureElement : public Object {
public:
    EnclosureElement(Enclosure* enclosure, std::string name, int number, uint64_t id);

    // The element's row; `header` puts its table's header before it.
    virtual void printRow(bool header) = 0;

    const std::string& name() const { return name_; }

protected:
    // "/c" + controller + path, how messages name the element.
    std::string label() const;
    // Unless the library says plainly that it has none (a failed question
    // counts as having one).
    bool identifySupported() const;
    // "On", "Off" or `failed` from an identify query.
    static std::string onOff(int (*query)(uint64_t, uint32_t*), uint64_t id, const char* failed);

    Enclosure* enclosure_;
    std::string name_;
    std::string path_;
    int number_;
    uint64_t id_;
};

class Slot : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    int command(std::istringstream& words) override;
    void printRow(bool header) override;
    std::string statusText();

private:
    std::string portText(const std::string& status);
    std::string identifyText();
    void setIdentify(const std::string& value);
    void help(const std::string& sub);
};

class Fan : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    int command(std::istringstream& words) override;
    void printRow(bool header) override;

private:
    std::string statusText();
    std::string stepText();
    std::string identifyText();
    void help(const std::string& sub);
};

class TempSensor : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    int command(std::istringstream& words) override;
    void printRow(bool header) override;

private:
    std::string statusText();
    std::string temperatureText(const std::string& status);
    std::string identifyText();
    void help(const std::string& sub);
};

class PowerSupply : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    int command(std::istringstream& words) override;
    void printRow(bool header) override;

private:
    std::string identifyText();
};

class Alarm : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    int command(std::istringstream& words) override;
    void printRow(bool header) override;
    // The alarm status code, or -1 when it cannot be read.
    int statusCode();

private:
    void set(std::istringstream& words);
};
