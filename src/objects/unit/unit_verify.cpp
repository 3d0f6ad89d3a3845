// Starting and stopping a verify of the unit.
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/logged.h"
#include "objects/unit/logical_disk.h"
#include "console/console.h"

namespace {

constexpr uint8_t kVerifying = 251, kInitializing = 247, kInoperable = 0, kDegraded = 239, kRebuilding = 223;
constexpr int kRaid6 = 7;

// The types that initialize a unit before its first verify.
constexpr int kInitializedTypes[] = {1, 5, 6, 7, 8};

// Reads the unit's status byte from the library and throws the library's error when the call
// fails, so callers never compare against an unread value.
uint8_t statusByte(uint64_t id) {
    uint8_t status = 0;
    if (api_get_unit_status(id, &status) != 0) throwLibraryError();
    return status;
}

}  // namespace

void LogicalDisk::startVerify() {
    uint8_t status = statusByte(id_);
    if (status == kVerifying || status == kInitializing || status == kInoperable) throwCode(CliError::UnitStateForbids);
    // A RAID-6 keeps a second parity to check while one member is missing.
    if ((status == kDegraded || status == kRebuilding) && typeCode_ != kRaid6) throwCode(CliError::UnitStateForbids);
    // The prompt is flushed before the library calls, so a failure finishes the same line with
    // "Failed." before the error is thrown.
    std::ostream& out = console().out();
    out << "Sending start verify message to " << pathText() << " ... " << std::flush;
    // Starts at 1 so that only the newer series, which asks the library, can ever print the
    // initialization notice.
    uint32_t initialized = 1;
    if (family().isNewerSeries() && api_get_unit_initialized(id_, &initialized) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    if (logged_start_verify(id_) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
    // The notice follows "Done." only for an uninitialized unit whose type is listed in
    // kInitializedTypes.
    if (initialized != 0) return;
    for (int type : kInitializedTypes)
        if (typeCode_ == type)
            out << "Unit was not previously initialized.  Will be initialized first before verified.\n";
}

void LogicalDisk::stopVerify() {
    // Only a unit whose status is exactly verifying may be stopped; an initializing unit is
    // refused too.
    if (statusByte(id_) != kVerifying) throwCode(CliError::UnitStateForbids);
    if (api_stop_verify(id_) != 0) throwLibraryError();
    console().out() << "Stopped verify on " << pathText() << "\n";
}
