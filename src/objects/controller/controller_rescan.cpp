// Rescanning the controller's ports for units and drives. The object tree
// is not rebuilt: what the rescan found is listed, and the next command
// loads it.
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// "[/c0/u0, /c0/u2]" or "[none]", from the found ids and the number each
// id names.
template <typename Split>
std::string foundList(const std::string& prefix, const api_id_list& ids, Split numberOf) {
    if (ids.count == 0) return "[none]";
    std::string list = "[";
    for (uint32_t i = 0; i < ids.count; ++i) list += (i ? ", " : "") + prefix + std::to_string(numberOf(ids.ids[i]));
    return list + "]";
}

}  // namespace

void Controller::rescanCommand(std::istringstream& words) {
    std::vector<std::string> list;
    for (std::string word; words >> word;) {
        // A mistyped word stops the command before anything is rescanned.
        if (word.find("noscan") == std::string::npos && !Console::isHelpWord(word))
            throwCode(CliError::ControllerCommandSyntax);
        list.push_back(word);
    }
    if (list.empty()) {
        rescan(true);
        return;
    }
    for (const std::string& word : list) {
        if (Console::isHelpWord(word))
            console().help().helpController("rescan");
        else
            rescan(false);
    }
}

void Controller::rescan(bool scanDrives) {
    std::ostream& out = console().out();
    out << "Rescanning controller /" << name_ << " for units and drives ..." << std::flush;
    api_id_list units{}, drives{};
    if (logged_rescan_controller(handle_, scanDrives ? 1 : 0, &units, &drives) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
    std::string unitList = foundList("/" + name_ + "/u", units, [](uint64_t id) {
        uint8_t unit = 0;
        if (api_split_unit_id(id, nullptr, &unit, nullptr, nullptr, nullptr) != 0) throwLibraryError();
        return static_cast<int>(unit);
    });
    out << "Found the following unit(s): " << unitList << ".\n";
    std::string driveList = foundList("/" + name_ + "/p", drives, [](uint64_t id) {
        uint8_t port = 0;
        if (api_split_drive_id(id, nullptr, &port) != 0) throwLibraryError();
        return static_cast<int>(port);
    });
    out << "Found the following drive(s): " << driveList << ".\n";
}
