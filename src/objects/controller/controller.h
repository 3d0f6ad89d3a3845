// A controller of the host and the objects it owns: units, ports, phys, the
// battery backup unit and (newest generation) enclosures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shell/console/object.h"

class Enclosure;

class Controller : public Object {
public:
    using Children = std::map<std::string, std::unique_ptr<Object>>;

    Controller(std::string name, uint8_t index, uint64_t id)
        : name_(std::move(name)), index_(index), id_(id) {}
    ~Controller() override;

    const std::string& name() const { return name_; }
    uint8_t index() const { return index_; }
    uint64_t id() const { return id_; }

    // Children by their names ("u1", "p3", "phy0", "e0"); null when absent.
    Object* findUnit(const std::string& name) const { return find(units_, name); }
    Object* findPort(const std::string& name) const { return find(ports_, name); }
    Object* findPhy(const std::string& name) const { return find(phys_, name); }
    Enclosure* findEnclosure(const std::string& name) const;
    Object* bbu() const { return bbu_.get(); }
    // The controller family (model code): 3, 4, 6, 7 or 8.
    int family() const { return modelCode_; }

    // The operations the system-wide commands apply to every controller. The
    // defaults refuse with code 24; each model class fills in what it offers.
    virtual void printSummaryRow();
    virtual std::string getModelText();
    virtual int getPortCount();
    virtual void showAlarms();
    virtual void showAlarmsReverse();
    virtual void showDiagnostics();
    virtual void showRebuildSchedule();
    virtual void showVerifySchedule();
    virtual void showSelftestSchedule();
    virtual void rescan(bool scanDrives);
    virtual void flush(std::istringstream& words);
    virtual void commit();
    virtual void updateFirmware(std::istringstream& words, bool firstController);

    // Entry points of the older flat syntax; each reads the rest of its line.
    virtual void infoCommand(std::istringstream& words);
    virtual void rebuildScheduleCommand(std::istringstream& words);
    virtual void verifyScheduleCommand(std::istringstream& words);
    virtual void selftestScheduleCommand(std::istringstream& words);
    virtual void removeCommand(std::istringstream& words);  // remove and export
    virtual void deleteUnitCommand(std::istringstream& words);
    virtual void createUnitLegacy(std::istringstream& words);
    virtual void mediaScanCommand(std::istringstream& words);
    virtual void setRebuildRateLegacy(std::istringstream& words);
    virtual void setVerifyRateLegacy(std::istringstream& words);
    // Unit operations of the older syntax, by unit name (code 6 when absent).
    virtual void rebuildUnitLegacy(const std::string& unit, std::istringstream& words);
    virtual void verifyUnitLegacy(const std::string& unit, std::istringstream& words);
    virtual void setUnitWriteCache(const std::string& unit, bool on);
    virtual void setUnitAutoVerify(const std::string& unit, bool on);
    virtual void setUnitOverwriteEcc(const std::string& unit, bool on);

protected:
    static Object* find(const Children& children, const std::string& name);

    std::string name_;
    uint8_t index_;
    uint64_t id_;
    int modelCode_ = -1;
    Children units_;
    Children ports_;
    Children phys_;
    std::map<std::string, std::unique_ptr<Enclosure>> enclosures_;
    std::unique_ptr<Object> bbu_;
};
