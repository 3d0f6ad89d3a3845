// What each unit type does differently from LogicalDisk.
#include "objects/unit/unit_kinds.h"

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/unit/unit_names.h"
#include "console/console.h"
#include "console/report.h"

// --- RAID-6.

std::string LogicalDiskRaid6::statusText() {
    // A failing or empty compound subunit list gives "-" rather than an error; once the list is
    // read, a failed status query throws.
    api_id_list subunits{};
    if (api_get_compound_subunit_list(id_, &subunits) != 0 || subunits.count == 0) return "-";
    unsigned flags = 0;
    for (uint32_t i = 0; i < subunits.count; ++i) {
        uint8_t status = 0;
        if (api_get_unit_status(subunits.ids[i], &status) != 0) throwLibraryError();
        // The flags of all subunits are OR-ed, so one subunit in a state is enough for that state
        // to appear in the text.
        flags |= compoundFlagOf(status);
    }
    return compoundStatusText(flags);
}

// Both texts start as "-" and stay so when no subunit is busy with that kind of task: the first is
// rebuild progress, the second every other busy task.
std::pair<std::string, std::string> LogicalDiskRaid6::completionTexts() {
    std::pair<std::string, std::string> texts{"-", "-"};
    api_id_list subunits{};
    if (api_get_compound_subunit_list(id_, &subunits) != 0 || subunits.count == 0) return texts;
    // Rebuilds and the other tasks are averaged apart; a group is active
    // while any of its subunits runs.
    struct Group {
        int sum = 0, count = 0;
        bool active = false;
    } rebuild, other;
    for (uint32_t i = 0; i < subunits.count; ++i) {
        uint64_t s = subunits.ids[i];
        uint8_t status = 0;
        if (api_get_unit_status(s, &status) != 0) throwLibraryError();
        if (!isBusyStatus(status)) continue;
        int percent = 0;
        if (api_get_unit_percent_complete(s, &percent) != 0) throwLibraryError();
        // Status 223 counts as a rebuild; any other busy status goes to the second group.
        Group& g = status == 223 ? rebuild : other;
        g.sum += percent;
        ++g.count;
        if (isTaskRunning(s)) g.active = true;
    }
    auto average = [](const Group& g) {
        // Integer average: subunits at 40 and 61 give 101/2 = "50%", then "(A)" when any of them
        // runs and "(P)" otherwise; it is called only for a count above 0, so it never divides by
        // zero.
        return std::to_string(g.sum / g.count) + "%" + (g.active ? "(A)" : "(P)");
    };
    if (rebuild.count > 0) texts.first = average(rebuild);
    if (other.count > 0) texts.second = average(other);
    return texts;
}

int LogicalDiskRaid6::parityCount() {
    uint32_t count = 0;
    if (api_get_unit_parity_count(id_, &count) != 0) throwLibraryError();
    // The count read is also kept in parityCount_.
    parityCount_ = static_cast<int>(count);
    return parityCount_;
}

// --- The spare holds no data of its own.

int LogicalDiskSpare::stripeCode(bool) {
    // Each spare method here throws BadUnitOperation instead of returning a value.
    throwCode(CliError::BadUnitOperation);
}

bool LogicalDiskSpare::getWriteCache(bool) {
    throwCode(CliError::BadUnitOperation);
}

void LogicalDiskSpare::showDurasafe() {
    throwCode(CliError::BadUnitOperation);
}

// --- Loading.

namespace {

using Factory = std::unique_ptr<LogicalDisk> (*)(Controller*, const std::string&, unsigned, uint64_t);

// Each instantiation builds one unit class with the loaded-unit constructor, so the tables below
// can map a type code to a plain function pointer.
template <typename T>
std::unique_ptr<LogicalDisk> make(Controller* controller, const std::string& name, unsigned number, uint64_t id) {
    return std::make_unique<T>(controller, name, number, id);
}

struct UnitClass {
    int typeCode;
    Factory make;
};

// The classes a half of a migrating unit can be.
const UnitClass kHalfClasses[] = {
    {0, make<LogicalDiskRaid0>},   {2, make<LogicalDiskRaid1>},   {5, make<LogicalDiskRaid5>},
    {6, make<LogicalDiskRaid10>},  {7, make<LogicalDiskRaid6>},   {8, make<LogicalDiskRaid50>},
    {11, make<LogicalDiskSingle>}, {13, make<LogicalDiskSpare>},  {15, make<LogicalDiskJBOD>},
};

// This table adds type 32 (the migrator) and type 64 (the dead unit) to the half classes, so a
// migrator's half can be neither.
const UnitClass kUnitClasses[] = {
    {0, make<LogicalDiskRaid0>},   {2, make<LogicalDiskRaid1>},     {5, make<LogicalDiskRaid5>},
    {6, make<LogicalDiskRaid10>},  {7, make<LogicalDiskRaid6>},     {8, make<LogicalDiskRaid50>},
    {11, make<LogicalDiskSingle>}, {13, make<LogicalDiskSpare>},    {15, make<LogicalDiskJBOD>},
    {32, make<LogicalDiskMigrator>}, {64, make<LogicalDiskDead>},
};

template <size_t N>
Factory factoryOf(const UnitClass (&classes)[N], int typeCode) {
    // Linear scan; the first entry with the code wins, and an unknown code gives nullptr.
    for (const UnitClass& c : classes)
        if (c.typeCode == typeCode) return c.make;
    return nullptr;
}

}  // namespace

std::unique_ptr<LogicalDisk> makeLoadedUnit(int typeCode, Controller* controller, const std::string& name,
                                            unsigned number, uint64_t id) {
    Factory factory = factoryOf(kUnitClasses, typeCode);
    // An unknown type code gives a null unit rather than an exception, so callers must check the
    // result.
    return factory ? factory(controller, name, number, id) : nullptr;
}

// --- The migrating unit.

LogicalDiskMigrator::LogicalDiskMigrator(Controller* controller, std::string name, unsigned number, uint64_t id)
    : LogicalDisk(controller, std::move(name), number, id, 32, unitObjectTypeName(32), false) {
    // Exactly two subunits are required; the first becomes the source, named "su" plus its subunit
    // index, and the second the destination, named "du" plus its index.
    api_id_list halves{};
    if (api_get_subunit_list(id, &halves) != 0) throwLibraryError();
    if (halves.count != 2) throw VX_Exception("I can not have more than 2 subunits for a migrator");
    static const char* const kPrefixes[] = {"su", "du"};
    std::unique_ptr<LogicalDisk>* slots[] = {&source_, &destination_};
    for (int i = 0; i < 2; ++i) {
        uint64_t half = halves.ids[i];
        int type = -1;
        if (api_get_unit_type(half, &type) != 0) throwLibraryError();
        // A half of type -1 or 12 is skipped and its slot stays null, so source() or destination()
        // may return nullptr.
        if (type == -1 || type == 12) continue;
        uint8_t subunit = 0;
        if (api_split_unit_id(half, nullptr, nullptr, &subunit, nullptr, nullptr) != 0) throwLibraryError();
        Factory factory = factoryOf(kHalfClasses, type);
        // A half type outside kHalfClasses, such as 32 or 64, throws BadUnitConfiguration.
        if (!factory) throwCode(CliError::BadUnitConfiguration);
        *slots[i] = factory(controller, kPrefixes[i] + std::to_string(subunit), subunit, half);
    }
    // Without a destination the migrator counts as not redundant.
    redundant_ = destination_ && destination_->redundant();
}

// Name, number and id come from the source and redundancy from the destination; source_ stays
// null, so source() returns the borrowed unit.
LogicalDiskMigrator::LogicalDiskMigrator(Controller* controller, LogicalDisk& source,
                                         std::unique_ptr<LogicalDisk> destination)
    : LogicalDisk(controller, source.name(), source.number(), source.id(), 32, unitObjectTypeName(32),
                  destination->redundant()),
      destination_(std::move(destination)), borrowed_(&source) {}

void LogicalDiskMigrator::printTable(bool withHeader) {
    if (withHeader) printTableHeader();
    printUnitRow("-", "-", false, false);
    Json* unit = facts();
    static const char* const kRoles[] = {"source", "destination"};
    LogicalDisk* halves[] = {source(), destination_.get()};
    // A blank line comes before each half, even a missing one, whose rows are then skipped.
    for (int i = 0; i < 2; ++i) {
        Shown(unit).text("\n");
        LogicalDisk* half = halves[i];
        if (!half) continue;
        // The half's rows fill an entry of the unit's subunits, not a unit
        // of the controller of their own.
        Json* entry = nullptr;
        if (unit) {
            entry = &(*unit)["subunits"].push(Json::object());
            (*entry)["name"] = half->name();
            (*entry)["index"] = half->number();
            (*entry)["role"] = kRoles[i];
        }
        // The entry is set before the half prints and cleared afterwards, so the half's rows go
        // into this unit's subunits entry and nothing printed later is written there.
        half->showInto(entry);
        half->printTable(false);
        half->showInto(nullptr);
    }
}
