// The older maintenance syntax of a unit: "maint verify c0 u1 [start|stop]"
// and "maint rebuild c0 u1 pause|resume|p<list> [ignoreecc]".
#include <string>

#include "errors/vx_exception.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"

namespace {

// The old series verifies only units with redundancy or a single drive.
constexpr int kNoOldVerify[] = {0, 13, 15};

}  // namespace

bool LogicalDisk::legacyVerifyCommand(std::istringstream& words) {
    if (family().isAlto())
        for (int type : kNoOldVerify)
            if (typeCode_ == type) throwCode(CliError::BadArchitectureOperation);
    std::string word;
    words >> word;
    if (word.empty() || word == "start")
        startVerify();
    else if (word == "stop")
        stopVerify();
    else
        throwCode(CliError::BadMaintArgument);
    return true;
}

int LogicalDisk::legacyRebuildCommand(std::istringstream& words) {
    if (!canRebuild()) throwCode(CliError::BadUnitOperation);
    std::string word;
    words >> word;
    if (word == "pause") return pauseRebuild();
    if (word == "resume") return resumeRebuild();
    if (word.empty() || word[0] != 'p') throwCode(CliError::BadMaintArgument);
    parseDiskList(word.substr(1), drives_);
    std::string next;
    if (words >> next) {
        if (next != "ignoreecc") throwCode(CliError::BadMaintArgument);
        return startRebuild(true);
    }
    return startRebuild(family().isAlto() ? false : getIgnoreEcc(false));
}
