// The older flat syntax's operations on a unit named by the command
// ("maint rebuild c0 u1 p3", "set cache c0 u1 on", ...): each finds the
// unit and hands over to it.
#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"

namespace {

LogicalDisk& unitNamed(const Controller& controller, const std::string& unit) {
    LogicalDisk* found = controller.findUnit(unit);
    if (!found) throwCode(CliError::NoSuchUnit);
    return *found;
}

}  // namespace

void Controller::rebuildUnitLegacy(const std::string& unit, std::istringstream& words) {
    unitNamed(*this, unit).legacyRebuildCommand(words);
}

void Controller::verifyUnitLegacy(const std::string& unit, std::istringstream& words) {
    unitNamed(*this, unit).legacyVerifyCommand(words);
}

void Controller::setUnitWriteCache(const std::string& unit, bool on) {
    unitNamed(*this, unit).setWriteCache(on, SetMode::Quiet);
}

void Controller::setUnitAutoVerify(const std::string& unit, bool on) {
    unitNamed(*this, unit).setAutoVerify(on);
}

void Controller::setUnitOverwriteEcc(const std::string& unit, bool on) {
    unitNamed(*this, unit).setIgnoreEcc(on);
}
