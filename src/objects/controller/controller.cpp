#include "objects/controller/controller.h"

#include "errors/vx_exception.h"
#include "objects/enclosure/enclosure.h"

namespace {

[[noreturn]] void refuse() {
    throwCode(24);
}

}  // namespace

Controller::~Controller() = default;

Object* Controller::find(const Children& children, const std::string& name) {
    auto it = children.find(name);
    return it == children.end() ? nullptr : it->second.get();
}

Enclosure* Controller::findEnclosure(const std::string& name) const {
    auto it = enclosures_.find(name);
    return it == enclosures_.end() ? nullptr : it->second.get();
}

void Controller::printSummaryRow() {
    refuse();
}

std::string Controller::getModelText() {
    refuse();
}

int Controller::getPortCount() {
    refuse();
}

void Controller::showAlarms() {
    refuse();
}

void Controller::showAlarmsReverse() {
    refuse();
}

void Controller::showDiagnostics() {
    refuse();
}

void Controller::showRebuildSchedule() {
    refuse();
}

void Controller::showVerifySchedule() {
    refuse();
}

void Controller::showSelftestSchedule() {
    refuse();
}

void Controller::rescan(bool) {
    refuse();
}

void Controller::flush(std::istringstream&) {
    refuse();
}

void Controller::commit() {
    refuse();
}

void Controller::updateFirmware(std::istringstream&,  bool) {
    refuse();
}

void Controller::infoCommand(std::istringstream&) {
    refuse();
}

void Controller::rebuildScheduleCommand(std::istringstream&) {
    refuse();
}

void Controller::verifyScheduleCommand(std::istringstream&) {
    refuse();
}

void Controller::selftestScheduleCommand(std::istringstream&) {
    refuse();
}

void Controller::removeCommand(std::istringstream&) {
    refuse();
}

void Controller::deleteUnitCommand(std::istringstream&) {
    refuse();
}

void Controller::createUnitLegacy(std::istringstream&) {
    refuse();
}

void Controller::mediaScanCommand(std::istringstream&) {
    refuse();
}

void Controller::setRebuildRateLegacy(std::istringstream&) {
    refuse();
}

void Controller::setVerifyRateLegacy(std::istringstream&) {
    refuse();
}

void Controller::rebuildUnitLegacy(const std::string&,  std::istringstream&) {
    refuse();
}

void Controller::verifyUnitLegacy(const std::string&,  std::istringstream&) {
    refuse();
}

void Controller::setUnitWriteCache(const std::string&,  bool) {
    refuse();
}

void Controller::setUnitAutoVerify(const std::string&,  bool) {
    refuse();
}

void Controller::setUnitOverwriteEcc(const std::string&,  bool) {
    refuse();
}
