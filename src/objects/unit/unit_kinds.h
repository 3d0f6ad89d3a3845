// The unit classes, one per unit type, and what each does differently from
// LogicalDisk: only the redundant types (RAID-1, -5, -6, -10, -50) have an
// ignore-ECC policy, the unstriped types show "-" for a stripe, the spare
// refuses what needs a unit of data, and the table variants differ in how
// deep they list members.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_names.h"

class LogicalDiskRaid0 : public LogicalDisk {
public:
    LogicalDiskRaid0(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 0, unitObjectTypeName(0), false) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskRaid0(Controller* controller);
    std::string ignoreEccText() override { return "-"; }
    void printTable(bool withHeader) override { printTwoLevel(withHeader); }
};

class LogicalDiskRaid1 : public LogicalDisk {
public:
    LogicalDiskRaid1(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 2, unitObjectTypeName(2), true) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskRaid1(Controller* controller);
    std::string stripeColumn() override { return "-"; }
    int stripeCode(bool) override { return 0; }
    void printTable(bool withHeader) override { printTwoLevel(withHeader); }
};

class LogicalDiskRaid5 : public LogicalDisk {
public:
    LogicalDiskRaid5(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 5, unitObjectTypeName(5), true) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskRaid5(Controller* controller);
    void printTable(bool withHeader) override { printTwoLevel(withHeader); }
};

class LogicalDiskRaid10 : public LogicalDisk {
public:
    LogicalDiskRaid10(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 6, unitObjectTypeName(6), true) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskRaid10(Controller* controller);
    void printTable(bool withHeader) override { printThreeLevel(withHeader, false); }
};

// Its status and progress come from its subunits, each of which rebuilds on
// its own.
class LogicalDiskRaid6 : public LogicalDisk {
public:
    LogicalDiskRaid6(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 7, unitObjectTypeName(7), true) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskRaid6(Controller* controller);
    std::string statusText() override;
    std::pair<std::string, std::string> completionTexts() override;
    int parityCount() override;
    void printTable(bool withHeader) override { printTwoLevel(withHeader); }
    // The checks of every type, then the parity count.
    bool validateCreate() override;

private:
    int parityCount_ = 0;
};

class LogicalDiskRaid50 : public LogicalDisk {
public:
    LogicalDiskRaid50(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 8, unitObjectTypeName(8), true) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskRaid50(Controller* controller);
    int groupSize(bool cached) override { return cached ? group_ : 3; }
    void printTable(bool withHeader) override { printThreeLevel(withHeader, true); }
};

class LogicalDiskSingle : public LogicalDisk {
public:
    LogicalDiskSingle(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 11, unitObjectTypeName(11), false) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskSingle(Controller* controller);
    std::string stripeColumn() override { return "-"; }
    int stripeCode(bool) override { return 0; }
    std::string ignoreEccText() override { return "-"; }
};

class LogicalDiskSpare : public LogicalDisk {
public:
    LogicalDiskSpare(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 13, unitObjectTypeName(13), false) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskSpare(Controller* controller);
    std::string stripeColumn() override { return "-"; }
    int stripeCode(bool) override;
    std::string ignoreEccText() override { return "-"; }
    bool getWriteCache(bool) override;
    std::string cacheText() override { return "-"; }
    void showDurasafe() override;
};

class LogicalDiskJBOD : public LogicalDisk {
public:
    LogicalDiskJBOD(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 15, unitObjectTypeName(15), false) {}
    // A prototype of a new unit, with the defaults of its type.
    explicit LogicalDiskJBOD(Controller* controller);
    std::string stripeColumn() override { return "-"; }
    int stripeCode(bool) override { return 0; }
    std::string ignoreEccText() override { return "-"; }
};

// A unit the controller cannot use.
class LogicalDiskDead : public LogicalDisk {
public:
    LogicalDiskDead(Controller* controller, std::string name, unsigned number, uint64_t id)
        : LogicalDisk(controller, std::move(name), number, id, 64, unitObjectTypeName(64), false) {}
    std::string stripeColumn() override { return "-"; }
    int stripeCode(bool) override { return 0; }
    std::string ignoreEccText() override { return "-"; }
};

// A unit in the middle of a migration: the source unit and the destination
// unit it becomes, loaded as the unit's two subunits ("su" and "du").
class LogicalDiskMigrator : public LogicalDisk {
public:
    LogicalDiskMigrator(Controller* controller, std::string name, unsigned number, uint64_t id);
    // Built by the migrate command: stands in for `source`, which it borrows
    // from the controller for the command, and owns `destination`.
    LogicalDiskMigrator(Controller* controller, LogicalDisk& source, std::unique_ptr<LogicalDisk> destination);
    std::string stripeColumn() override { return "-"; }
    void printTable(bool withHeader) override;

    LogicalDisk* source() const { return borrowed_ ? borrowed_ : source_.get(); }
    LogicalDisk* destination() const { return destination_.get(); }

private:
    std::unique_ptr<LogicalDisk> source_;
    std::unique_ptr<LogicalDisk> destination_;
    LogicalDisk* borrowed_ = nullptr;
};
