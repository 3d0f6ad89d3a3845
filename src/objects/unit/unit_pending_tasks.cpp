// Rebuild and verify in the older syntax: refused until their commands land.
#include "errors/vx_exception.h"
#include "objects/unit/logical_disk.h"

// Each method here throws code 25 before its arguments are used, so no request is sent to the
// library and any stream passed in is left unread.
bool LogicalDisk::legacyVerifyCommand(std::istringstream&) {
    throwCode(25);
}
int LogicalDisk::legacyRebuildCommand(std::istringstream&) {
    throwCode(25);
}
// The ignore-ECC choice is discarded along with the call.
int LogicalDisk::startRebuild(bool) {
    throwCode(25);
}
int LogicalDisk::resumeRebuild() {
    throwCode(25);
}
int LogicalDisk::pauseRebuild() {
    throwCode(25);
}
// The start, stop, pause and resume command words are refused the same way, whatever words follow.
void LogicalDisk::startCommand(std::istringstream&) {
    throwCode(25);
}
void LogicalDisk::stopCommand(std::istringstream&) {
    throwCode(25);
}
void LogicalDisk::pauseCommand(std::istringstream&) {
    throwCode(25);
}
void LogicalDisk::resumeCommand(std::istringstream&) {
    throwCode(25);
}
void LogicalDisk::removeCommand(std::istringstream&) {
    throwCode(25);
}
void LogicalDisk::deleteCommand(std::istringstream&) {
    throwCode(25);
}
void LogicalDisk::migrateCommand(std::istringstream&) {
    throwCode(25);
}
