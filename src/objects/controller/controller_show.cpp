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
        std::istringstream list(attributeList());
        for (std::string attribute; list >> attribute;) printAttribute(attribute, true);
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
    static const char* const kLaterDisplays[] = {"pmstat", "dpmstat", "capture", "capturemode", "capture=debug",
                                                 "alarms", "aens", "events", "drvcoercionfactor", "dcf"};
    for (const char* later : kLaterDisplays)
        if (word == later) throwCode(CliError::BadControllerOperation);
    do {
        printAttribute(word, false);
    } while (words >> word);
}

std::string Controller::attributeList() const {
    std::string list = "driver model memory firmware bios monitor serial pcb pchip achip";
    if (family_.isNewerSeries())
        list += family_.isSoprano()
                    ? " ctlrphys connectioncnt drvcnt unitcnt activedrvcnt activeunitcnt maxdrivesperunit"
                    : " numports numdrives numunits";
    list += " allunitstatus";
    if (family_.isNewerSeries()) list += family_.isSoprano() ? " spinup stagger" : " exportjbod spinup stagger";
    if (family_.isTenorA()) list += " ondegrade";
    if (family_.atLeastTenorB())
        list += " autocarve carvesize autorebuild rebuildmode rebuildrate verifymode verifyrate ctlbus";
    list += " unitstatus drivestatus";
    if (family_.isNewerSeries()) list += " bbustatus";
    return list;
}

void Controller::printAttribute(const std::string& word, bool allMode) {
    std::ostream& out = console().out();
    std::string prefix = "/" + name_;
    auto line = [&](const char* label, const std::string& value) { out << prefix << label << value << "\n"; };
    auto number = [](int n) { return std::to_string(n); };

    using Printer = std::function<void()>;
    const std::pair<const char*, Printer> kAttributes[] = {
        {"driver", [&] { line(" Driver Version = ", getDriverVersion()); }},
        {"model", [&] { line(" Model = ", getModelText()); }},
        {"memory", [&] { line(" Available Memory = ", memoryText()); }},
        {"firmware", [&] { line(" Firmware Version = ", getFirmwareVersion()); }},
        {"bios", [&] { line(" Bios Version = ", getBiosVersion()); }},
        {"monitor", [&] { line(" Boot Loader Version = ", getBootLoaderVersion()); }},
        {"serial", [&] { line(" Serial Number = ", getSerialNumber()); }},
        {"pcb", [&] { line(" PCB Version = ", getPcbVersion()); }},
        {"pchip", [&] { line(" PCHIP Version = ", getPchipVersion()); }},
        {"achip", [&] { line(" ACHIP Version = ", getAchipVersion()); }},
        {"numports",
         [&] {
             if (!family_.isSoprano())
                 line(" Number of Ports = ", number(getPortCount()));
             else
                 line(" Connections = ", ofText(getPortCount(), getMaxConnections()));
         }},
        {"numunits", [&] { line(" Number of Units = ", number(getUnitCount())); }},
        {"numdrives", [&] { line(" Number of Drives = ", number(getDriveCount())); }},
        {"ctlrphys", [&] { line(" Controller Phys = ", number(getControllerPhyCount())); }},
        {"connectioncnt", [&] { line(" Connections = ", ofText(getPortCount(), getMaxConnections())); }},
        {"drvcnt", [&] { line(" Drives = ", ofText(getDriveCount(), getMaxDrives())); }},
        {"activedrvcnt", [&] { line(" Active Drives = ", ofText(getActiveDriveCount(), getMaxDrives())); }},
        {"unitcnt", [&] { line(" Units = ", ofText(getUnitCount(), getMaxUnits())); }},
        {"activeunitcnt", [&] { line(" Active Units = ", ofText(getActiveUnitCount(), getMaxActiveUnits())); }},
        {"maxdrivesperunit", [&] { line(" Max Drives Per Unit = ", number(getMaxDrivesPerUnit())); }},
        {"autocarve", [&] { line(" Auto-Carving Policy = ", autoCarveText(true)); }},
        {"carvesize", [&] { line(" Auto-Carving Size = ", getCarveSize(true)); }},
        {"autorebuild", [&] { line(" Auto-Rebuild Policy = ", getAutoRebuild(true)); }},
        {"ctlbus", [&] { showBusInfo(); }},
        {"exportjbod",
         [&] {
             if (family_.isAlto()) return line(" JBOD Export Policy = ", "Not Supported");
             uint32_t on = 0;
             if (api_get_jbod_export_policy(handle_, &on) != 0) throwLibraryError();
             line(" JBOD Export Policy = ", on ? "on" : "off");
         }},
        {"ondegrade", [&] { line(" Cache on Degrade Policy = ", getCacheOnDegrade()); }},
        {"spinup",
         [&] {
             if (family_.isAlto()) return line(" Disk Spinup Policy = ", "Not Supported");
             uint32_t count = 0;
             if (api_get_spinups_allowed(handle_, &count) != 0) throwLibraryError();
             line(" Disk Spinup Policy = ", count == 255 ? "Disabled" : number(static_cast<int>(count)));
         }},
        {"stagger",
         [&] {
             if (family_.isAlto()) return line(" Spinup Stagger Time Policy (sec) = ", "Not Supported");
             uint32_t seconds = 0, spinups = 0;
             if (api_get_stagger_time(handle_, &seconds) != 0) throwLibraryError();
             bool disabled = seconds == 0 && api_get_spinups_allowed(handle_, &spinups) == 0 && spinups == 255;
             line(" Spinup Stagger Time Policy (sec) = ", disabled ? "N/A" : number(static_cast<int>(seconds)));
         }},
        {"ignorefuawrite", [&] { line(" Ignore FUA on Write Policy = ", getIgnoreFuaWrite()); }},
        {"forcedrivecacheon", [&] { line(" Force Drive Cache On       = ", getForceDriveCacheOn()); }},
        {"avmode", [&] { line(" AV Mode Policy = ", getAvMode()); }},
        {"lbareorder", [&] { line(" LBA Reordering state = ", getLbaReorder()); }},
        {"sata_encl_lim", [&] { line(" SATA Drive Link Speed Control/Limit in Enclosures = ", getSataEnclosureLinkLimit()); }},
        {"sas_encl_lim", [&] { line(" SAS Drive Link Speed Control/Limit in Enclosures = ", getSasEnclosureLinkLimit()); }},
        {"rebuildrate", [&] { showTaskRate(true, true, allMode); }},
        {"rebuildmode", [&] { showTaskRate(true, false, allMode); }},
        {"verifyrate", [&] { showTaskRate(false, true, allMode); }},
        {"verifymode", [&] { showTaskRate(false, false, allMode); }},
        {"unitstatus",
         [&] {
             if (console().outputStyleNew())
                 showUnitTable();
             else
                 printOldUnitList();
         }},
        {"drivestatus",
         [&] {
             if (console().outputStyleNew())
                 showDriveTable();
             else
                 printOldPortList();
         }},
        {"allunitstatus", [&] { showAllUnitStatus(); }},
        {"bbustatus", [&] { bbu_->printTable(); }},
        {"iostat", [&] { showIoStats(); }},
        {"phy", [&] { showPhyTable(); }},
        {"diag", [&] { showDiagnostics(); }},
        {"rebuild", [&] { showRebuildSchedule(); }},
        {"verify", [&] { showVerifySchedule(); }},
        {"selftest", [&] { showSelftestSchedule(); }},
        {"?", [&] { console().help().helpControllerShow("all"); }},
        {"help", [&] { console().help().helpControllerShow("all"); }},
    };
    for (const auto& [attribute, print] : kAttributes)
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
