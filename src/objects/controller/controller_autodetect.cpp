// Drive auto-detect of the set command: "set autodetect=on|off disk=LIST|all
// ...", switching the controller's detection of drives on the listed ports.
#include <algorithm>
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/api_queries.h"
#include "objects/controller/controller.h"
#include "objects/controller/controller_settings.h"
#include "objects/decimal_text.h"
#include "console/console.h"

namespace settings {

namespace {

// Elements of a port list past this count are not read, so a list can select ports from at most
// this many elements.
constexpr size_t kMostElements = 128;
// Highest port a list may name; 128 itself is accepted.
constexpr uint32_t kMostPort = 128;
// Status bit that marks a drive as present on a port.
constexpr uint8_t kDrivePresent = 0x80;

// Parses a port list such as 0:2-4 into `ports`; a malformed list throws
// shell error 143.
void parsePortList(const std::string& list, std::vector<int>& ports) {
    auto bad = [] { throwCode(CliError::BadPortOrDrive); };
    // The checks before parsing refuse a list that does not start with a digit, holds anything but
    // digits, ':' and '-', ends in a separator, or has two separators side by side, which would
    // leave an empty element or bound.
    if (list.empty() || list[0] < '0' || list[0] > '9') bad();
    if (list.find_first_not_of(":-0123456789") != std::string::npos) bad();
    if (list.back() == ':' || list.back() == '-') bad();
    for (const char* pair : {"::", "--", ":-", "-:"})
        if (list.find(pair) != std::string::npos) bad();
    std::istringstream elements(list);
    size_t read = 0;
    // Each ':'-separated element is one port or a low-high range, so "0:2-4" adds ports 0, 2, 3
    // and 4 in that order.
    for (std::string element; std::getline(elements, element, ':') && read < kMostElements; ++read) {
        size_t dash = element.find('-');
        std::string low = element.substr(0, dash), high = dash == std::string::npos ? low : element.substr(dash + 1);
        // An element such as "2-3-4" leaves a dash in its upper bound and is refused.
        if (high.find('-') != std::string::npos) bad();
        uint32_t first = leadingDecimal(low), last = leadingDecimal(high);
        // A range that runs backwards selects nothing an administrator
        // could have meant.
        if (first > last || last > kMostPort) bad();
        for (uint32_t p = first; p <= last; ++p) ports.push_back(static_cast<int>(p));
    }
}

std::string joined(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

}  // namespace

void autoDetect(Controller& c, std::istringstream& words, const std::string& setting) {
    // The command needs at least one word after the setting, so a bare "set autodetect=on" is a
    // syntax error.
    if (!Console::wordsLeft(words)) throwCode(CliError::BadControllerCommand);
    if (!c.family().isNewerSeries()) throwCode(CliError::BadControllerOperation);
    std::string value = valueOf(setting);
    if (!value_words::kOnOff.has(value)) throwCode(CliError::BadControllerCommand);
    std::ostream& out = console().out();
    out << "Setting Auto-Detect on /" << c.name() << " to [" << value << "]" << std::flush;
    // Ports accumulate over all disk= words before the sort, so a port named twice, in one word or
    // in two, ends in IdInUse.
    std::vector<int> selection;  // every port of this command's disk= words
    api_id_list list{};
    for (std::string word; words >> word;) {
        c.toLowerCase(word);
        size_t at = word.find("disk=");
        if (at == std::string::npos) {
            out << " ...Failed.\n";
            throwCode(CliError::BadControllerCommand);
        }
        // Only the text after "disk=" is read; any prefix before it in the word is ignored.
        std::string ports = word.substr(at + 5);
        if (ports == "all") {
            // "all" fills the list from the ports the library reports; a later disk= word replaces
            // that list with the ports gathered so far.
            if (api_get_auto_detect_ports(c.id(), &list) != 0) {
                out << " Failed.\n";
                throwLibraryError();
            }
            out << " for all disks/ports... ";
            continue;
        }
        // A refused list closes the progress line before its error.
        try {
            parsePortList(ports, selection);
        } catch (const VX_Exception&) {
            out << " ...Failed.\n";
            throw;
        }
        std::sort(selection.begin(), selection.end());
        if (std::adjacent_find(selection.begin(), selection.end()) != selection.end()) {
            out << " ...Failed.\n";
            throwCode(CliError::IdInUse);
        }
        std::vector<int> portGroup, diskGroup;
        for (int p : selection) {
            uint64_t drive = 0;
            uint8_t status = 0;
            // A port counts as holding a disk only if its drive id is made, its status is read and
            // the present bit is set; any failure puts it in the port group.
            bool present = api_make_drive_id(c.index(), static_cast<uint8_t>(p), &drive) == 0 &&
                           api_get_drive_status(drive, &status) == 0 && (status & kDrivePresent) != 0;
            (present ? diskGroup : portGroup).push_back(p);
        }
        // With ports 1 and 5 empty and a drive on 2, the line reads " for port [1,5] and for disk
        // [2]... ".
        if (!portGroup.empty()) out << " for port [" << joined(portGroup) << "]" << (diskGroup.empty() ? "... " : " ");
        if (!diskGroup.empty())
            out << (portGroup.empty() ? " for disk [" : "and for disk [") << joined(diskGroup) << "]... ";
        // The list is rebuilt from the whole sorted selection on each disk= word, so it always
        // holds every port named so far.
        list = api_id_list{};
        for (int p : selection) {
            uint64_t id = 0;
            if (api_make_port_id(c.index(), static_cast<uint8_t>(p), &id) != 0) {
                out << " Failed.\n";
                throwLibraryError();
            }
            list.ids[list.count++] = id;
        }
    }
    std::flush(out);
    // Any value other than "on" that passed the on/off check disables detection.
    int result = value == "on" ? api_enable_auto_detect(c.id(), &list) : api_disable_auto_detect(c.id(), &list);
    if (result != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
}

}  // namespace settings
