// The controller generations: the old series (Alto), the newer
// architecture (Osprey) and its three models.
#pragma once

#include "objects/controller/controller.h"

// Declared only, since printOldAlarm takes it by reference.
struct api_event_record;

// The old series answers the five newer-policy getters with fixed text instead of asking the
// library.
class ControllerAlto : public Controller {
public:
    ControllerAlto(std::string name, int number, uint64_t handle, Family family);

    std::string getIgnoreFuaWrite() override { return "Not Supported"; }
    std::string getForceDriveCacheOn() override { return "Not Supported"; }
    std::string getCacheOnDegrade() override { return "Not Supported"; }
    std::string getAvMode() override { return "Not Supported"; }
    std::string getLbaReorder() override { return "Not Supported"; }
    // The verify rate shows "-" rather than "Not Supported".
    std::string getVerifyRateText() override { return "-"; }
    void addUnit(std::istringstream& words, const std::string& type, CreateSyntax syntax) override;
    void addScheduleSlot(const std::string& value, const std::string& task, bool fromAdd) override;
    void showAlarms() override;
    void showAlarmsReverse() override;
    void showDiagnostics() override;
    void removeScheduleSlot(int slot, const std::string& task) override;

private:
    void printOldAlarm(const api_event_record& event);
};

// Both this class and the old series derive straight from Controller; the three newer models
// derive from this one.
class ControllerOsprey : public Controller {
public:
    void rebuildScheduleCommand(std::istringstream& words) override;
    void verifyScheduleCommand(std::istringstream& words) override;
    void selftestScheduleCommand(std::istringstream& words) override;
    void showRebuildSchedule() override;
    void showVerifySchedule() override;
    void showSelftestSchedule() override;
    void addScheduleSlot(const std::string& value, const std::string& task, bool fromAdd) override;
    void removeScheduleSlot(int slot, const std::string& task) override;
    std::string getForceDriveCacheOn() override;
    std::string getAvMode() override;
    std::string getLbaReorder() override;
    std::string getVerifyRateText() override;
    std::string getAutoRebuild(bool showMessage) override;
    std::string getCarveSize(bool showMessage) override;
    void showBusInfo() override;
    void showTaskRate(bool rebuild, bool isRate, bool allMode) override;
    void showModePageControl(std::istringstream& words) override;
    void showAutoExport(std::istringstream& words) override;
    void showForceHaltTimer(std::istringstream& words) override;
    void showForcePeerRead(std::istringstream& words) override;
    void showPciReset(std::istringstream& words) override;
    void addUnit(std::istringstream& words, const std::string& type, CreateSyntax syntax) override;
    void showAlarms() override;
    void showAlarmsReverse() override;
    void showDiagnostics() override;
    void updateFirmware(std::istringstream& words, bool firstController) override;

protected:
    // Protected, so only the three derived models are built; makeController never returns a plain
    // Osprey.
    ControllerOsprey(std::string name, int number, uint64_t handle, Family family);

private:
    void printNewerAlarms(bool oldestFirst);
};

// The only model whose FUA and cache-on-degrade getters ask the library.
class ControllerTenor : public ControllerOsprey {
public:
    ControllerTenor(std::string name, int number, uint64_t handle, Family family);
    std::string getIgnoreFuaWrite() override;
    std::string getCacheOnDegrade() override;
};

// Chosen by makeController for families 6 and 7.
class ControllerTenorB : public ControllerOsprey {
public:
    ControllerTenorB(std::string name, int number, uint64_t handle, Family family);
    std::string getIgnoreFuaWrite() override { return "Not Supported"; }
    std::string getCacheOnDegrade() override { return "Not Supported"; }
};

// The newest generation, which also answers the capacity and link-limit queries.
class ControllerSoprano : public ControllerOsprey {
public:
    ControllerSoprano(std::string name, int number, uint64_t handle, Family family);
    std::string getIgnoreFuaWrite() override { return "Not Supported"; }
    std::string getCacheOnDegrade() override { return "Not Supported"; }
    // A fixed figure, not asked of the library.
    int getMaxConnections() override { return 128; }
    int getMaxUnits() override;
    int getMaxDrives() override;
    int getMaxActiveUnits() override;
    int getMaxDrivesPerUnit() override;
    int getControllerPhyCount() override;
    int getActiveDriveCount() override;
    int getActiveUnitCount() override;
    std::string getSasEnclosureLinkLimit() override;
    std::string getSataEnclosureLinkLimit() override;
};

// The controller object of the class that `family` names; null for a
// family without one.
std::unique_ptr<Controller> makeController(int family, const std::string& name, int number, uint64_t handle);
