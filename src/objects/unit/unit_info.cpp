// The older info command addressed to a unit, and the unit block of the
// older output style.
#include <cstdio>
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_names.h"
#include "console/console.h"

namespace {

// Defaults of -1 type and zero flags and status are never returned by memberOf, since any failed
// query there throws before the member is returned.
struct Member {
    int type = -1;
    uint8_t flags = 0;
    uint8_t status = 0;
};

// Type, flags and status of a unit or subunit; failures throw.
Member memberOf(uint64_t id) {
    Member m;
    if (api_get_unit_type(id, &m.type) != 0 || api_get_unit_flags(id, &m.flags) != 0 ||
        api_get_unit_status(id, &m.status) != 0)
        throwLibraryError();
    return m;
}

// " (45%)" for a busy member; empty otherwise.
std::string progressText(uint64_t id, uint8_t status) {
    // Only a busy status has a percentage to query; any other status adds nothing to the line.
    if (!isBusyStatus(status)) return "";
    int percent = 0;
    if (api_get_unit_percent_complete(id, &percent) != 0) throwLibraryError();
    char text[24];
    // 24 bytes hold " (", an int of at most 11 characters, "%)" and the terminator, so the text is
    // never cut short.
    std::snprintf(text, sizeof text, " (%d%%)", percent);
    return text;
}

// The port of the member's first drive; 0xFF when it cannot be told.
unsigned firstPort(uint64_t id) {
    api_id_list drives{};
    // 0xFF is left when the drive list query fails or lists no drive, and portText then prints N/A
    // instead of stopping the listing.
    uint8_t port = 0xFF;
    if (api_get_unit_drive_list(id, &drives) == 0 && drives.count > 0)
        api_split_drive_id(drives.ids[0], nullptr, &port);
    return port;
}

std::string portText(unsigned port) {
    return port == 0xFF ? "N/A" : std::to_string(port);
}

std::string oldTypeName(int type) {
    char name[64];
    Console::unitTypeName(type, name);
    return name;
}

std::string oldStatusName(uint8_t status) {
    char name[32];
    Console::unitStatusName(status, name);
    return name;
}

}  // namespace

void LogicalDisk::infoCommand(std::istringstream& words) {
    std::string word;
    // With no attribute words the whole unit is shown, as a table or as the older block depending
    // on output style; otherwise each word is shown in turn, in the order given.
    if (!(words >> word)) {
        if (console().outputStyleNew())
            printTable(true);
        else
            printOldBlock();
        return;
    }
    do {
        showAttribute(word);
    } while (words >> word);
}

void LogicalDisk::printOldBlock() {
    uint8_t flags = 0;
    if (api_get_unit_flags(id_, &flags) != 0) throwLibraryError();
    // Zero flags, and then type 12, are both reported as NoSuchUnit, before status, capacity or
    // subunits are read.
    if (flags == 0) throwCode(CliError::NoSuchUnit);
    int type = -1;
    if (api_get_unit_type(id_, &type) != 0) throwLibraryError();
    if (type == 12) throwCode(CliError::NoSuchUnit);
    uint8_t status = 0;
    uint64_t blocks = 0;
    api_id_list subunits{};
    if (api_get_unit_status(id_, &status) != 0 || api_get_unit_capacity(id_, &blocks) != 0 ||
        api_get_subunit_list(id_, &subunits) != 0)
        throwLibraryError();
    uint32_t stripe = 0;
    // Only types 0, 5, 6, 7 and 8 have their stripe read; for any other type stripe stays 0 and
    // prints as N/A.
    static const int kStriped[] = {0, 5, 6, 7, 8};
    for (int striped : kStriped)
        if (type == striped && api_get_unit_stripe_kbytes(id_, &stripe) != 0) throwLibraryError();

    // A RAID-10 or RAID-50 tells its progress per subunit below.
    bool perSubunit = type == 6 || type == 8;
    std::ostream& out = console().out();
    out << "Unit /c" << controller_->number() << "/u" << number_ << "\n"
        << "---------------------\n"
        << "Status:        " << oldStatusName(status) << (perSubunit ? "" : progressText(id_, status)) << "\n"
        << "Unit Type:     " << oldTypeName(type) << "\n"
        << "Stripe Size:   " << (stripe ? std::to_string(stripe) + "k" : "N/A") << "\n"
        << "Size:          " << Console::formatSize(blocks) << " (" << blocks << " blocks)\n"
        << "# of subunits: " << subunits.count << "\n";

    // A unit without subunits prints only the port of its first drive; unlike firstPort, a failed
    // query throws here.
    if (subunits.count == 0) {
        api_id_list drives{};
        uint8_t port = 0xFF;
        if (api_get_unit_drive_list(id_, &drives) != 0 ||
            (drives.count > 0 && api_split_drive_id(drives.ids[0], nullptr, &port) != 0))
            throwLibraryError();
        out << "\tPhysical Port: " << static_cast<unsigned>(port) << "\n";
        return;
    }
    for (uint32_t i = 0; i < subunits.count; ++i) {
        uint64_t s = subunits.ids[i];
        out << "\n";
        Member m = memberOf(s);
        out << "\tSubunit " << i << ":    " << oldTypeName(m.type) << ": " << oldStatusName(m.status)
            << progressText(s, m.status) << "\n";
        // Types 11, 12 and 14 print as one drive, with the subunit's index as its logical port;
        // types 1, 2, 5 and 7 list their own members one level deeper, numbered from 0 within the
        // subunit; any other type prints only its status line.
        if (m.type == 11 || m.type == 12 || m.type == 14) {
            out << "\tPhysical Port: " << portText(firstPort(s)) << "\n"
                << "\tLogical  Port: " << i << "\n";
        } else if (m.type == 1 || m.type == 2 || m.type == 5 || m.type == 7) {
            api_id_list members{};
            if (api_get_subunit_list(s, &members) != 0) throwLibraryError();
            for (uint32_t j = 0; j < members.count; ++j) {
                out << "\n";
                // The port is looked up before memberOf, so a port that cannot be found shows N/A,
                // while a failed member query throws.
                unsigned port = firstPort(members.ids[j]);
                Member d = memberOf(members.ids[j]);
                out << "\t\tSubunit " << j << ":    " << oldTypeName(d.type) << ": " << oldStatusName(d.status) << "\n"
                    << "\t\tPhysical Port: " << portText(port) << "\n"
                    << "\t\tLogical  Port: " << j << "\n";
            }
        }
    }
}
