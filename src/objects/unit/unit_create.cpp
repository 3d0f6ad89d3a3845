// Creating a unit from a prototype: the words, the checks, the library call
// that fits the type and the volumes, and then the settings asked for.
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"

namespace {

constexpr size_t kMaxVolumes = 64;

// The volumes asked for: the leading sizes up to the first 0.
std::vector<uint64_t> requestedVolumes(const std::vector<uint64_t>& sizes) {
    std::vector<uint64_t> volumes;
    for (size_t i = 0; i < sizes.size() && i < kMaxVolumes && sizes[i] != 0; ++i) volumes.push_back(sizes[i]);
    return volumes;
}

}  // namespace

int LogicalDisk::create(std::istringstream& words, CreateSyntax syntax) {
    if (syntax == CreateSyntax::Createunit)
        parseLegacyCreateWords(words);
    else
        parseAddWords(words);
    validateCreate();
    // Only the Tenor C generation and newer build RAID-6.
    if (typeCode_ == 7 && !family().atLeastTenorC()) throwCode(CliError::BadRaidType);

    // The ids first: a port the controller does not have is refused before
    // anything is announced (a mirror's drives skip the usability check).
    api_id_list list{};
    if (drives_.size() > std::size(list.ids)) throwCode(CliError::BadDrives);
    for (int port : drives_) list.ids[list.count++] = portIdOf(*controller_, port);

    std::ostream& out = console().out();
    out << "Creating new unit on controller /c" << controller_->number() << " ... " << std::flush;

    std::vector<uint64_t> volumes = requestedVolumes(volumeSizes_);
    auto volumeCount = static_cast<uint32_t>(volumes.size());
    uint64_t unit = 0;
    int status;
    if (typeCode_ == 8 && !volumes.empty())
        status = api_create_unit_subunits_ex(&list, typeCode_, stripeCode_, group_, scanAfterCreate_, volumes.data(),
                                             volumeCount, &unit);
    else if (typeCode_ == 8)
        status = logged_create_unit_subunits(&list, typeCode_, stripeCode_, group_, scanAfterCreate_, &unit);
    else if (!volumes.empty())
        status = api_create_unit_ex(&list, typeCode_, stripeCode_, scanAfterCreate_, volumes.data(), volumeCount,
                                    &unit);
    else
        status = logged_create_unit(&list, typeCode_, stripeCode_, scanAfterCreate_, &unit);
    if (status != 0) throwLibraryError();

    id_ = unit;
    uint8_t number = 0;
    if (api_split_unit_id(unit, nullptr, &number, nullptr, nullptr, nullptr) != 0) throwLibraryError();
    number_ = number;
    name_ = "u" + std::to_string(number);
    out << "Done. " << "The new unit is /c" << controller_->number() << "/" << name_ << ".\n";

    try {
        applyNewUnitSettings();
    } catch (const VX_Exception&) {
        // The unit exists; only the settings after the failed one are
        // missing.
        out << "Failed.\n";
        throw;
    }
    return 0;
}
