// The show command of a port: the drive row, `show all` and every drive
// attribute.
#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "library/api_config.h"
#include "objects/controller/controller.h"
#include "objects/port/drive_status.h"
#include "objects/port/port.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The library's message of the failure that just happened.
std::string libraryMessage() {
    try {
        throwLibraryError();
    } catch (const VX_Exception& e) {
        return e.text();
    }
}

// Prints a failed drive value's message and lets the show go on.
void printValueError(std::ostream& out) {
    out << "...Error! \n" << libraryMessage() << "\n\n";
}

struct SpeedText {
    uint32_t code;
    const char* text;
};
const SpeedText kSupportedSpeeds[] = {{1, "1.5 Gbps"}, {2, "3.0 Gbps"}, {3, "1.5 Gbps and 3.0 Gbps"}};
const SpeedText kSpeeds[] = {{1, "1.5 Gbps"}, {2, "3.0 Gbps"}};

template <size_t N>
const char* speedText(const SpeedText (&table)[N], uint32_t code) {
    for (const SpeedText& s : table)
        if (s.code == code) return s.text;
    return "unknown";
}

std::string hex64(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

}  // namespace

void Port::infoAttribute(const std::string& word) {
    showAttribute(word);
}

void Port::showCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        printRow(newerLayout(), true);
        return;
    }
    if (word == "all") {
        if (Console::wordsLeft(words)) throwCode(CliError::BadPortShow);
        std::istringstream list(showAllList());
        for (std::string attribute; list >> attribute;) showAttribute(attribute);
        return;
    }
    if (Console::isHelpWord(word)) {
        if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
        console().help().helpPort("show");
        return;
    }
    if (word == "pmstat" || word == "dpmstat") return showPerfStats(words);
    do {
        showAttribute(word);
    } while (words >> word);
}

std::string Port::showAllList() const {
    Family model = family();
    std::string list = "status model firmware serial capacity";
    if (model.atLeastTenorB()) {
        if (model.isSoprano()) list += " wwn drvintf ports connections";
        if (model.atLeastTenorC()) list += " rasect pohrs temperature spindlespd";
        list += " lspeed ncq identify";
    }
    list += " unit";
    uint32_t type = 0;
    if (!model.atLeastTenorB() || (api_get_drive_type(id_, &type) == 0 && std::string(driveTypeName(type)) == "SATA"))
        list += " smart";
    return list;
}

void Port::requireDrive() const {
    if (!family().atLeastTenorB()) throwCode(CliError::BadControllerPortCommand);
    if (!hasDrive()) throwCode(CliError::PortStateForbids);
}

// The drive's identity texts; a text the library leaves unset reads "N/A".
template <size_t N>
void Port::showText(const char* label, int (*query)(uint64_t, char (&)[N])) const {
    if (driveStatus() == 0) throwCode(CliError::PortStateForbids);
    char text[N] = {};
    std::snprintf(text, N, "%s", "N/A");
    if (query(id_, text) != 0) throwLibraryError();
    console().out() << path_ << label << text << "\n";
}

void Port::showCount(const char* label, int (*query)(uint64_t, uint32_t*), const char* unit) const {
    std::ostream& out = console().out();
    out << path_ << label << std::flush;
    uint32_t value = 0;
    if (query(id_, &value) != 0) return printValueError(out);
    out << value << unit << "\n";
}

void Port::showNcq() const {
    std::ostream& out = console().out();
    bool newest = family().isSoprano();
    uint32_t value = 0;
    if (api_get_drive_queuing_supported(id_, &value) == 0)
        out << path_ << (newest ? " Queuing Supported = " : " NCQ Supported = ") << (value ? "Yes" : "No") << "\n";
    else
        out << path_ << (newest ? " Queuing Supported = Error" : " NCQ Supported = ") << libraryMessage() << "\n";
    if (api_get_drive_queuing_enabled(id_, &value) == 0)
        out << path_ << (newest ? " Queuing Enabled = " : " NCQ Enabled = ") << (value ? "Yes" : "No") << "\n";
    else
        out << path_ << (newest ? " Queuing Enabled = Error" : " NCQ Enabled = Error") << libraryMessage() << "\n";
}

void Port::showIoStat() {
    console().out() << "\nObject  Status           Unit   P-IO\n" << std::string(36, '-') << "\n";
    uint16_t values[8] = {};
    if (api_get_port_slot_number(id_, values) != 0) {
        console().out() << "Failed.\n";
        throwLibraryError();
    }
    printIoRow(values[0]);
}

void Port::showAttribute(const std::string& word) {
    std::ostream& out = console().out();
    using Show = void (*)(Port&, std::ostream&);
    static const std::pair<const char*, Show> kAttributes[] = {
        {"status",
         [](Port& p, std::ostream& o) {
             uint8_t status = p.driveStatus();
             if (status == 0) throwCode(CliError::PortStateForbids);
             o << p.path_ << " Status = " << driveStatusName(status) << "\n";
         }},
        {"model", [](Port& p, std::ostream&) { p.showText(" Model = ", api_get_drive_model); }},
        {"serial", [](Port& p, std::ostream&) { p.showText(" Serial = ", api_get_drive_serial_number); }},
        {"firmware",
         [](Port& p, std::ostream&) { p.showText(" Firmware Version = ", api_get_drive_firmware_version); }},
        {"capacity",
         [](Port& p, std::ostream& o) {
             if (p.driveStatus() == 0) throwCode(CliError::PortStateForbids);
             uint64_t blocks = 0;
             if (api_get_drive_capacity(p.id_, &blocks) != 0) throwLibraryError();
             o << p.path_ << " Capacity = " << Console::formatSize(blocks) << " (" << blocks << " Blocks)\n";
         }},
        {"unit",
         [](Port& p, std::ostream& o) {
             if (!p.hasDrive()) throwCode(CliError::PortStateForbids);
             std::string text = p.driveUnit(false).text;
             o << p.path_ << " Belongs to Unit = " << (text == "-" ? "N/A" : text) << "\n";
         }},
        {"smart",
         [](Port& p, std::ostream& o) {
             uint32_t type = 0;
             if (api_get_drive_type(p.id_, &type) != 0) throwLibraryError();
             if (type == 3 || type == 7) throwCode(CliError::NoSmartForDrive);
             o << "\n" << p.path_ << " Drive SMART Data:\n";
             if (p.driveStatus() == 0) throwCode(CliError::PortStateForbids);
             uint8_t data[512] = {};
             if (logged_get_drive_smart_data(p.id_, data) != 0) throwLibraryError();
             char byte[4];
             for (size_t i = 0; i < sizeof data; ++i) {
                 std::snprintf(byte, sizeof byte, "%02X ", data[i]);
                 o << byte << ((i + 1) % 16 == 0 ? "\n" : "");
             }
             o << "\n";
         }},
        {"drvintf",
         [](Port& p, std::ostream& o) {
             p.requireDrive();
             uint32_t type = 0;
             if (api_get_drive_type(p.id_, &type) != 0) throwLibraryError();
             o << p.path_ << " Drive Type = " << driveTypeName(type) << "\n"
               << p.path_ << " Interface Type = " << driveConnectionName(type) << "\n";
         }},
        {"ports",
         [](Port& p, std::ostream&) {
             p.requireDrive();
             p.showCount(" Drive Ports = ", api_get_drive_ports, "");
         }},
        {"connections",
         [](Port& p, std::ostream&) {
             p.requireDrive();
             p.showCount(" Drive Connections = ", api_get_drive_connections, "");
         }},
        {"rasect",
         [](Port& p, std::ostream&) {
             p.requireDrive();
             p.showCount(" Reallocated Sectors = ", api_get_drive_reallocated_sectors, "");
         }},
        {"spindlespd",
         [](Port& p, std::ostream&) {
             p.requireDrive();
             p.showCount(" Spindle Speed = ", api_get_drive_spindle_speed, " RPM");
         }},
        {"temperature",
         [](Port& p, std::ostream& o) {
             p.requireDrive();
             o << p.path_ << " Temperature = " << std::flush;
             int32_t celsius = 0;
             if (api_get_drive_temperature(p.id_, &celsius) != 0) return printValueError(o);
             if (celsius == -1)
                 o << "Not available\n";
             else
                 o << celsius << " deg C\n";
         }},
        {"pohrs",
         [](Port& p, std::ostream& o) {
             p.requireDrive();
             o << p.path_ << " Power On Hours = " << std::flush;
             uint32_t hours = 0;
             if (api_get_drive_power_on_hours(p.id_, &hours) != 0) {
                 o << "...Error! \n";
                 throwLibraryError();
             }
             o << (hours == 65535 ? "N/A" : std::to_string(hours)) << "\n";
         }},
        {"wwn",
         [](Port& p, std::ostream& o) {
             if (!p.family().isSoprano()) throwCode(CliError::BadControllerPortCommand);
             o << p.path_ << " WWN = " << std::flush;
             uint64_t wwn = 0;
             if (api_get_drive_wwn(p.id_, &wwn) != 0) {
                 o << "... Error.\n";
                 throwLibraryError();
             }
             o << hex64(wwn) << "\n";
         }},
        {"lspeed",
         [](Port& p, std::ostream& o) {
             p.requireDrive();
             uint32_t speed = 0;
             if (api_get_drive_link_speed_supported(p.id_, &speed) != 0) throwLibraryError();
             o << p.path_ << " Link Speed Supported = " << speedText(kSupportedSpeeds, speed) << "\n";
             if (api_get_drive_link_speed(p.id_, &speed) != 0) throwLibraryError();
             o << p.path_ << " Link Speed = " << speedText(kSpeeds, speed) << "\n";
         }},
        {"ncq",
         [](Port& p, std::ostream&) {
             p.requireDrive();
             p.showNcq();
         }},
        {"identify",
         [](Port& p, std::ostream& o) {
             p.requireDrive();
             o << p.path_ << " Identify Status = " << std::flush;
             // Only a drive in an enclosure slot has a locate indicator.
             if (p.slotIndex() == 0xFF) {
                 o << "N/A\n";
                 return;
             }
             uint32_t on = 0;
             if (api_get_port_identify(p.id_, &on) != 0) {
                 o << "Error! \n" << libraryMessage() << "\n\n";
                 return;
             }
             o << (on == 1 ? "on" : "off") << "\n";
         }},
        {"iostat",
         [](Port& p, std::ostream&) {
             p.requireDrive();
             p.showIoStat();
         }},
        {"driveinfo",
         [](Port& p, std::ostream&) {
             for (const char* part : {"drvintf", "ports", "connections"}) p.showAttribute(part);
         }},
    };
    for (const auto& [attribute, show] : kAttributes)
        if (word == attribute) {
            show(*this, out);
            return;
        }
    out << "'" << word << "' is not a valid port parameter of the show command.\n";
}
