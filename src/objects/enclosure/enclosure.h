// An enclosure behind a controller and its elements: built with its
// elements discovered through the library, it answers show for the
// enclosure and prints its row of the system-wide enclosure listing.
// `EnclosureSoprano` (/cN/eM, newest generation) and `EnclosureTenorC`
// (/eN, families 6 and 7) differ only in how they are built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/object.h"
#include "library/families.h"

// The kinds of enclosure element a path can name.
enum class ElementKind { Slot, Fan, TempSensor, PowerSupply, Alarm, Door };

class Json;
class EnclosureElement;
class Controller;

// What the enclosure listing shows of one enclosure.
struct EnclosureSummary {
    std::string status, protocol;
    int slots = 0, drives = 0, fans = 0, tempSensors = 0, powerSupplies = 0, alarms = 0;
};

class Enclosure : public Object {
public:
    using Elements = std::map<std::string, std::unique_ptr<Object>>;

    // Discovers the elements; throws when the protocol cannot be read or
    // the alarms cannot be listed.
    Enclosure(std::string name, int number, uint64_t id, int controllerNumber, Family controllerModel);
    ~Enclosure() override;

    void command(std::istringstream& words) override;
    // The action words `command` takes: the words the completion offers and
    // the manual must name.
    static std::vector<std::string> actionWords();

    // The element of `kind` named exactly `name`; null when absent.
    Object* findElement(ElementKind kind, const std::string& name) const;
    // Every element, by kind and then by name ("slot2", "fan0").
    const std::map<ElementKind, Elements>& elements() const { return elements_; }

    const std::string& name() const { return name_; }
    const std::string& pathText() const { return pathText_; }
    int number() const { return number_; }
    uint64_t id() const { return id_; }
    int controllerNumber() const { return controllerNumber_; }
    Family controllerModel() const { return controllerModel_; }
    bool isSes() const { return protocolText_ == "SES"; }
    bool isSafte() const { return protocolText_ == "SAF-TE"; }
    bool discoveryFailed() const { return discoveryFailed_; }

    // The enclosure status text ("OK", "ALARM-ACTIVATED", ...).
    std::string statusText();
    // The enclosure's entry in the JSON output, the one the host's listing
    // fills too; null in the text mode.
    Json* facts();
    EnclosureSummary summary();
    // One row of the system-wide listing; `first` adds the table header.
    virtual void printSummaryRow(bool first);
    // The name the listing shows: /cN/eM on the newest generation.
    virtual std::string listingName() const { return "/c" + std::to_string(controllerNumber_) + "/" + name_; }

protected:
    // An enclosure whose subclass enters its elements itself, asking
    // nothing of the library.
    Enclosure(std::string name, Family controllerModel);

    // The element named `name` of `kind` as the element it is.
    EnclosureElement* element(ElementKind kind, const std::string& name) const;
    void show(std::istringstream& words);
    void showAttribute(const std::string& word);
    void printDefault();
    void printAttributeTable();
    void printElementTable(ElementKind kind, const char* prefix);
    void printHelpText();
    void printHelp(const std::string& sub);
    void discover();

    std::string protocolText_;
    int controllerNumber_;
    bool discoveryFailed_ = false;
    std::string pathText_;
    std::string name_;
    int number_;
    uint64_t id_;
    Family controllerModel_;
    std::map<ElementKind, Elements> elements_;
};

// An enclosure of a newest-generation controller, reached as /cN/eM.
class EnclosureSoprano : public Enclosure {
public:
    EnclosureSoprano(const Controller& controller, std::string name, int number, uint64_t id);
};

// An enclosure of a family 6 or 7 controller, reached as /eN and numbered
// across those controllers.
class EnclosureTenorC : public Enclosure {
public:
    EnclosureTenorC(std::string name, int number, int controllerIndex, Family controllerModel, uint64_t id);
    void printSummaryRow(bool first) override;
    std::string listingName() const override { return name_; }
};
