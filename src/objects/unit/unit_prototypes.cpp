// Prototypes: unit objects of a requested type that do not exist yet. They
// start with the defaults of a new unit of their type, read the command
// words into their fields, and become a unit when the library creates it.
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/unit/unit_kinds.h"
#include "console/console.h"

namespace {

// A new unit verifies itself in the background only where the controller
// runs verifies on its own schedule; a JBOD only under the basic verify
// mode (the schedule query answers 2 there).
bool autoVerifyDefault(Controller* controller, bool jbod) {
    if (controller->family().isAlto()) return false;
    uint32_t answer = 0;
    if (api_get_verify_schedule_enabled(controller->id(), &answer) != 0) {
        console().out() << "get verify state API error.\n";
        return false;
    }
    if (!controller->extendedFeatures()) return false;
    return !jbod || answer == 2;
}

// The prototype's fields that differ between the types; the rest keep the
// defaults of LogicalDisk.
void setDefaults(LogicalDisk& unit, int stripeCode, int resyncRequest) {
    unit.stripeCode_ = stripeCode;
    unit.resyncRequest_ = resyncRequest;
    unit.autoVerify_ = autoVerifyDefault(unit.controller(), unit.typeCode() == 15);
}

}  // namespace

LogicalDiskRaid0::LogicalDiskRaid0(Controller* controller) : LogicalDiskRaid0(controller, "", 0, 0) {
    setDefaults(*this, 9, 1);
}

LogicalDiskRaid1::LogicalDiskRaid1(Controller* controller) : LogicalDiskRaid1(controller, "", 0, 0) {
    setDefaults(*this, 0, 0);
}

// The old series stripes a RAID-5 with 64K only.
LogicalDiskRaid5::LogicalDiskRaid5(Controller* controller) : LogicalDiskRaid5(controller, "", 0, 0) {
    setDefaults(*this, controller->family().isAlto() ? 7 : 9, 0);
}

LogicalDiskRaid10::LogicalDiskRaid10(Controller* controller) : LogicalDiskRaid10(controller, "", 0, 0) {
    setDefaults(*this, 9, 0);
}

LogicalDiskRaid6::LogicalDiskRaid6(Controller* controller) : LogicalDiskRaid6(controller, "", 0, 0) {
    setDefaults(*this, 9, 0);
    parityCount_ = 2;
}

LogicalDiskRaid50::LogicalDiskRaid50(Controller* controller) : LogicalDiskRaid50(controller, "", 0, 0) {
    setDefaults(*this, 9, 0);
    group_ = 3;
}

LogicalDiskSingle::LogicalDiskSingle(Controller* controller) : LogicalDiskSingle(controller, "", 0, 0) {
    setDefaults(*this, 0, 1);
}

LogicalDiskSpare::LogicalDiskSpare(Controller* controller) : LogicalDiskSpare(controller, "", 0, 0) {
    setDefaults(*this, 0, 1);
}

LogicalDiskJBOD::LogicalDiskJBOD(Controller* controller) : LogicalDiskJBOD(controller, "", 0, 0) {
    setDefaults(*this, 0, 1);
}

namespace {

template <typename T>
std::unique_ptr<LogicalDisk> makeNew(Controller* controller) {
    return std::make_unique<T>(controller);
}

struct PrototypeClass {
    const char* typeWord;
    std::unique_ptr<LogicalDisk> (*make)(Controller*);
};

const PrototypeClass kPrototypes[] = {
    {"raid0", makeNew<LogicalDiskRaid0>},   {"raid1", makeNew<LogicalDiskRaid1>},
    {"raid10", makeNew<LogicalDiskRaid10>}, {"raid5", makeNew<LogicalDiskRaid5>},
    {"raid50", makeNew<LogicalDiskRaid50>}, {"raid6", makeNew<LogicalDiskRaid6>},
    {"single", makeNew<LogicalDiskSingle>}, {"singledisk", makeNew<LogicalDiskSingle>},
    {"spare", makeNew<LogicalDiskSpare>},   {"jbod", makeNew<LogicalDiskJBOD>},
};

}  // namespace

std::unique_ptr<LogicalDisk> makePrototype(const std::string& typeWord, Controller* controller) {
    for (const PrototypeClass& c : kPrototypes)
        if (typeWord == c.typeWord) return c.make(controller);
    return nullptr;
}
