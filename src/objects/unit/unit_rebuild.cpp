// Rebuilding a unit onto given drives, and pausing and resuming a rebuild
// on the old series.
#include <iterator>
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api_config.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The types without a rebuild: RAID-0, SINGLE, SPARE, JBOD and dead units.
constexpr int kNoRebuild[] = {0, 11, 13, 15, 64};

}  // namespace

bool LogicalDisk::canRebuild() const {
    for (int type : kNoRebuild)
        if (typeCode_ == type) return false;
    return true;
}

void LogicalDisk::startRebuildWords(const std::vector<std::string>& words) {
    if (words.empty()) throwCode(CliError::BadStart);
    // The old series has no ignore-ECC policy; elsewhere the unit's own
    // policy is kept unless the command asks for it.
    bool ignoreEcc = family().isAlto() ? false : getIgnoreEcc(false);
    for (const std::string& word : words) {
        if (word.find("disk=") != std::string::npos) {
            parseDiskList(word.substr(word.find('=') + 1), drives_);
        } else if (word == "ignoreecc") {
            ignoreEcc = true;
        } else if (Console::isHelpWord(word)) {
            console().help().helpUnitBlock("start", "rebuild");
            return;
        } else {
            throwCode(CliError::BadStart);
        }
    }
    startRebuild(ignoreEcc);
}

int LogicalDisk::startRebuild(bool ignoreEcc) {
    if (!canRebuild()) throwCode(CliError::BadUnitOperation);
    if (drives_.empty()) throwCode(CliError::BadDriveCount);
    checkDrivesUsable(*controller_, drives_, false);
    api_id_list drives{};
    std::string ports;
    for (int port : drives_) {
        if (drives.count == std::size(drives.ids)) throwCode(CliError::BadDriveCount);
        drives.ids[drives.count++] = portIdOf(*controller_, port);
        ports += (ports.empty() ? "" : ", ") + std::to_string(port);
    }
    std::ostream& out = console().out();
    out << "Sending rebuild start request to " << pathText() << " on " << drives.count << " disk(s) [" << ports
        << "] ... " << std::flush;
    if (logged_rebuild_unit(id_, &drives, ignoreEcc ? 1 : 0) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n\n";
    return 0;
}

namespace {

// Pausing or resuming: the old series only, and a type that rebuilds.
int pauseOrResume(LogicalDisk& unit, bool canRebuild, Family family, const char* verb, int (*request)(uint64_t)) {
    if (!canRebuild) throwCode(CliError::BadUnitOperation);
    if (family.isNewerSeries()) throwCode(CliError::BadControllerOperation);
    std::ostream& out = console().out();
    out << "Sending rebuild " << verb << " request to " << unit.pathText() << " ... " << std::flush;
    if (request(unit.id()) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
    return 0;
}

}  // namespace

int LogicalDisk::pauseRebuild() {
    return pauseOrResume(*this, canRebuild(), family(), "pause", api_pause_rebuild);
}

int LogicalDisk::resumeRebuild() {
    return pauseOrResume(*this, canRebuild(), family(), "resume", api_resume_rebuild);
}
