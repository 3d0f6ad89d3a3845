#include "objects/unit/logical_disk.h"

#include "errors/vx_exception.h"
#include "library/api.h"

LogicalDisk::LogicalDisk(Controller* controller, std::string name, unsigned number, uint64_t id, int typeCode,
                         std::string typeName, bool redundant)
    : controller_(controller), name_(std::move(name)), number_(number), id_(id), typeCode_(typeCode),
      typeName_(std::move(typeName)), redundant_(redundant) {}

int LogicalDisk::command(std::istringstream&) {
    throwCode(38);
}

bool LogicalDisk::isTaskRunning(uint64_t) {
    return true;
}

std::string LogicalDisk::statusTextOf(uint64_t id) {
    uint8_t status = 0;
    if (api_get_unit_status(id, &status) != 0) throwLibraryError();
    switch (status) {
    case 255: return "OK";
    case 251: return "VERIFYING";
    case 247: return "INITIALIZING";
    case 239: return "DEGRADED";
    case 223: return "REBUILDING";
    case 191: return "RECOVERY";
    case 175: return "MIGRATING";
    case 0: return "INOPERABLE";
    default: return "UNKNOWN";
    }
}

std::string LogicalDisk::statusText() {
    return statusTextOf(id_);
}

void LogicalDisk::printTableRow() {}

void LogicalDisk::infoCommand(std::istringstream&) {
    throwCode(12);
}

std::unique_ptr<LogicalDisk> makeLoadedUnit(int typeCode, Controller* controller, const std::string& name,
                                            unsigned number, uint64_t id) {
    struct Kind {
        int code;
        const char* typeName;
        bool redundant;
    };
    static const Kind kKinds[] = {
        {0, "RAID-0", false},  {2, "RAID-1", true},  {5, "RAID-5", true},    {6, "RAID-10", true},
        {7, "RAID-6", true},   {8, "RAID-50", true}, {11, "SINGLE", false},  {13, "SPARE", false},
        {15, "JBOD", false},   {32, "Migrator", false}, {64, "UNKNOWN", false},
    };
    for (const Kind& k : kKinds)
        if (k.code == typeCode)
            return std::make_unique<LogicalDisk>(controller, name, number, id, k.code, k.typeName, k.redundant);
    return nullptr;
}
