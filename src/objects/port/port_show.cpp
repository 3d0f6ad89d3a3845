// The show command of a port: the drive row, `show all` and every drive
// attribute.
#include <cinttypes>
#include <cstdio>
#include <ostream>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "library/api_config.h"
#include "objects/controller/controller.h"
#include "objects/port/drive_status.h"
#include "objects/port/port.h"
#include "console/console.h"
#include "console/report.h"
#include "help/help.h"

namespace {

// The library's failure that just happened, as the error it throws.
VX_Exception libraryFailure() {
    // Builds the current library error by letting throwLibraryError raise it and catching it, so
    // callers can print and report it and go on.
    try {
        throwLibraryError();
    } catch (const VX_Exception& e) {
        return e;
    }
}


// Maps a library link-speed code to its display text and the bit rates it names.
struct SpeedText {
    uint32_t code;
    const char* text;
    std::vector<uint64_t> bitsPerSecond;  // the JSON output's: each speed the code names
};
// For supported speeds, code 3 names both rates. The current-speed table below knows only codes 1
// and 2, and any other code shows "unknown".
const SpeedText kSupportedSpeeds[] = {{1, "1.5 Gbps", {1500000000}},
                                      {2, "3.0 Gbps", {3000000000}},
                                      {3, "1.5 Gbps and 3.0 Gbps", {1500000000, 3000000000}}};
const SpeedText kSpeeds[] = {{1, "1.5 Gbps", {1500000000}}, {2, "3.0 Gbps", {3000000000}}};

template <size_t N>
const SpeedText* speedOf(const SpeedText (&table)[N], uint32_t code) {
    for (const SpeedText& s : table)
        if (s.code == code) return &s;
    return nullptr;
}

template <size_t N>
const char* speedText(const SpeedText (&table)[N], uint32_t code) {
    const SpeedText* speed = speedOf(table, code);
    return speed ? speed->text : "unknown";
}

// A "Yes"/"No" value as a fact.
Json yesNo(uint32_t value) {
    // Any nonzero value is true.
    return Json(value != 0);
}

// Sixteen zero-padded lowercase hex digits, so 0x1234 reads "0000000000001234"; the 20-byte buffer
// holds the 16 digits and the terminator.
std::string hex64(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

}  // namespace

void Port::infoAttribute(const std::string& word) {
    showAttribute(word);
}

// With no word, prints the port's own row and header in the controller's layout. "all" and help
// words take no further words, pmstat and dpmstat pass the rest on, and anything else is a list of
// attributes.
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
    // Shows the first word, then each remaining word in order; an unknown word prints a message
    // and does not stop the rest.
    do {
        showAttribute(word);
    } while (words >> word);
}

// Below TenorB the list is "status model firmware serial capacity unit smart". Newer families
// insert their extra attributes before "unit".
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
    // On TenorB and later, smart is listed only for SATA drives, and a failed type read drops it.
    if (!model.atLeastTenorB() || (api_get_drive_type(id_, &type) == 0 && std::string(driveTypeName(type)) == "SATA"))
        list += " smart";
    return list;
}

// The family is checked before the drive, so an older controller gets the command error even when
// its port is empty.
void Port::requireDrive() const {
    if (!family().atLeastTenorB()) throwCode(CliError::BadControllerPortCommand);
    if (!hasDrive()) throwCode(CliError::PortStateForbids);
}

// The drive's identity texts; a text the library leaves unset reads "N/A",
// which is null.
template <size_t N>
void Port::showText(const char* label, const char* key, int (*query)(uint64_t, char (&)[N])) const {
    // The buffer starts as "N/A" so a text the library leaves unset stays "N/A"; snprintf
    // truncates to N. A failed query throws.
    if (driveStatus() == 0) throwCode(CliError::PortStateForbids);
    char text[N] = {};
    std::snprintf(text, N, "%s", "N/A");
    if (query(id_, text) != 0) throwLibraryError();
    std::string value = text;
    Shown(facts()).cell(path_ + label + value + "\n", key, value == "N/A" ? Json() : Json(value));
}

// Prints lead, error text and ending, sets the key's fact to null and files the error in the
// report under the port path. It does not throw, so following attributes still run.
void Port::showValueError(const char* lead, const char* key, const char* ending) const {
    VX_Exception error = libraryFailure();
    Shown(facts()).text(lead + error.text() + ending).fact(key, Json());
    if (Report* report = console().report()) report->addError(error, path_);
}

void Port::showCount(const char* label, const char* key, int (*query)(uint64_t, uint32_t*),
                     const char* unit) const {
    // The label is flushed before the query, so it is already on screen while the library is
    // asked.
    Shown(facts()).text(path_ + label);
    console().out() << std::flush;
    uint32_t value = 0;
    if (query(id_, &value) != 0) return showValueError("...Error! \n", key);
    Shown(facts()).cell(std::to_string(value) + unit + "\n", key, value);
}

void Port::showNcq() const {
    // Soprano says "Queuing" where older families say "NCQ". Each of the two values is read
    // separately, and a failed one is reported without skipping the other.
    bool newest = family().isSoprano();
    Shown line(facts());
    uint32_t value = 0;
    if (api_get_drive_queuing_supported(id_, &value) == 0) {
        line.cell(path_ + (newest ? " Queuing Supported = " : " NCQ Supported = ") + (value ? "Yes" : "No") + "\n",
                  "queuing_supported", yesNo(value));
    } else {
        line.text(path_ + (newest ? " Queuing Supported = Error" : " NCQ Supported = "));
        showValueError("", "queuing_supported", "\n");
    }
    if (api_get_drive_queuing_enabled(id_, &value) == 0) {
        line.cell(path_ + (newest ? " Queuing Enabled = " : " NCQ Enabled = ") + (value ? "Yes" : "No") + "\n",
                  "queuing_enabled", yesNo(value));
    } else {
        line.text(path_ + (newest ? " Queuing Enabled = Error" : " NCQ Enabled = Error"));
        showValueError("", "queuing_enabled", "\n");
    }
}

void Port::showIoStat() {
    console().out() << "\nObject  Status           Unit   P-IO\n" << std::string(36, '-') << "\n";
    uint16_t values[8] = {};
    // The buffer holds eight counts; only the first is printed, as the P-IO column.
    if (api_get_port_slot_number(id_, values) != 0) {
        console().out() << "Failed.\n";
        throwLibraryError();
    }
    printIoRow(values[0]);
}

void Port::showAttribute(const std::string& word) {
    // Each attribute prints its line and sets its facts from the same read.
    using Show = void (*)(Port&, Shown&);
    // Name-to-handler table, built once. Each handler prints into the shared line, whose facts go
    // to the port's entry.
    static const std::pair<const char*, Show> kAttributes[] = {
        {"status",
         [](Port& p, Shown& line) {
             uint8_t status = p.driveStatus();
             // A zero status means no drive, which this port state forbids.
             if (status == 0) throwCode(CliError::PortStateForbids);
             std::string name = driveStatusName(status);
             line.text(p.path_ + " Status = " + name + "\n")
                 .fact("drive_status", jsonToken(name))
                 .fact("drive_status_code", status)
                 .fact("drive_status_text", name);
         }},
        {"model", [](Port& p, Shown&) { p.showText(" Model = ", "model", api_get_drive_model); }},
        {"serial", [](Port& p, Shown&) { p.showText(" Serial = ", "serial", api_get_drive_serial_number); }},
        {"firmware",
         [](Port& p, Shown&) {
             p.showText(" Firmware Version = ", "firmware_version", api_get_drive_firmware_version);
         }},
        {"capacity",
         [](Port& p, Shown& line) {
             if (p.driveStatus() == 0) throwCode(CliError::PortStateForbids);
             uint64_t blocks = 0;
             if (api_get_drive_capacity(p.id_, &blocks) != 0) throwLibraryError();
             line.cell(p.path_ + " Capacity = " + Console::formatSize(blocks) + " (" + std::to_string(blocks) +
                           " Blocks)\n",
                       "size_bytes", blocks * 512);
         }},
        {"unit",
         [](Port& p, Shown& line) {
             // Uses hasDrive, so a failed status read also gives the state error instead of a
             // library error. The "-" text is shown as "N/A".
             if (!p.hasDrive()) throwCode(CliError::PortStateForbids);
             DriveUnit unit = p.driveUnit(false);
             line.cell(p.path_ + " Belongs to Unit = " + (unit.text == "-" ? "N/A" : unit.text) + "\n", "unit",
                       unit.isUnit ? Json("/" + p.controller_->name() + "/" + unit.text) : Json());
         }},
        {"smart",
         [](Port& p, Shown& line) {
             uint32_t type = 0;
             if (api_get_drive_type(p.id_, &type) != 0) throwLibraryError();
             // Drive types 3 and 7 are refused. The heading is printed before the status check.
             if (type == 3 || type == 7) throwCode(CliError::NoSmartForDrive);
             line.text("\n" + p.path_ + " Drive SMART Data:\n");
             if (p.driveStatus() == 0) throwCode(CliError::PortStateForbids);
             uint8_t data[512] = {};
             if (logged_get_drive_smart_data(p.id_, data) != 0) throwLibraryError();
             std::string dump;
             Json bytes = Json::array();
             char byte[4];
             // The 512 bytes print as 32 lines of 16; the 4-byte buffer holds "XX " and its
             // terminator. The JSON gets all 512 values as numbers.
             for (size_t i = 0; i < sizeof data; ++i) {
                 std::snprintf(byte, sizeof byte, "%02X ", data[i]);
                 dump += byte;
                 if ((i + 1) % 16 == 0) dump += "\n";
                 bytes.push(data[i]);
             }
             line.cell(dump + "\n", "smart_data", std::move(bytes));
         }},
        {"drvintf",
         [](Port& p, Shown& line) {
             p.requireDrive();
             uint32_t type = 0;
             if (api_get_drive_type(p.id_, &type) != 0) throwLibraryError();
             std::string typeName = driveTypeName(type), connection = driveConnectionName(type);
             line.cell(p.path_ + " Drive Type = " + typeName + "\n", "interface",
                       typeName.empty() ? Json() : Json(jsonToken(typeName)))
                 .cell(p.path_ + " Interface Type = " + connection + "\n", "connection",
                       connection.empty() ? Json() : Json(jsonToken(connection)));
         }},
        {"ports",
         [](Port& p, Shown&) {
             p.requireDrive();
             p.showCount(" Drive Ports = ", "drive_port_count", api_get_drive_ports, "");
         }},
        {"connections",
         [](Port& p, Shown&) {
             p.requireDrive();
             p.showCount(" Drive Connections = ", "drive_connection_count", api_get_drive_connections, "");
         }},
        {"rasect",
         [](Port& p, Shown&) {
             p.requireDrive();
             p.showCount(" Reallocated Sectors = ", "reallocated_sectors", api_get_drive_reallocated_sectors, "");
         }},
        {"spindlespd",
         [](Port& p, Shown&) {
             p.requireDrive();
             p.showCount(" Spindle Speed = ", "spindle_speed_rpm", api_get_drive_spindle_speed, " RPM");
         }},
        {"temperature",
         [](Port& p, Shown& line) {
             p.requireDrive();
             line.text(p.path_ + " Temperature = ");
             console().out() << std::flush;
             int32_t celsius = 0;
             // A failed read is reported and not thrown; a reading of -1 means no value and gives
             // a null fact.
             if (api_get_drive_temperature(p.id_, &celsius) != 0)
                 return p.showValueError("...Error! \n", "temperature_celsius");
             if (celsius == -1)
                 line.cell("Not available\n", "temperature_celsius", Json());
             else
                 line.cell(std::to_string(celsius) + " deg C\n", "temperature_celsius", celsius);
         }},
        {"pohrs",
         [](Port& p, Shown& line) {
             p.requireDrive();
             line.text(p.path_ + " Power On Hours = ");
             console().out() << std::flush;
             uint32_t hours = 0;
             if (api_get_drive_power_on_hours(p.id_, &hours) != 0) {
                 line.text("...Error! \n");
                 throwLibraryError();
             }
             // 65535 hours reads as N/A and a null fact.
             line.cell((hours == 65535 ? "N/A" : std::to_string(hours)) + "\n", "power_on_hours",
                       hours == 65535 ? Json() : Json(hours));
         }},
        {"wwn",
         [](Port& p, Shown& line) {
             // Soprano only; other families get the command error.
             if (!p.family().isSoprano()) throwCode(CliError::BadControllerPortCommand);
             line.text(p.path_ + " WWN = ");
             console().out() << std::flush;
             uint64_t wwn = 0;
             if (api_get_drive_wwn(p.id_, &wwn) != 0) {
                 line.text("... Error.\n");
                 throwLibraryError();
             }
             line.cell(hex64(wwn) + "\n", "wwn", hex64(wwn));
         }},
        {"lspeed",
         [](Port& p, Shown& line) {
             p.requireDrive();
             // The speeds a code names, in bits per second; null for a code
             // the table does not know ("unknown").
             auto speeds = [](const SpeedText* speed, bool list) {
                 if (!speed) return Json();
                 if (!list) return Json(speed->bitsPerSecond.front());
                 Json all = Json::array();
                 for (uint64_t bits : speed->bitsPerSecond) all.push(bits);
                 return all;
             };
             uint32_t speed = 0;
             if (api_get_drive_link_speed_supported(p.id_, &speed) != 0) throwLibraryError();
             const char* supported = speedText(kSupportedSpeeds, speed);
             line.cell(p.path_ + " Link Speed Supported = " + supported + "\n", "link_speeds_supported_bits_per_second",
                       speeds(speedOf(kSupportedSpeeds, speed), true))
                 .fact("link_speeds_supported_text", supported);
             if (api_get_drive_link_speed(p.id_, &speed) != 0) throwLibraryError();
             const char* current = speedText(kSpeeds, speed);
             line.cell(p.path_ + " Link Speed = " + current + "\n", "link_speed_bits_per_second",
                       speeds(speedOf(kSpeeds, speed), false))
                 .fact("link_speed_text", current);
         }},
        {"ncq",
         [](Port& p, Shown&) {
             p.requireDrive();
             p.showNcq();
         }},
        {"identify",
         [](Port& p, Shown& line) {
             p.requireDrive();
             line.text(p.path_ + " Identify Status = ");
             console().out() << std::flush;
             // Only a drive in an enclosure slot has a locate indicator.
             if (p.slotIndex() == 0xFF) {
                 line.cell("N/A\n", "identify", Json());
                 return;
             }
             uint32_t on = 0;
             if (api_get_port_identify(p.id_, &on) != 0) return p.showValueError("Error! \n", "identify");
             // Only the value 1 reads "on"; every other value reads "off".
             line.cell(std::string(on == 1 ? "on" : "off") + "\n", "identify", on == 1);
         }},
        {"iostat",
         [](Port& p, Shown&) {
             p.requireDrive();
             p.showIoStat();
         }},
        {"driveinfo",
         [](Port& p, Shown&) {
             // Shows the three parts through recursive calls, each with its own line.
             for (const char* part : {"drvintf", "ports", "connections"}) p.showAttribute(part);
         }},
    };
    Shown line(facts());
    for (const auto& [attribute, show] : kAttributes)
        if (word == attribute) {
            show(*this, line);
            return;
        }
    // An unknown attribute only prints a message, so the command does not fail.
    console().out() << "'" << word << "' is not a valid port parameter of the show command.\n";
}
