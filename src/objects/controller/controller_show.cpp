// The show command of a controller: the default display, `show all` and
// every attribute word.
#include <functional>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "objects/port/phy.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The word that asks for every attribute the controller's family lists.
constexpr const char* kShowAll = "all";

// "n of m" counts of the newest generation.
std::string ofText(int n, int m) {
    return std::to_string(n) + " of " + std::to_string(m);
}

}  // namespace

void Controller::show(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        showDefault();
        return;
    }
    if (word == "all") {
        if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
        printAttribute(kShowAll, true);
        return;
    }
    if (Console::isHelpWord(word)) {
        if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
        console().help().helpControllerShow("all");
        return;
    }
    using Display = void (Controller::*)(std::istringstream&);
    static const std::pair<const char*, Display> kPolicyDisplays[] = {
        {"modepgctl", &Controller::showModePageControl},   {"autoexport", &Controller::showAutoExport},
        {"forcehalttimer", &Controller::showForceHaltTimer}, {"forcepeerread", &Controller::showForcePeerRead},
        {"pcireset", &Controller::showPciReset},
    };
    for (const auto& [policy, display] : kPolicyDisplays)
        if (word == policy) {
            (this->*display)(words);
            return;
        }
    // Displays that take the rest of the command as their own words.
    static const std::pair<const char*, Display> kFeatureDisplays[] = {
        {"pmstat", &Controller::showPerfMonitor},          {"dpmstat", &Controller::showPerfMonitor},
        {"capture", &Controller::showCaptureSettings},     {"capturemode", &Controller::showCaptureSettings},
        {"capture=debug", &Controller::showCaptureMask},   {"alarms", &Controller::showAlarmsCommand},
        {"aens", &Controller::showAlarmsCommand},          {"events", &Controller::showAlarmsCommand},
        {"drvcoercionfactor", &Controller::showCoercionFactor}, {"dcf", &Controller::showCoercionFactor},
    };
    for (const auto& [feature, display] : kFeatureDisplays)
        if (word == feature) {
            (this->*display)(words);
            return;
        }
    do {
        printAttribute(word, false);
    } while (words >> word);
}

void Controller::printAttribute(const std::string& word, bool allMode) {
    std::ostream& out = console().out();
    std::string prefix = "/" + name_;
    auto line = [&](const char* label, const std::string& value) { out << prefix << label << value << "\n"; };
    auto number = [](int n) { return std::to_string(n); };

    using Printer = std::function<void()>;
    // Each row: the attribute word, how it prints, and the families whose
    // `show all` lists it (in the table's order).
    struct Row {
        const char* word;
        Printer print;
        unsigned inShowAll;
    };
    const Row kAttributes[] = {
        {"driver", [&] { line(" Driver Version = ", getDriverVersion()); }, kAllFamilies},
        {"model", [&] { line(" Model = ", getModelText()); }, kAllFamilies},
        {"memory", [&] { line(" Available Memory = ", memoryText()); }, kAllFamilies},
        {"firmware", [&] { line(" Firmware Version = ", getFirmwareVersion()); }, kAllFamilies},
        {"bios", [&] { line(" Bios Version = ", getBiosVersion()); }, kAllFamilies},
        {"monitor", [&] { line(" Boot Loader Version = ", getBootLoaderVersion()); }, kAllFamilies},
        {"serial", [&] { line(" Serial Number = ", getSerialNumber()); }, kAllFamilies},
        {"pcb", [&] { line(" PCB Version = ", getPcbVersion()); }, kAllFamilies},
        {"pchip", [&] { line(" PCHIP Version = ", getPchipVersion()); }, kAllFamilies},
        {"achip", [&] { line(" ACHIP Version = ", getAchipVersion()); }, kAllFamilies},
        {"ctlrphys", [&] { line(" Controller Phys = ", number(getControllerPhyCount())); }, kNewest},
        {"connectioncnt", [&] { line(" Connections = ", ofText(getPortCount(), getMaxConnections())); }, kNewest},
        {"drvcnt", [&] { line(" Drives = ", ofText(getDriveCount(), getMaxDrives())); }, kNewest},
        {"unitcnt", [&] { line(" Units = ", ofText(getUnitCount(), getMaxUnits())); }, kNewest},
        {"activedrvcnt", [&] { line(" Active Drives = ", ofText(getActiveDriveCount(), getMaxDrives())); }, kNewest},
        {"activeunitcnt", [&] { line(" Active Units = ", ofText(getActiveUnitCount(), getMaxActiveUnits())); }, kNewest},
        {"maxdrivesperunit", [&] { line(" Max Drives Per Unit = ", number(getMaxDrivesPerUnit())); }, kNewest},
        {"numports",
         [&] {
             if (!family_.isSoprano())
                 line(" Number of Ports = ", number(getPortCount()));
             else
                 line(" Connections = ", ofText(getPortCount(), getMaxConnections()));
         }, kNewer & ~kNewest},
        {"numdrives", [&] { line(" Number of Drives = ", number(getDriveCount())); }, kNewer & ~kNewest},
        {"numunits", [&] { line(" Number of Units = ", number(getUnitCount())); }, kNewer & ~kNewest},
        {"allunitstatus", [&] { showAllUnitStatus(); }, kAllFamilies},
        {"exportjbod",
         [&] {
             if (family_.isAlto()) return line(" JBOD Export Policy = ", "Not Supported");
             uint32_t on = 0;
             if (api_get_jbod_export_policy(handle_, &on) != 0) throwLibraryError();
             line(" JBOD Export Policy = ", on ? "on" : "off");
         }, kNewer & ~kNewest},
        {"spinup",
         [&] {
             if (family_.isAlto()) return line(" Disk Spinup Policy = ", "Not Supported");
             uint32_t count = 0;
             if (api_get_spinups_allowed(handle_, &count) != 0) throwLibraryError();
             line(" Disk Spinup Policy = ", count == 255 ? "Disabled" : number(static_cast<int>(count)));
         }, kNewer},
        {"stagger",
         [&] {
             if (family_.isAlto()) return line(" Spinup Stagger Time Policy (sec) = ", "Not Supported");
             uint32_t seconds = 0, spinups = 0;
             if (api_get_stagger_time(handle_, &seconds) != 0) throwLibraryError();
             bool disabled = seconds == 0 && api_get_spinups_allowed(handle_, &spinups) == 0 && spinups == 255;
             line(" Spinup Stagger Time Policy (sec) = ", disabled ? "N/A" : number(static_cast<int>(seconds)));
         }, kNewer},
        {"ondegrade", [&] { line(" Cache on Degrade Policy = ", getCacheOnDegrade()); }, kFamily4},
        {"autocarve", [&] { line(" Auto-Carving Policy = ", autoCarveText(true)); }, kTenorB},
        {"carvesize", [&] { line(" Auto-Carving Size = ", getCarveSize(true)); }, kTenorB},
        {"autorebuild", [&] { line(" Auto-Rebuild Policy = ", getAutoRebuild(true)); }, kTenorB},
        {"rebuildmode", [&] { showTaskRate(true, false, allMode); }, kTenorB},
        {"rebuildrate", [&] { showTaskRate(true, true, allMode); }, kTenorB},
        {"verifymode", [&] { showTaskRate(false, false, allMode); }, kTenorB},
        {"verifyrate", [&] { showTaskRate(false, true, allMode); }, kTenorB},
        {"ctlbus", [&] { showBusInfo(); }, kTenorB},
        {"unitstatus",
         [&] {
             if (console().outputStyleNew())
                 showUnitTable();
             else
                 printOldUnitList();
         }, kAllFamilies},
        {"drivestatus",
         [&] {
             if (console().outputStyleNew())
                 showDriveTable();
             else
                 printOldPortList();
         }, kAllFamilies},
        {"bbustatus", [&] { bbu_->printTable(); }, kNewer},
        {"ignorefuawrite", [&] { line(" Ignore FUA on Write Policy = ", getIgnoreFuaWrite()); }, 0},
        {"forcedrivecacheon", [&] { line(" Force Drive Cache On       = ", getForceDriveCacheOn()); }, 0},
        {"avmode", [&] { line(" AV Mode Policy = ", getAvMode()); }, 0},
        {"lbareorder", [&] { line(" LBA Reordering state = ", getLbaReorder()); }, 0},
        {"sata_encl_lim", [&] { line(" SATA Drive Link Speed Control/Limit in Enclosures = ", getSataEnclosureLinkLimit()); }, 0},
        {"sas_encl_lim", [&] { line(" SAS Drive Link Speed Control/Limit in Enclosures = ", getSasEnclosureLinkLimit()); }, 0},
        {"iostat", [&] { showIoStats(); }, 0},
        {"phy", [&] { showPhyTable(); }, 0},
        {"diag", [&] { showDiagnostics(); }, 0},
        {"rebuild", [&] { showRebuildSchedule(); }, 0},
        {"verify", [&] { showVerifySchedule(); }, 0},
        {"selftest", [&] { showSelftestSchedule(); }, 0},
        {"?", [&] { console().help().helpControllerShow("all"); }, 0},
        {"help", [&] { console().help().helpControllerShow("all"); }, 0},
    };
    if (allMode && word == kShowAll) {
        for (const auto& [attribute, print, inShowAll] : kAttributes)
            if (family_.in(inShowAll)) print();
        return;
    }
    for (const auto& [attribute, print, inShowAll] : kAttributes)
        if (word == attribute) {
            print();
            return;
        }
    out << "'" << word << "' is not a valid controller parameter of the show command.\n";
}

void Controller::showDefault() {
    showUnitTable();
    showDriveTable();
    bbu_->printTable();
}

void Controller::showUnitTable() {
    std::ostream& out = console().out();
    out << "\nUnit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n"
        << std::string(78, '-') << "\n";
    size_t printed = 0;
    for (unsigned k = 0; printed < units_.size(); ++k) {
        LogicalDisk* unit = findUnit("u" + std::to_string(k));
        if (!unit) continue;
        unit->printTableRow();
        ++printed;
    }
}

void Controller::showDriveTable() {
    std::ostream& out = console().out();
    bool newer = family_.atLeastTenorC() && (!family_.isTenorC() || extendedFeatures_);
    if (newer)
        out << "\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n" << std::string(78, '-') << "\n";
    else
        out << "\nPort   Status           Unit   Size        Blocks        Serial\n" << std::string(63, '-') << "\n";
    uint32_t count = 0;
    if (api_get_port_count(handle_, &count) != 0) throwLibraryError();
    for (uint32_t i = 0; i < count; ++i)
        if (Port* port = findPort("p" + std::to_string(i))) port->printRow(newer, false);
}

void Controller::showAllUnitStatus() {
    int notOptimal = 0;
    for (const auto& [unitName, unit] : units_) {
        std::string status = unit->statusText();
        if (status != "OK" && status != "VERIFYING" && status != "VERIFY-PAUSED") ++notOptimal;
    }
    std::ostream& out = console().out();
    out << "/" << name_ << " Total Optimal Units = " << static_cast<int>(units_.size()) - notOptimal << "\n";
    out << "/" << name_ << " Not Optimal Units = " << notOptimal << " \n";
}

void Controller::showIoStats() {
    if (!family_.atLeastTenorB()) throwCode(CliError::BadControllerOperation);
    uint16_t counters[256] = {};
    if (api_get_io_stats(handle_, counters) != 0) throwLibraryError();
    std::ostream& out = console().out();
    out << "\nObject  Status           Unit   P-IO\n" << std::string(36, '-') << "\n";
    out << Console::padText("/" + name_, 8) << Console::padText("-", 17) << Console::padText("-", 7)
        << Console::padUnsigned(counters[0], 8) << "\n";
    for (size_t i = 0; i < ports_.size() && i + 1 < 256; ++i)
        if (Port* port = findPort("p" + std::to_string(i))) port->printIoRow(counters[i + 1]);
}

void Controller::showPhyTable() {
    if (!family_.atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    int above = 0;
    if (api_fw_level_above_35(handle_, &above) != 0) throwLibraryError();
    if (!above) throwCode(CliError::Unsupported);
    std::ostream& out = console().out();
    out << "\n" << std::string(29, ' ') << "Device              --- Link Speed (Gbps) ---\n"
        << "Phy     SAS Addesss          Type     Device     Supported  Enabled  Control\n"
        << std::string(77, '-') << "\n";
    uint32_t count = 0;
    if (api_get_phy_count(handle_, &count) != 0) throwLibraryError();
    for (uint32_t i = 0; i < count; ++i)
        if (Phy* phy = findPhy("phy" + std::to_string(i))) phy->printRow();
}
