// The unit's own setters: caches, auto-verify, ignore-ECC, Durasafe and
// queuing. The set command, unit creation and migration all come here.
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/logged.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_settings.h"
#include "console/console.h"

// Returns 0 both when the change is made and when the user declines the battery warning, so a
// declined warning leaves the cache as it was without an error.
int LogicalDisk::setWriteCache(bool on, SetMode mode) {
    std::ostream& out = console().out();
    // Only Silent suppresses the progress lines: Quiet still prints them but, unlike Confirm,
    // never asks.
    bool messages = mode != SetMode::Silent;
    // Without a battery the cache's contents die with the power: ask first.
    bool noBattery = controller_->bbu() == nullptr || !controller_->bbu()->isPresent(true);
    // The warning applies only when turning the cache on, on the newer series, without a present
    // battery, and only in Confirm mode. Turning it off never asks.
    if (on && family().isNewerSeries() && noBattery && mode == SetMode::Confirm) {
        std::string warning = "You do not have a battery backup unit installed, enabling write cache on\n" +
                              pathText() + " may cause loss of data in the event of power failure.";
        if (!console().confirm(warning)) return 0;
    }
    if (messages)
        out << "Setting Write Cache Policy on " << pathText() << " to [" << (on ? "on" : "off") << "] ... "
            << std::flush;
    // A nonzero status throws after the "... " progress text is already out, so "Done." is
    // missing. The set command's write-cache handler then adds "Failed." and rethrows.
    if ((on ? logged_enable_write_cache(id_) : logged_disable_write_cache(id_)) != 0) throwLibraryError();
    if (messages) out << "Done.\n";
    return 0;
}

// For a new unit, firmware without read-cache support skips the setting silently. For an existing
// unit the same case is an Unsupported error.
void LogicalDisk::setReadCache(const std::string& value, bool forNewUnit) {
    std::ostream& out = console().out();
    bool supported = firmwareAbove36(*controller_);
    if (forNewUnit) {
        if (!supported) return;
        out << "Setting read cache = " << value << " for the new unit ...";
    } else {
        if (!supported) throwCode(CliError::Unsupported);
        out << "Setting Read Cache Policy on " << pathText() << " to [" << value << "] ...";
    }
    out << std::flush;
    int status = 0;
    // The set command checks the value against its read-cache words before calling here. Only
    // these three spellings lead to a library call.
    if (value == "off" || value == "OFF")
        status = logged_disable_read_cache(id_);
    else if (value == "basic")
        status = logged_enable_basic_read_cache(id_);
    else if (value == "intelligent")
        status = logged_enable_intelligent_read_cache(id_);
    if (status != 0) throwLibraryError();
    out << " Done.\n";
}

void LogicalDisk::setAutoVerify(bool on) {
    // Refused on the Alto family before any library call is made.
    if (family().isAlto()) throwCode(CliError::Unsupported);
    if ((on ? logged_enable_auto_verify(id_) : logged_disable_auto_verify(id_)) != 0) throwLibraryError();
}

void LogicalDisk::setIgnoreEcc(bool on) {
    // Only the redundant types (and a migration towards one) have the policy.
    unsigned kind = unitKindOf(typeCode_);
    // A kind of 0 passes this first check, so the choice falls to `redundant_` below. Type code 64
    // is refused whatever its kind. This check comes first, so BadUnitOperation wins over
    // Unsupported when both apply.
    if (typeCode_ == 64 || (kind != 0 && !(kind & kRedundant))) throwCode(CliError::BadUnitOperation);
    if (family().isAlto() || !redundant_) throwCode(CliError::Unsupported);
    if ((on ? logged_continue_on_ecc(id_) : logged_halt_on_ecc(id_)) != 0) throwLibraryError();
}

void LogicalDisk::setDurasafe(const std::string& value) {
    // A spare holds no data to protect.
    if (typeCode_ == 13) throwCode(CliError::BadUnitOperation);
    if (!family().atLeastTenorB()) throwCode(CliError::BadUnitSetDurasafe);
    static const std::pair<const char*, uint32_t> kProfiles[] = {
        {"protect", 0}, {"protection", 0}, {"balance", 1}, {"perform", 2}, {"performance", 2},
    };
    // The match is exact and case-sensitive: "balance" sends profile 1, while "Balance" falls
    // through to BadUnitSetDurasafe without a library call.
    for (const auto& [word, profile] : kProfiles) {
        if (value != word) continue;
        if (logged_set_durasafe_policy(id_, profile) != 0) throwLibraryError();
        return;
    }
    throwCode(CliError::BadUnitSetDurasafe);
}

void applyQueuing(LogicalDisk& unit, const std::string& value) {
    // Both the family check and type code 13 give the same BadUnitSetQpolicy that a bad value
    // gives.
    if (!unit.controller()->family().atLeastTenorB() || unit.typeCode() == 13) throwCode(CliError::BadUnitSetQpolicy);
    int status;
    // Only lowercase "on" and "off" are taken; "ON" throws before any library call.
    if (value == "on")
        status = logged_enable_unit_queuing(unit.id());
    else if (value == "off")
        status = logged_disable_unit_queuing(unit.id());
    else
        throwCode(CliError::BadUnitSetQpolicy);
    if (status != 0) throwLibraryError();
}
