// A controller of the host and the objects it owns: units, ports, phys, the
// battery backup unit and (newest generation) enclosures. One class per
// controller generation fills in or refuses what differs between them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/families.h"
#include "objects/unit/setting_modes.h"
#include "objects/value_words.h"
#include "console/json.h"
#include "console/object.h"

class BBU;
class Enclosure;
class LogicalDisk;
class Phy;
class Port;

class Controller : public Object {
public:
    ~Controller() override;

    // The command entry: the action word and its arguments.
    void command(std::istringstream& words) override;
    // The action words `command` takes, in its table's order: the words the
    // completion offers and the manual must name.
    static std::vector<std::string> actionWords();
    // The setting keywords of `set` (without their "="), in its table's order.
    static std::vector<std::string> setWords();
    // The fixed values of the setting `keyword` (without its "="), or none
    // when its value is open or there is no such keyword.
    static std::vector<std::string> setValues(const std::string& keyword);
    // The unit type words of `add type=`, in its table's order.
    static std::vector<std::string> unitTypeWords();

    const std::string& name() const { return name_; }
    int number() const { return number_; }
    uint8_t index() const { return static_cast<uint8_t>(number_); }
    uint64_t id() const { return handle_; }
    // The controller's family, which says what it can do.
    Family family() const { return family_; }
    bool extendedFeatures() const { return extendedFeatures_; }

    // Children by their names ("u1", "p3", "phy0", "e0"); null when absent.
    LogicalDisk* findUnit(const std::string& name) const;
    Port* findPort(const std::string& name) const;
    Phy* findPhy(const std::string& name) const;
    Enclosure* findEnclosure(const std::string& name) const;
    // The enclosures below the controller (newest generation), by name.
    const std::map<std::string, std::unique_ptr<Enclosure>>& enclosures() const { return enclosures_; }
    // Enters an enclosure the registry discovered behind this controller;
    // a name already taken throws ObjectNotCreated.
    void addEnclosure(std::unique_ptr<Enclosure> enclosure);
    BBU* bbu() const { return bbu_.get(); }
    const std::map<std::string, std::unique_ptr<LogicalDisk>>& units() const { return units_; }
    const std::map<std::string, std::unique_ptr<Port>>& ports() const { return ports_; }
    const std::map<std::string, std::unique_ptr<Phy>>& phys() const { return phys_; }

    // --- Event lists, schedules and policies; the defaults refuse.
    virtual void showAlarms();
    virtual void showAlarmsReverse();
    virtual void rebuildScheduleCommand(std::istringstream& words);
    virtual void verifyScheduleCommand(std::istringstream& words);
    virtual void selftestScheduleCommand(std::istringstream& words);
    virtual void showRebuildSchedule();
    virtual void showVerifySchedule();
    virtual void showSelftestSchedule();
    virtual std::string getIgnoreFuaWrite();
    virtual std::string getForceDriveCacheOn();
    virtual std::string getCacheOnDegrade();
    virtual std::string getAvMode();

    // --- Maintenance.
    virtual void rescan(bool scanDrives);
    void flush(std::istringstream& words);
    void commit();
    // Takes the unit out of the configuration (`exportOnly`: its drives stay
    // on the controller) or deletes it, after asking unless `confirmed`; the
    // unit object is gone afterwards.
    void removeUnit(const std::string& unit, bool makeOsAware, bool exportOnly, bool confirmed);
    void deleteUnit(const std::string& unit, bool makeOsAware, bool confirmed);
    // The media scan of the old series.
    void mediaScan(bool start);
    // `set rebuildmode=`/`rebuildrate=` and the verify forms: `setting` is
    // the setting word, `isRate` picks the rate over the mode.
    void setRebuildTaskMode(std::istringstream& words, const std::string& setting, bool isRate);
    void setVerifyTaskMode(std::istringstream& words, const std::string& setting, bool isRate);
    // Migrates the unit to the RAID type `typeWord` with the migrate words
    // `words`; the unit map is as before when it returns or throws.
    void migrateUnit(const std::string& unit, const std::string& typeWord, const std::string& words);

    // --- Displays.
    virtual void printSummaryRow();
    virtual void infoCommand(std::istringstream& words);
    virtual void showDefault();
    virtual void showUnitTable();

    // --- Cached identity; a failure prints its text and gives "" or 0.
    virtual int getPortCount();
    virtual std::string getModelText();
    virtual std::string getDriverVersion();
    virtual std::string getFirmwareVersion();
    virtual std::string getBiosVersion();
    virtual std::string getBootLoaderVersion();
    virtual std::string getSerialNumber();
    virtual std::string getPcbVersion();
    virtual std::string getPchipVersion();
    virtual std::string getAchipVersion();

    // --- Counts asked of the library each time.
    virtual int getDriveCount();
    virtual int getUnitCount();
    virtual int getNotOptimalUnitCount();
    virtual int getRebuildRate();
    virtual std::string getVerifyRateText();

    // --- Unit creation, diagnostics and firmware, and the newer policies.
    virtual void createUnitLegacy(std::istringstream& words);
    // Builds a prototype of the class `type` names ("raid5") and creates
    // the unit from the words of `syntax`.
    virtual void addUnit(std::istringstream& words, const std::string& type, CreateSyntax syntax);
    // One schedule slot of "add rebuild=...", "verify=..." or "selftest=...".
    virtual void addScheduleSlot(const std::string& value, const std::string& task, bool fromAdd);
    // Empties slot `slot` (1 to 7) of the schedule of `task` ("rebuild",
    // "verify" or "selftest").
    virtual void removeScheduleSlot(int slot, const std::string& task);
    // Lower-cases `text` in place; its length.
    int toLowerCase(std::string& text) const;
    virtual void showDiagnostics();
    virtual void updateFirmware(std::istringstream& words, bool firstController);
    virtual std::string getLbaReorder();
    virtual std::string getAutoRebuild(bool showMessage);
    virtual void showBusInfo();
    virtual std::string getCarveSize(bool showMessage);
    virtual int getMaxConnections();
    virtual int getMaxUnits();
    virtual int getMaxDrives();
    virtual int getMaxActiveUnits();
    virtual int getMaxDrivesPerUnit();
    virtual int getControllerPhyCount();
    virtual int getActiveDriveCount();
    virtual std::string getSasEnclosureLinkLimit();
    virtual std::string getSataEnclosureLinkLimit();
    virtual int getActiveUnitCount();
    virtual void showModePageControl(std::istringstream& words);
    virtual void showAutoExport(std::istringstream& words);
    virtual void showForceHaltTimer(std::istringstream& words);
    virtual void showForcePeerRead(std::istringstream& words);
    virtual void showPciReset(std::istringstream& words);
    virtual void showTaskRate(bool rebuild, bool isRate, bool allMode);

    // The older flat syntax's operations, by unit name where they name one.
    virtual void removeCommand(std::istringstream& words);
    virtual void deleteUnitCommand(std::istringstream& words);
    virtual void mediaScanCommand(std::istringstream& words);
    virtual void setRebuildRateLegacy(std::istringstream& words);
    virtual void setVerifyRateLegacy(std::istringstream& words);
    virtual void rebuildUnitLegacy(const std::string& unit, std::istringstream& words);
    virtual void verifyUnitLegacy(const std::string& unit, std::istringstream& words);
    virtual void setUnitWriteCache(const std::string& unit, bool on);
    virtual void setUnitAutoVerify(const std::string& unit, bool on);
    virtual void setUnitOverwriteEcc(const std::string& unit, bool on);

    // The auto-carving policy text; with `showMessage` a failure's text is
    // written to the error stream.
    std::string autoCarveText(bool showMessage);
    // The available memory as "256MB", "1GB" or "512KB".
    std::string memoryText();

protected:
    // `name` is "c" and `number`; `handle` the controller's library id;
    // `family` as the library reports it.
    Controller(std::string name, int number, uint64_t handle, Family family);
    // Loads the controller's units, ports and phys from the library; the
    // model classes call it while they are built. (Its enclosures come
    // from the registry, which discovers those of every family.)
    void load();

    // --- Command entry handlers (controller_rescan.cpp, controller_set.cpp,
    // controller_mediascan.cpp, controller_task_rate.cpp).
    void rescanCommand(std::istringstream& words);
    void setCommand(std::istringstream& words);
    void mediaScanAction(bool start, std::istringstream& words);
    // The task rate procedure for a value of digits; `rebuild` picks the task.
    void setTaskRate(bool rebuild, const std::string& value);
    void setTaskMode(bool rebuild, std::istringstream& words, const std::string& setting, bool isRate);
    // `set rebuild=`, `set verify=`: a rate, or the schedule switches.
    void setRebuildPolicy(std::istringstream& words, const std::string& value);
    void setVerifyPolicy(std::istringstream& words, const std::string& value);
    // The add command: schedule slots, or a new unit (controller_add.cpp).
    void addCommand(std::istringstream& words);
    // The del command: schedule slots (controller_schedule_slots.cpp).
    void delCommand(std::istringstream& words);

    // --- Schedules (controller_schedule_*.cpp).
    // `set selftest=enable|disable [task=udma|smart]`.
    void setSelftestPolicy(std::istringstream& words, const std::string& value);
    // Switch the rebuild or verify schedule on or off.
    void switchRebuildSchedule(bool on);
    void switchVerifySchedule(bool on);
    // `set verify=basic [pref=DAY:HOUR]`.
    void setBasicVerify(std::istringstream& words);
    // Switches the self-test kinds of `mask` (1 UDMA, 2 SMART) on or off
    // after the caller's announcement.
    void switchSelftests(bool on, uint32_t mask);
    // Puts a slot of `task` at `day` (0 Sunday) and `hour`, running `hours`
    // (rebuild and verify), into the first free slot.
    void addSlot(const std::string& task, int day, int hour, int hours);
    // The words of the older sched forms after the controller name.
    void scheduleCommand(const std::string& task, std::istringstream& words);

    // The show command and one attribute of it; with `allMode` the word
    // "all" prints every attribute of the family's `show all`.
    void show(std::istringstream& words);
    void printAttribute(const std::string& word, bool allMode);
    void showAllUnitStatus();
    void showDriveTable();
    void showIoStats();
    void showPhyTable();
    void printOldUnitList();
    void printOldPortList();
    void printOldReport();
    void printOldDriveReport(int port);
    // `show alarms [reverse]` and its other words.
    void showAlarmsCommand(std::istringstream& words);
    // Event capture, performance monitor and drive coercion factor
    // (controller_capture.cpp, controller_perf_monitor.cpp,
    // controller_coercion.cpp): the show forms get the words after their
    // keyword, the set forms the words after the setting and its value.
    void showCaptureSettings(std::istringstream& words);
    void showCaptureMask(std::istringstream& words);
    void showPerfMonitor(std::istringstream& words);
    void showCoercionFactor(std::istringstream& words);
    void setEventCapture(std::istringstream& words, const std::string& value);
    void setCaptureMode(std::istringstream& words, const std::string& value);
    void setPerfMonitor(std::istringstream& words, const std::string& value);
    void setCoercionFactor(std::istringstream& words, const std::string& value);
    void getCommand(std::istringstream& words);
    void saveCapture();
    // The diagnostic report both series print for `show diag`.
    void printDiagnosticReport();

    // A cached identity text: asked until it is known; a failure prints its
    // text on standard output (in the JSON mode: an error of the document)
    // and gives "".
    template <size_t N>
    std::string cached(std::string& cache, int (*query)(uint64_t, char (&)[N]));
    // A query of the getters above failed: `queryFailed_` is set and the
    // failure reported, in the text mode on standard output, or on
    // standard error (`queryFailedOnStderr`, for the policy getters that
    // report there); in the JSON mode also among the document's errors.
    void queryFailed();
    void queryFailedOnStderr();
    // A value for the JSON output: null when the getter just called failed.
    Json queried(Json value) const;

    std::string name_;
    int number_;
    uint64_t handle_;
    Family family_;
    std::string modelText_, driverVersion_, firmwareVersion_, biosVersion_, bootLoaderVersion_, serialNumber_,
        pcbVersion_, pchipVersion_, achipVersion_;
    int portCount_ = 0;
    uint32_t memoryKB_ = 0;
    std::string autoCarveText_;
    std::unique_ptr<BBU> bbu_;
    std::map<std::string, std::unique_ptr<LogicalDisk>> units_;
    std::map<std::string, std::unique_ptr<Port>> ports_;
    std::map<std::string, std::unique_ptr<Phy>> phys_;
    std::map<std::string, std::unique_ptr<Enclosure>> enclosures_;
    bool extendedFeatures_ = false;
    // Whether the last identity getter (cached, the port count, the memory)
    // failed and answered "" or 0 in place of its value.
    bool queryFailed_ = false;

    friend class ControllerTestAccess;

private:
    using ActionHandler = void (*)(Controller&, std::istringstream&);
    static const std::pair<const char*, ActionHandler> kActions[];
    struct SetKeyword {
        const char* text;
        void (*handler)(Controller& controller, std::istringstream& words, const std::string& setting);
        // The words the value takes, when they are a fixed set.
        const ValueWords* values = nullptr;
    };
    static const SetKeyword kSetKeywords[];
};
