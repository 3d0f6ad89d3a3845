// What a controller of a model without the operation answers: shell error
// 24, "Invalid operation(s) for the specified controller.". The model
// classes override what they offer.
#include "errors/vx_exception.h"
#include "objects/controller/controller.h"

void Controller::showAlarms() {
    throwCode(24);
}

void Controller::showAlarmsReverse() {
    throwCode(24);
}

void Controller::rebuildScheduleCommand(std::istringstream&) {
    throwCode(24);
}

void Controller::verifyScheduleCommand(std::istringstream&) {
    throwCode(24);
}

void Controller::selftestScheduleCommand(std::istringstream&) {
    throwCode(24);
}

void Controller::showRebuildSchedule() {
    throwCode(24);
}

void Controller::showVerifySchedule() {
    throwCode(24);
}

void Controller::showSelftestSchedule() {
    throwCode(24);
}

std::string Controller::getIgnoreFuaWrite() {
    throwCode(24);
}

std::string Controller::getForceDriveCacheOn() {
    throwCode(24);
}

std::string Controller::getCacheOnDegrade() {
    throwCode(24);
}

std::string Controller::getAvMode() {
    throwCode(24);
}

std::string Controller::getVerifyRateText() {
    throwCode(24);
}

void Controller::addUnit(std::istringstream&, const std::string&, const std::string&) {
    throwCode(24);
}

void Controller::showDiagnostics() {
    throwCode(24);
}

void Controller::updateFirmware(std::istringstream&, bool) {
    throwCode(24);
}

std::string Controller::getLbaReorder() {
    throwCode(24);
}

std::string Controller::getAutoRebuild(bool) {
    throwCode(24);
}

void Controller::showBusInfo() {
    throwCode(24);
}

std::string Controller::getCarveSize(bool) {
    throwCode(24);
}

int Controller::getMaxConnections() {
    throwCode(24);
}

int Controller::getMaxUnits() {
    throwCode(24);
}

int Controller::getMaxDrives() {
    throwCode(24);
}

int Controller::getMaxActiveUnits() {
    throwCode(24);
}

int Controller::getMaxDrivesPerUnit() {
    throwCode(24);
}

int Controller::getControllerPhyCount() {
    throwCode(24);
}

int Controller::getActiveDriveCount() {
    throwCode(24);
}

std::string Controller::getSasEnclosureLinkLimit() {
    throwCode(24);
}

std::string Controller::getSataEnclosureLinkLimit() {
    throwCode(24);
}

int Controller::getActiveUnitCount() {
    throwCode(24);
}

void Controller::showModePageControl(std::istringstream&) {
    throwCode(24);
}

void Controller::showAutoExport(std::istringstream&) {
    throwCode(24);
}

void Controller::showForceHaltTimer(std::istringstream&) {
    throwCode(24);
}

void Controller::showForcePeerRead(std::istringstream&) {
    throwCode(24);
}

void Controller::showPciReset(std::istringstream&) {
    throwCode(24);
}

void Controller::showTaskRate(bool, bool, bool) {
    throwCode(24);
}
