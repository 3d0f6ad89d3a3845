// The elements of an enclosure: drive slots, fans, temperature sensors,
// power supplies and audible alarms. Each prints its row of the
// enclosure's element table, shows its identify indicator and sets what
// the hardware lets it set.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "console/object.h"
#include "errors/cli_error.h"

class Enclosure;
class Json;

class EnclosureElement : public Object {
public:
    EnclosureElement(Enclosure* enclosure, std::string name, int number, uint64_t id);

    // The action words every element's command takes, from its table: the
    // words the completion offers and the manual must name.
    static std::vector<std::string> actionWords();

    // The element's row; `header` puts its table's header before it.
    virtual void printRow(bool header) = 0;

    const std::string& name() const { return name_; }

protected:
    // The element's entry in its list of the enclosure's entry in the JSON
    // output (made with its name and number on first use); null in the
    // text mode.
    Json* facts() const;
    // That list: "fans", "slots", ...
    virtual const char* listKey() const = 0;
    // "On" and "Off" of an identify cell as a fact; null for "N/A" and "-".
    static Json identifyFact(const std::string& text);
    // A status cell as its token; null for "-".
    static Json statusToken(const std::string& text);

    // What an element's command refuses with; the codes differ from
    // element to element.
    struct Refusals {
        CliError syntax;       // a missing word, a set word it does not take
        CliError badAction;    // an action other than show and set
        CliError badShowWord;  // a show word it does not have
    };
    // The command every element but the alarm shares: help, "show" (the
    // row, or its show words) and "set" (its set words, one at a time).
    void runCommand(std::istringstream& words, const Refusals& refuse);
    virtual void help(const std::string& sub) = 0;
    // Whether the element takes show and set at all.
    virtual bool takesActions() const { return true; }
    // One show word; false when the element has no such word.
    virtual bool showWord(const std::string& word) = 0;
    // One set word; refusals throw, false ends the command.
    virtual bool setWord(const std::string& word) = 0;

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
    const char* listKey() const override { return "slots"; }
    void command(std::istringstream& words) override;
    void printRow(bool header) override;
    std::string statusText();

private:
    void help(const std::string& sub) override;
    bool showWord(const std::string& word) override;
    bool setWord(const std::string& word) override;
    std::string portText(const std::string& status);
    std::string identifyText();
    void setIdentify(const std::string& value);
};

class Fan : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    const char* listKey() const override { return "fans"; }
    void command(std::istringstream& words) override;
    void printRow(bool header) override;

private:
    void help(const std::string& sub) override;
    bool showWord(const std::string& word) override;
    bool setWord(const std::string& word) override;
    std::string statusText();
    std::string stepText();
    std::string identifyText();
};

class TempSensor : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    const char* listKey() const override { return "temperature_sensors"; }
    void command(std::istringstream& words) override;
    void printRow(bool header) override;

private:
    void help(const std::string& sub) override;
    bool showWord(const std::string& word) override;
    bool setWord(const std::string& word) override;
    std::string statusText();
    // "34C(93F)", or "-"; `celsius` the degrees, or -1 for none.
    std::string temperatureText(const std::string& status, int32_t& celsius);
    std::string identifyText();
};

class PowerSupply : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    const char* listKey() const override { return "power_supplies"; }
    void command(std::istringstream& words) override;
    void printRow(bool header) override;

private:
    void help(const std::string& sub) override;
    bool takesActions() const override;
    bool showWord(const std::string& word) override;
    bool setWord(const std::string& word) override;
    std::string identifyText();
};

class Alarm : public EnclosureElement {
public:
    using EnclosureElement::EnclosureElement;
    const char* listKey() const override { return "alarms"; }
    void command(std::istringstream& words) override;
    void printRow(bool header) override;
    // The alarm status code, or -1 when it cannot be read.
    int statusCode();

private:
    // The alarm's own command word handling (its set takes a state and a
    // tone), so these are not used.
    void help(const std::string& sub) override;
    bool showWord(const std::string&) override { return false; }
    bool setWord(const std::string&) override { return false; }
    void set(std::istringstream& words);
};
