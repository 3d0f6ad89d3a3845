// What a controller of a model without the operation answers: shell error
// 24, "Invalid operation(s) for the specified controller.". The model
// classes override what they offer.
#include "errors/vx_exception.h"
#include "objects/controller/controller.h"

// Base-class answers for controller operations that only some models provide: each method here
// throws BadControllerOperation without reading any of its arguments. Other code reaches these
// paths directly: the summary row asks getVerifyRateText, and the info command's "diag" word calls
// showDiagnostics, which ControllerAlto and ControllerOsprey replace with the diagnostic report.
void Controller::showAlarms() {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showAlarmsReverse() {
    throwCode(CliError::BadControllerOperation);
}

void Controller::rebuildScheduleCommand(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::verifyScheduleCommand(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::selftestScheduleCommand(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showRebuildSchedule() {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showVerifySchedule() {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showSelftestSchedule() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getIgnoreFuaWrite() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getForceDriveCacheOn() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getCacheOnDegrade() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getAvMode() {
    throwCode(CliError::BadControllerOperation);
}

// printSummaryRow calls this for its verify-rate column, so on a model without an override the
// summary row ends with this error at that column.
std::string Controller::getVerifyRateText() {
    throwCode(CliError::BadControllerOperation);
}

// The unit name and creation syntax are ignored, and no unit is created.
void Controller::addUnit(std::istringstream&, const std::string&, CreateSyntax) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showDiagnostics() {
    throwCode(CliError::BadControllerOperation);
}

// Neither the words nor the flag are read, so any firmware words that follow make no difference to
// the error.
void Controller::updateFirmware(std::istringstream&, bool) {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getLbaReorder() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getAutoRebuild(bool) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showBusInfo() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getCarveSize(bool) {
    throwCode(CliError::BadControllerOperation);
}

// The limits and counts below have no default value: asking one on a model without it is an error,
// not a zero.
int Controller::getMaxConnections() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getMaxUnits() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getMaxDrives() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getMaxActiveUnits() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getMaxDrivesPerUnit() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getControllerPhyCount() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getActiveDriveCount() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getSasEnclosureLinkLimit() {
    throwCode(CliError::BadControllerOperation);
}

std::string Controller::getSataEnclosureLinkLimit() {
    throwCode(CliError::BadControllerOperation);
}

int Controller::getActiveUnitCount() {
    throwCode(CliError::BadControllerOperation);
}

// These show commands receive the remaining words but never read them, so trailing words do not
// change the result.
void Controller::showModePageControl(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showAutoExport(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showForceHaltTimer(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showForcePeerRead(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

void Controller::showPciReset(std::istringstream&) {
    throwCode(CliError::BadControllerOperation);
}

// None of the three flags changes the outcome.
void Controller::showTaskRate(bool, bool, bool) {
    throwCode(CliError::BadControllerOperation);
}
