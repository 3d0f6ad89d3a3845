// The older info command addressed to a controller, and the older reports
// of the old output style.
#include <cstdio>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/port/drive_status.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"

namespace {

// Handles the info command addressed to one controller and prints the reports of the old output
// style. infoCommand dispatches on its first word: none prints the whole controller, a u-word goes
// to the unit, a p-word to one port's row or attributes, "diag" to showDiagnostics, and any other
// word to printAttribute as a single attribute. The old reports ask the library afresh on each
// call, and any failing query throws and ends the report where it stands.
bool isNameWithNumber(const std::string& word, char letter) {
    // True for the letter followed only by digits: "p12" passes, "p1x" and "p" do not.
    return word.size() >= 2 && word[0] == letter && word.find_first_not_of("0123456789", 1) == std::string::npos;
}

bool startsWithLetterAndDigit(const std::string& word, char letter) {
    // Only the first two characters are checked, so "u1x" still takes the unit path and findUnit
    // decides whether it exists.
    return word.size() >= 2 && word[0] == letter && word[1] >= '0' && word[1] <= '9';
}

// A text identity value of the older report; a failure throws.
template <size_t N>
std::string ask(uint64_t id, int (*query)(uint64_t, char (&)[N])) {
    // Unlike Controller::cached, nothing is stored, so each old report queries the library again.
    char text[N] = {};
    if (query(id, text) != 0) throwLibraryError();
    return text;
}

// Attribute words accepted after a port name; each is checked before the port is looked up.
const char* const kInfoPortWords[] = {"status", "model", "serial", "capacity", "smart", "firmware"};

}  // namespace

void Controller::infoCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        if (console().outputStyleNew())
            showDefault();
        else
            printOldReport();
        return;
    }
    if (startsWithLetterAndDigit(word, 'u')) {
        LogicalDisk* unit = findUnit(word);
        if (!unit) throwCode(CliError::NoSuchUnit);
        unit->infoCommand(words);
        return;
    }
    if (startsWithLetterAndDigit(word, 'p')) {
        // The p-word must be all digits after the letter, so "p3x" is rejected here as BadPort.
        if (!isNameWithNumber(word, 'p')) throwCode(CliError::BadPort);
        std::string attribute;
        bool any = false;
        // Each attribute is checked and printed in turn, so "p0 status foo" prints the status
        // before "foo" is rejected.
        while (words >> attribute) {
            any = true;
            bool known = false;
            for (const char* w : kInfoPortWords) known = known || attribute == w;
            if (!known) throwCode(CliError::BadInfoArgument);
            Port* port = findPort(word);
            if (!port) throwCode(CliError::BadPort);
            port->infoAttribute(attribute);
        }
        if (any) return;
        Port* port = findPort(word);
        if (!port) throwCode(CliError::BadPort);
        // The new style passes the extended flag for models from Tenor C on, except Tenor C itself
        // when extended features are off.
        if (console().outputStyleNew())
            port->printRow(family_.atLeastTenorC() && (!family_.isTenorC() || extendedFeatures_), false);
        else
            printOldDriveReport(port->number());
        return;
    }
    if (word == "diag") {
        showDiagnostics();
        return;
    }
    // Exactly one attribute word may follow; trailing whitespace is allowed, but any further word
    // is an error.
    if (!(words >> std::ws).eof()) throwCode(CliError::BadInfoArgument);
    printAttribute(word, false);
}

void Controller::printOldReport() {
    std::ostream& out = console().out();
    out << "Controller: c" << number_ << "\n"
        << "-------------\n"
        << "Driver:   " << ask(handle_, api_get_driver_version) << "\n"
        << "Model:    " << ask(handle_, api_get_controller_model) << "\n"
        << "FW:       " << ask(handle_, api_get_firmware_version) << "\n"
        << "BIOS:     " << ask(handle_, api_get_bios_version) << "\n"
        << "Monitor:  " << ask(handle_, api_get_monitor_version) << "\n"
        << "Serial #: " << ask(handle_, api_get_serial_number) << "\n"
        << "PCB:      " << ask(handle_, api_get_pcb_version) << "\n"
        << "PCHIP:    " << ask(handle_, api_get_pchip_version) << "\n"
        << "ACHIP:    " << ask(handle_, api_get_achip_version) << "\n"
        << "\n";
    // The unit list and the port list are separate library walks, so either can throw after the
    // identity block is printed.
    printOldUnitList();
    out << "\n";
    printOldPortList();
}

void Controller::printOldUnitList() {
    std::ostream& out = console().out();
    api_id_list list{};
    if (api_get_unit_list(handle_, &list) != 0) throwLibraryError();
    struct Row {
        uint64_t id;
        int type;
    };
    std::vector<Row> rows;
    // Rows are gathered first so that the "# of units" line, which needs the filtered count, can
    // come before the unit lines.
    for (uint32_t i = 0; i < list.count; ++i) {
        int type = -1;
        if (api_get_unit_type(list.ids[i], &type) != 0) throwLibraryError();
        if (type != -1 && type != 12) rows.push_back({list.ids[i], type});
    }
    out << "# of units: " << rows.size() << "\n";
    for (const Row& row : rows) {
        uint8_t number = 0, status = 0;
        uint64_t blocks = 0;
        if (api_split_unit_id(row.id, nullptr, &number, nullptr, nullptr, nullptr) != 0) throwLibraryError();
        if (api_get_unit_capacity(row.id, &blocks) != 0) throwLibraryError();
        if (api_get_unit_status(row.id, &status) != 0) throwLibraryError();
        char typeName[64], statusName[32];
        Console::unitTypeName(row.type, typeName);
        Console::unitStatusName(status, statusName);
        out << "\tUnit " << static_cast<int>(number) << ": " << typeName << " " << Console::formatSize(blocks)
            << " ( " << blocks << " blocks): " << statusName;
        // Only these four statuses add a progress percent, printed as " (37%)" for 37.
        if (status == 251 || status == 247 || status == 223 || status == 175) {
            int percent = 0;
            if (api_get_unit_percent_complete(row.id, &percent) != 0) throwLibraryError();
            char progress[16];
            std::snprintf(progress, sizeof progress, " (%d%%)", percent);
            out << progress;
        }
        out << "\n";
    }
}

void Controller::printOldPortList() {
    std::ostream& out = console().out();
    uint32_t count = 0;
    if (api_get_port_count(handle_, &count) != 0) throwLibraryError();
    out << "# of ports: " << count << "\n";
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t drive = 0;
        // Each port number from 0 to count-1 becomes a drive id built from the controller's index.
        if (api_make_drive_id(index(), static_cast<uint8_t>(i), &drive) != 0) throwLibraryError();
        uint8_t status = 0;
        if (api_get_drive_status(drive, &status) != 0) throwLibraryError();
        out << "\tPort " << i << ": ";
        // A status of 0 prints only the status name and skips the model, serial and capacity
        // queries.
        if (status == 0) {
            out << driveStatusName(status) << "\n";
            continue;
        }
        char model[64], serial[32];
        uint64_t blocks = 0, unit = 0;
        if (api_get_drive_model(drive, model) != 0 || api_get_drive_serial_number(drive, serial) != 0 ||
            api_get_drive_capacity(drive, &blocks) != 0)
            throwLibraryError();
        out << model << " " << serial << " " << Console::formatSize(blocks) << " (" << blocks
            << " blocks): " << driveStatusName(status);
        // 0xFF stands for "no unit" and stays when the drive's unit id cannot be read, so that
        // drive prints "(NO UNIT)".
        uint8_t number = 0xFF;
        if (api_get_drive_unit_id(drive, &unit) == 0)
            api_split_unit_id(unit, nullptr, &number, nullptr, nullptr, nullptr);
        if (number == 0xFF)
            out << "(NO UNIT)\n";
        else
            out << "(unit " << static_cast<int>(number) << ")\n";
    }
}

void Controller::printOldDriveReport(int port) {
    uint32_t count = 0;
    if (api_get_port_count(handle_, &count) != 0) throwLibraryError();
    // With 8 ports, ports 0 to 7 pass and 8 fails as BadPort; a port whose status is 0 also fails
    // as BadPort below.
    if (port < 0 || static_cast<uint32_t>(port) >= count) throwCode(CliError::BadPort);
    uint64_t drive = 0;
    if (api_make_drive_id(index(), static_cast<uint8_t>(port), &drive) != 0) throwLibraryError();
    uint8_t status = 0;
    if (api_get_drive_status(drive, &status) != 0) throwLibraryError();
    if (status == 0) throwCode(CliError::BadPort);
    char model[64], serial[32], firmware[32];
    uint64_t blocks = 0, unit = 0;
    if (api_get_drive_model(drive, model) != 0 || api_get_drive_serial_number(drive, serial) != 0 ||
        api_get_drive_capacity(drive, &blocks) != 0 || api_get_drive_firmware_version(drive, firmware) != 0)
        throwLibraryError();
    uint8_t number = 0xFF;
    if (api_get_drive_unit_id(drive, &unit) == 0) api_split_unit_id(unit, nullptr, &number, nullptr, nullptr, nullptr);
    std::ostream& out = console().out();
    out << "Controller " << number_ << ", Port " << port << "\n"
        << "----------------------\n"
        << "Status:    " << driveStatusName(status) << "\n"
        << "Model:     " << model << "\n"
        << "Size:      " << Console::formatSize(blocks) << " (" << blocks << " blocks)\n"
        << "Serial #:  " << serial << "\n"
        << "FW:        " << firmware << "\n";
    if (number == 0xFF)
        out << "Unit:      NO UNIT\n";
    else
        out << "Unit:      " << static_cast<int>(number) << "\n";
}
