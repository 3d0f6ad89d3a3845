// Creation, migration and unit settings: refused until their commands land.
#include "errors/vx_exception.h"
#include "objects/unit/logical_disk.h"

// Refuses at once with code 25, before reading from the stream, so the stream and the unit are
// left as they came; each method in this file except makePrototype does the same.
int LogicalDisk::create(std::istringstream&, const std::string&) {
    throwCode(25);
}
bool LogicalDisk::parseLegacyCreateWords(std::istringstream&) {
    throwCode(25);
}
bool LogicalDisk::parseAddWords(std::istringstream&) {
    throwCode(25);
}
bool LogicalDisk::validateCreate() {
    throwCode(25);
}
bool LogicalDisk::parseMigrateWords(LogicalDisk&, std::istringstream&) {
    throwCode(25);
}
bool LogicalDisk::validateMigrate(LogicalDisk&) {
    throwCode(25);
}
void LogicalDisk::setIgnoreEcc(bool) {
    throwCode(25);
}
int LogicalDisk::setWriteCache(bool, const std::string&) {
    throwCode(25);
}
void LogicalDisk::setReadCache(const std::string&, bool) {
    throwCode(25);
}
void LogicalDisk::setDurasafe(const std::string&) {
    throwCode(25);
}
void LogicalDisk::setAutoVerify(bool) {
    throwCode(25);
}
// Returns null for every type word, so a caller gets no prototype whatever type it asks for.
std::unique_ptr<LogicalDisk> makePrototype(const std::string&, Controller*) {
    return nullptr;
}
void LogicalDisk::setCommand(std::istringstream&) {
    throwCode(25);
}
