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
#include "console/report.h"
#include "help/help.h"

namespace {

// The word that asks for every attribute the controller's family lists.
constexpr const char* kShowAll = "all";

// "n of m" counts of the newest generation.
std::string ofText(int n, int m) {
    // For example ofText(3, 8) gives "3 of 8".
    return std::to_string(n) + " of " + std::to_string(m);
}

}  // namespace

// The first word decides the path: none gives the default tables, "all" the family's full list, a
// help word the show help, a policy or feature word its own display; any other words are each
// printed as an attribute.
void Controller::show(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        showDefault();
        return;
    }
    if (word == "all") {
        // "all" must stand alone; "show all model" throws BadShowArgument.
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
    // Static, so each table is built once; matching is by exact word, unlike the set command's
    // substring search.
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
    // A do-while because the first word is already read: "show model serial" prints two lines, and
    // an unknown word prints its message without stopping the words after it.
    do {
        printAttribute(word, false);
    } while (words >> word);
}

// The attribute table is built again on each call, since its printers capture this call's locals
// by reference; with allMode and the word "all" it prints every row the family lists, otherwise
// only the first row whose word matches exactly.
void Controller::printAttribute(const std::string& word, bool allMode) {
    std::ostream& out = console().out();
    std::string prefix = "/" + name_;
    // One facts object is shared by every line printed in this call, so each line's JSON facts
    // land on the same controller entry.
    Json* facts = controllerFacts(number_);
    // An attribute line and the facts it shows in the JSON output.
    using Facts = std::initializer_list<std::pair<const char*, Json>>;
    auto line = [&](const char* label, const std::string& value, Facts shown) {
        // Each line is its own Shown piece: the text goes to the text output and the listed
        // key/value pairs to the JSON facts.
        Shown piece(facts);
        piece.text(prefix + label + value + "\n");
        for (const auto& [key, fact] : shown) piece.fact(key, fact);
    };
    auto number = [](int n) { return std::to_string(n); };
    // An enclosure link speed limit of the drives of `kind` ("sata", "sas").
    auto linkLimit = [&](const char* label, const std::string& kind, const std::string& limit) {
        std::string key = kind + "_enclosure_link_limit";
        // For kind "sas" the keys are "sas_enclosure_link_limit", holding jsonToken of the limit,
        // and "sas_enclosure_link_limit_text", holding the text as shown.
        line(label, limit, {{key.c_str(), jsonToken(limit)}, {(key + "_text").c_str(), limit}});
    };
    // "n of m" and its two facts.
    auto counts = [&](const char* label, const char* key, int n, int m) {
        // For example counts(" Drives = ", "drive_count", 3, 8) prints "3 of 8" with drive_count 3
        // and drive_count_max 8.
        line(label, ofText(n, m), {{key, n}, {(std::string(key) + "_max").c_str(), m}});
    };
    // An identity text, null when it could not be read.
    auto identity = [&](const char* label, const char* key, const std::string& value) {
        line(label, value, {{key, queried(value)}});
    };
    // A policy the text mode shows as on or off (in either case), or as a
    // text such as "Not Supported" or "Failed.", which is null.
    auto onOff = [&](const char* label, const char* key, const std::string& value) {
        std::string folded = value;
        foldWord(folded);
        // The comparison uses the folded copy, while the "_text" fact keeps the value as it was:
        // "Failed." gives null and "Failed.".
        Json on = folded == "on" ? Json(true) : folded == "off" ? Json(false) : Json();
        line(label, value, {{key, on}, {(std::string(key) + "_text").c_str(), value}});
    };

    using Printer = std::function<void()>;
    // Each row: the attribute word, how it prints, and the families whose
    // `show all` lists it (in the table's order).
    struct Row {
        const char* word;
        Printer print;
        // A bit mask of families tested by family_.in; a row with 0 is never listed by "show all"
        // and prints only when named.
        unsigned inShowAll;
    };
    const Row kAttributes[] = {
        {"driver", [&] { identity(" Driver Version = ", "driver_version", getDriverVersion()); }, kAllFamilies},
        {"model", [&] { identity(" Model = ", "model", getModelText()); }, kAllFamilies},
        {"memory",
         [&] {
             std::string text = memoryText();
             // The shift turns kilobytes into bytes, for example 1024 KB into 1048576; the cast to
             // 64 bits comes first so large sizes do not overflow.
             line(" Available Memory = ", text, {{"memory_bytes", queried(static_cast<uint64_t>(memoryKB_) << 10)}});
         }, kAllFamilies},
        {"firmware", [&] { identity(" Firmware Version = ", "firmware_version", getFirmwareVersion()); }, kAllFamilies},
        {"bios", [&] { identity(" Bios Version = ", "bios_version", getBiosVersion()); }, kAllFamilies},
        {"monitor", [&] { identity(" Boot Loader Version = ", "boot_loader_version", getBootLoaderVersion()); },
         kAllFamilies},
        {"serial", [&] { identity(" Serial Number = ", "serial_number", getSerialNumber()); }, kAllFamilies},
        {"pcb", [&] { identity(" PCB Version = ", "pcb_version", getPcbVersion()); }, kAllFamilies},
        {"pchip", [&] { identity(" PCHIP Version = ", "pchip_version", getPchipVersion()); }, kAllFamilies},
        {"achip", [&] { identity(" ACHIP Version = ", "achip_version", getAchipVersion()); }, kAllFamilies},
        {"ctlrphys",
         [&] {
             int phys = getControllerPhyCount();
             line(" Controller Phys = ", number(phys), {{"phy_count", phys}});
         }, kNewest},
        {"connectioncnt", [&] { counts(" Connections = ", "connection_count", getPortCount(), getMaxConnections()); },
         kNewest},
        {"drvcnt", [&] { counts(" Drives = ", "drive_count", getDriveCount(), getMaxDrives()); }, kNewest},
        {"unitcnt", [&] { counts(" Units = ", "unit_count", getUnitCount(), getMaxUnits()); }, kNewest},
        {"activedrvcnt",
         [&] { counts(" Active Drives = ", "active_drive_count", getActiveDriveCount(), getMaxDrives()); }, kNewest},
        {"activeunitcnt",
         [&] { counts(" Active Units = ", "active_unit_count", getActiveUnitCount(), getMaxActiveUnits()); }, kNewest},
        {"maxdrivesperunit",
         [&] {
             int most = getMaxDrivesPerUnit();
             line(" Max Drives Per Unit = ", number(most), {{"max_drives_per_unit", most}});
         }, kNewest},
        {"numports",
         [&] {
             // Soprano shows its port count as "n of m" connections, like the newest family, and
             // the other families in this mask show a plain count.
             if (!family_.isSoprano()) {
                 int ports = getPortCount();
                 line(" Number of Ports = ", number(ports), {{"port_count", queried(ports)}});
             } else {
                 counts(" Connections = ", "connection_count", getPortCount(), getMaxConnections());
             }
         }, kNewer & ~kNewest},
        {"numdrives",
         [&] {
             int drives = getDriveCount();
             line(" Number of Drives = ", number(drives), {{"drive_count", drives}});
         }, kNewer & ~kNewest},
        {"numunits",
         [&] {
             int units = getUnitCount();
             line(" Number of Units = ", number(units), {{"unit_count", units}});
         }, kNewer & ~kNewest},
        {"allunitstatus", [&] { showAllUnitStatus(); }, kAllFamilies},
        {"exportjbod",
         [&] {
             // Alto shows "Not Supported", which onOff turns into a null jbod_export fact.
             if (family_.isAlto()) return onOff(" JBOD Export Policy = ", "jbod_export", "Not Supported");
             uint32_t on = 0;
             // A failed library call throws, so a partly printed "show all" stops at this row.
             if (api_get_jbod_export_policy(handle_, &on) != 0) throwLibraryError();
             onOff(" JBOD Export Policy = ", "jbod_export", on ? "on" : "off");
         }, kNewer & ~kNewest},
        {"spinup",
         [&] {
             if (family_.isAlto())
                 return line(" Disk Spinup Policy = ", "Not Supported", {{"spinup_drives", Json()}});
             uint32_t count = 0;
             if (api_get_spinups_allowed(handle_, &count) != 0) throwLibraryError();
             // 255 switches staggered spin-up off: every drive at once.
             line(" Disk Spinup Policy = ", count == 255 ? "Disabled" : number(static_cast<int>(count)),
                  {{"spinup_drives", count == 255 ? Json() : Json(count)}, {"spinup_enabled", count != 255}});
         }, kNewer},
        {"stagger",
         [&] {
             if (family_.isAlto())
                 return line(" Spinup Stagger Time Policy (sec) = ", "Not Supported",
                             {{"spinup_stagger_seconds", Json()}});
             uint32_t seconds = 0, spinups = 0;
             if (api_get_stagger_time(handle_, &seconds) != 0) throwLibraryError();
             // The spin-up count is only read when the stagger time is 0; "N/A" needs that read to
             // succeed and return 255, so a failed read still prints "0".
             bool disabled = seconds == 0 && api_get_spinups_allowed(handle_, &spinups) == 0 && spinups == 255;
             line(" Spinup Stagger Time Policy (sec) = ", disabled ? "N/A" : number(static_cast<int>(seconds)),
                  {{"spinup_stagger_seconds", disabled ? Json() : Json(seconds)}});
         }, kNewer},
        {"ondegrade",
         [&] {
             std::string policy = getCacheOnDegrade();
             // rfind from position 0 is a prefix test, so any policy text that starts with "Not
             // Supported" gives a null token.
             Json token = policy.rfind("Not Supported", 0) == 0 ? Json() : Json(jsonToken(policy));
             line(" Cache on Degrade Policy = ", policy, {{"cache_on_degrade", token}, {"cache_on_degrade_text", policy}});
         }, kFamily4},
        {"autocarve", [&] { onOff(" Auto-Carving Policy = ", "auto_carving", autoCarveText(true)); }, kTenorB},
        {"carvesize",
         [&] {
             std::string size = getCarveSize(true);
             Json gigabytes = jsonLeadingNumber(size);
             line(" Auto-Carving Size = ", size,
                  {{"auto_carving_size_bytes", gigabytes.isNull() ? Json() : Json(gigabytes.asSigned() << 30)}});
         }, kTenorB},
        {"autorebuild", [&] { onOff(" Auto-Rebuild Policy = ", "auto_rebuild", getAutoRebuild(true)); }, kTenorB},
        {"rebuildmode", [&] { showTaskRate(true, false, allMode); }, kTenorB},
        {"rebuildrate", [&] { showTaskRate(true, true, allMode); }, kTenorB},
        {"verifymode", [&] { showTaskRate(false, false, allMode); }, kTenorB},
        {"verifyrate", [&] { showTaskRate(false, true, allMode); }, kTenorB},
        {"ctlbus", [&] { showBusInfo(); }, kTenorB},
        {"unitstatus",
         [&] {
             // The console's output style picks between the table and the older list layout.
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
        {"ignorefuawrite", [&] { onOff(" Ignore FUA on Write Policy = ", "ignore_fua_write", getIgnoreFuaWrite()); }, 0},
        {"forcedrivecacheon",
         [&] { onOff(" Force Drive Cache On       = ", "force_drive_cache_on", getForceDriveCacheOn()); }, 0},
        {"avmode", [&] { onOff(" AV Mode Policy = ", "av_mode", getAvMode()); }, 0},
        {"lbareorder", [&] { onOff(" LBA Reordering state = ", "lba_reordering", getLbaReorder()); }, 0},
        {"sata_encl_lim",
         [&] { linkLimit(" SATA Drive Link Speed Control/Limit in Enclosures = ", "sata", getSataEnclosureLinkLimit()); },
         0},
        {"sas_encl_lim",
         [&] { linkLimit(" SAS Drive Link Speed Control/Limit in Enclosures = ", "sas", getSasEnclosureLinkLimit()); },
         0},
        {"iostat", [&] { showIoStats(); }, 0},
        {"phy", [&] { showPhyTable(); }, 0},
        {"diag", [&] { showDiagnostics(); }, 0},
        {"rebuild", [&] { showRebuildSchedule(); }, 0},
        {"verify", [&] { showVerifySchedule(); }, 0},
        {"selftest", [&] { showSelftestSchedule(); }, 0},
        {"?", [&] { console().help().helpControllerShow("all"); }, 0},
        {"help", [&] { console().help().helpControllerShow("all"); }, 0},
    };
    // show passes "all" with allMode true; a plain word "all" reaching here with allMode false
    // matches no row and prints the invalid-parameter message.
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
    // An unknown word is reported on the output rather than thrown, so the command as a whole
    // still succeeds.
    out << "'" << word << "' is not a valid controller parameter of the show command.\n";
}

void Controller::showDefault() {
    // Units first, then drives, then the battery table.
    showUnitTable();
    showDriveTable();
    bbu_->printTable();
}

void Controller::showUnitTable() {
    controllerList(number_, "units");
    Shown(controllerFacts(number_))
        .text("\nUnit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n" +
              std::string(78, '-') + "\n");
    size_t printed = 0;
    // Units are found by name "u0", "u1" and so on, skipping gaps: with units u0 and u2, k runs to
    // 2 before both are printed.
    for (unsigned k = 0; printed < units_.size(); ++k) {
        LogicalDisk* unit = findUnit("u" + std::to_string(k));
        if (!unit) continue;
        unit->printTableRow();
        ++printed;
    }
}

void Controller::showDriveTable() {
    // The wide layout is used from TenorC up, but on TenorC only when extended features are
    // present.
    bool newer = family_.atLeastTenorC() && (!family_.isTenorC() || extendedFeatures_);
    controllerList(number_, "ports");
    Shown header(controllerFacts(number_));
    if (newer)
        header.text("\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n" + std::string(78, '-') + "\n");
    else
        header.text("\nPort   Status           Unit   Size        Blocks        Serial\n" + std::string(63, '-') + "\n");
    uint32_t count = 0;
    // The row count comes from the library, not from ports_; a port number with no Port object is
    // skipped.
    if (api_get_port_count(handle_, &count) != 0) throwLibraryError();
    for (uint32_t i = 0; i < count; ++i)
        if (Port* port = findPort("p" + std::to_string(i))) port->printRow(newer, false);
}

void Controller::showAllUnitStatus() {
    int notOptimal = 0;
    for (const auto& [unitName, unit] : units_) {
        std::string status = unit->statusText();
        // Any status other than these three counts as not optimal: with three units of which one
        // is DEGRADED, 2 optimal and 1 not optimal are shown.
        if (status != "OK" && status != "VERIFYING" && status != "VERIFY-PAUSED") ++notOptimal;
    }
    int optimal = static_cast<int>(units_.size()) - notOptimal;
    Shown(controllerFacts(number_))
        .cell("/" + name_ + " Total Optimal Units = " + std::to_string(optimal) + "\n", "optimal_unit_count", optimal)
        .cell("/" + name_ + " Not Optimal Units = " + std::to_string(notOptimal) + " \n", "not_optimal_unit_count",
              notOptimal);
}

void Controller::showIoStats() {
    if (!family_.atLeastTenorB()) throwCode(CliError::BadControllerOperation);
    // Counter 0 belongs to the controller and counter i + 1 to port i, so at most 255 ports get a
    // row.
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
    // A successful call that reports the firmware level is not above the mark throws Unsupported,
    // apart from a failed call, which throws the library error.
    if (!above) throwCode(CliError::Unsupported);
    Shown(controllerFacts(number_))
        .text("\n" + std::string(29, ' ') + "Device              --- Link Speed (Gbps) ---\n" +
              "Phy     SAS Addesss          Type     Device     Supported  Enabled  Control\n" + std::string(77, '-') +
              "\n");
    controllerList(number_, "phys");
    uint32_t count = 0;
    if (api_get_phy_count(handle_, &count) != 0) throwLibraryError();
    // As for drives, phys are numbered from the library's count and looked up by name, skipping
    // any that are not found.
    for (uint32_t i = 0; i < count; ++i)
        if (Phy* phy = findPhy("phy" + std::to_string(i))) phy->printRow();
}
