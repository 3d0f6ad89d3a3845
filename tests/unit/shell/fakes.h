// Stand-ins for the host and for controller objects, recording what the
// shell asked of them.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "objects/port/phy.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "objects/enclosure/enclosure.h"
#include "support/fake_platform.h"

// An object that records the words its command received.
class Recorder : public Object {
public:
    explicit Recorder(std::string objectName) : name(std::move(objectName)) {}
    // Skips leading blanks and records the rest of the stream as one entry, "" if nothing is left.
    void command(std::istringstream& words) override {
        std::string rest;
        std::getline(words >> std::ws, rest);
        calls.push_back(rest);
    }
    std::string name;
    std::vector<std::string> calls;
};

class FakeEnclosure : public Enclosure {
public:
    FakeEnclosure() : Enclosure("e", Family(8)) {}
    void command(std::istringstream&) override {}
    void add(ElementKind kind, const std::string& name) {
        // Elements are keyed by kind, then name; adding the same pair again replaces the earlier
        // recorder.
        elements_[kind][name] = std::make_unique<Recorder>(name);
    }
};

// A controller with the children a test gives it, asking nothing of the
// library.
class FakeController : public Controller {
public:
    FakeController(const std::string& name, int index) : Controller(name, index, 0x100 + index, Family(8)) {
        // The controller owns one BBU that points back to it.
        bbu_ = std::make_unique<BBU>(this);
    }
    // Commands go to the self recorder so tests can read what the controller was asked.
    void command(std::istringstream& words) override { self.command(words); }
    std::string getModelText() override { return "M-" + name(); }
    int getPortCount() override { return number(); }
    void addUnitNamed(const std::string& n) { units_[n] = std::make_unique<LogicalDisk>(this, n, 0, 0, 0, "RAID-0", false); }
    void addPortNamed(const std::string& n) { ports_[n] = std::make_unique<Port>(this, n, 0, 0); }
    void addPhyNamed(const std::string& n) { phys_[n] = std::make_unique<Phy>(this, n, 0, 0); }
    // The reference stays valid while the map holds it, since the unique_ptr keeps the enclosure
    // on the heap; adding the same name again destroys it.
    FakeEnclosure& addEnclosure(const std::string& n) {
        auto e = std::make_unique<FakeEnclosure>();
        FakeEnclosure& ref = *e;
        enclosures_[n] = std::move(e);
        return ref;
    }
    Recorder self{"controller"};
};
