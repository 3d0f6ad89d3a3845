// Migrating a unit to another RAID type or size. For the command a migrator
// stands in the unit map in place of the unit, as a migrating unit is
// loaded; the unit goes back into the map however the command ends.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_kinds.h"
#include "console/console.h"

namespace {

constexpr int kSingle = 11;

// Puts the unit back into its slot of the unit map, dropping the migrator
// (and with it the destination) that stood there.
class MapRestorer {
public:
    MapRestorer(std::unique_ptr<LogicalDisk>& slot, std::unique_ptr<LogicalDisk> source)
        : slot_(slot), source_(std::move(source)) {}
    ~MapRestorer() { slot_ = std::move(source_); }
    MapRestorer(const MapRestorer&) = delete;
    MapRestorer& operator=(const MapRestorer&) = delete;

private:
    std::unique_ptr<LogicalDisk>& slot_;
    std::unique_ptr<LogicalDisk> source_;
};

bool migratableStatus(const std::string& status) {
    return status == "OK" || status == "VERIFYING" || status == "VERIFY-PAUSED";
}

// Splitting a mirror: the unit and the units it split into.
void splitMirror(LogicalDisk& source, LogicalDisk& destination, std::ostream& out) {
    api_id_list units{};
    if (logged_split_mirror(source.id(), destination.scanAfterCreate_, &units) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
    out << "Split or migrate " << source.name() << " to [" << source.name();
    for (uint32_t i = 0; i < units.count; ++i) {
        uint8_t number = 0;
        if (api_split_unit_id(units.ids[i], nullptr, &number, nullptr, nullptr, nullptr) != 0) throwLibraryError();
        out << ", u" << static_cast<int>(number);
    }
    out << "].\n";
    source.setWriteCache(destination.writeCache_, SetMode::Silent);
    source.setAutoVerify(destination.autoVerify_);
}

// Any other destination: the unit's drives, then the added ones.
void migrate(Controller& controller, LogicalDisk& source, LogicalDisk& destination, std::ostream& out) {
    std::vector<int> ports = source.getDrives(false);
    ports.insert(ports.end(), destination.drives_.begin(), destination.drives_.end());
    api_id_list drives{};
    for (int port : ports) {
        if (drives.count == std::size(drives.ids)) throwCode(CliError::BadDrives);
        drives.ids[drives.count++] = portIdOf(controller, port);
    }
    out << "Sending migration message to " << source.pathText() << " ... " << std::flush;
    if (logged_migrate_unit(source.id(), &drives, destination.typeCode(), destination.stripeCode_,
                            destination.scanAfterCreate_, static_cast<uint32_t>(destination.group_)) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
}

}  // namespace

void Controller::migrateUnit(const std::string& unit, const std::string& typeWord, const std::string& words) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    auto slot = units_.find(unit);
    if (slot == units_.end()) throwCode(CliError::NoSuchUnit);
    LogicalDisk& source = *slot->second;
    std::unique_ptr<LogicalDisk> prototype = makePrototype(typeWord, this);
    if (!prototype) throwCode(CliError::BadMigrationRaidType);
    LogicalDisk& destination = *prototype;

    auto migrator = std::make_unique<LogicalDiskMigrator>(this, source, std::move(prototype));
    MapRestorer restore(slot->second, std::move(slot->second));
    slot->second = std::move(migrator);

    if (!migratableStatus(source.statusText())) throwCode(CliError::UnitStateForbids);
    std::istringstream migrateWords(words);
    destination.parseMigrateWords(source, migrateWords);
    destination.validateMigrate(source);

    std::ostream& out = console().out();
    if (destination.typeCode() == kSingle) {
        out << "Sending migration message to " << source.pathText() << " ... " << std::flush;
        splitMirror(source, destination, out);
    } else {
        migrate(*this, source, destination, out);
    }
}
