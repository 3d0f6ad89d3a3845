// The settings a new unit receives right after its creation, in order: its
// name, the spare's warning, auto-verify, ignore-ECC, Durasafe, Quick
// Resync, queuing, write cache and read cache. Each setting that differs
// from what the unit came with gets a progress line.
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_settings.h"
#include "console/console.h"

namespace {

const char* onOff(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

void LogicalDisk::applyNewUnitSettings() {
    std::ostream& out = console().out();
    Family model = family();
    // Built directly from the controller and unit numbers for the warning texts, while the
    // progress lines use pathText.
    std::string unitPath = "/c" + std::to_string(controller_->number()) + "/u" + std::to_string(number_);

    // The name comes first and is the only setting a spare receives; a refused name throws out of
    // this method before any later setting.
    if (model.isNewerSeries() && !label_.empty()) setUnitName(*this, label_);
    // Code 13 is the SPARE row of the type table.
    if (typeCode_ == 13) {
        out << "WARNING: This Spare unit may replace failed drive of " << "same interface type only.\n";
        return;
    }

    // The getters below store what the unit has, so the requests are kept
    // apart first.
    bool wantAutoVerify = autoVerify_, wantIgnoreEcc = ignoreEcc_, wantWriteCache = writeCache_;
    // Auto-verify and ignore-ECC are written only on the newer series and only when they differ;
    // ignore-ECC also needs a redundant unit.
    if (model.isNewerSeries() && getAutoVerify(false) != wantAutoVerify) {
        out << "Setting AutoVerify=" << onOff(wantAutoVerify) << " for the new unit ..." << std::flush;
        setAutoVerify(wantAutoVerify);
        out << " Done." << "\n";
    }
    if (model.isNewerSeries() && redundant_ && getIgnoreEcc(false) != wantIgnoreEcc) {
        out << "Setting IgnoreECC=" << onOff(wantIgnoreEcc) << " for the new unit ..." << std::flush;
        setIgnoreEcc(wantIgnoreEcc);
        out << " Done." << "\n";
    }
    if (model.atLeastTenorB()) {
        // A request shorter than two characters, empty included, becomes balance and is reported
        // as the default; otherwise the request is passed as given. Durasafe is written whatever
        // the unit already has.
        std::string profile = durasafeRequest_.size() < 2 ? "balance" : durasafeRequest_;
        if (durasafeRequest_.size() < 2)
            out << "Setting default Durasafe policy to [balance]" << " for the new unit ..." << std::flush;
        else
            out << "Setting Durasafe policy to [" << profile << "] for the new unit ..." << std::flush;
        setDurasafe(profile);
        out << " Done.\n";
        if (durasafeRequest_ == "perform")
            out << "Warning: New unit " << unitPath << " durasafe policy is set to Performance which "
                << "may\ncause data loss in the event of power failure.\n";
    }
    // Requests 0 and 1 leave Quick Resync as it is; Quiet mode means a disable request (4) is
    // written without asking.
    if (resyncRequest_ != 0 && resyncRequest_ != 1) setQuickResync(*this, resyncRequest_, SetMode::Quiet);
    if (model.atLeastTenorB()) {
        // Queuing is always written on these models: off when noQueuing_ is set, otherwise on,
        // reported as the default.
        if (noQueuing_)
            out << "Setting Command Queuing policy for unit " << pathText() << " to [" << "off" << "] ... ";
        else
            out << "Setting default Command Queuing policy for unit " << pathText() << " to [" << "on" << "] ... ";
        out << std::flush;
        applyQueuing(*this, noQueuing_ ? "off" : "on");
        out << "Done.\n";
    }

    // writeCache_ now holds the unit's value from getWriteCache, which is why the request was kept
    // in wantWriteCache.
    if (getWriteCache(false) != wantWriteCache) {
        const char* v = onOff(wantWriteCache);
        BBU* bbu = controller_->bbu();
        // A battery that is switched on but not ready holds the cache off,
        // unless the unit trades safety for speed anyway.
        auto durasafeNotPerformance = [&] {
            // Any policy value other than 2 counts as blocking.
            uint32_t policy = 0;
            if (api_get_durasafe_policy(id_, &policy) != 0) throwLibraryError();
            return policy != 2;
        };
        // The && chain stops early, so the durasafe query runs only when a present, online battery
        // is not ready and the model is at least Tenor B.
        bool blocked = bbu && bbu->isPresent(true) && bbu->onlineStateText() == "On" && bbu->readyText() != "Yes" &&
                       (!model.atLeastTenorB() || durasafeNotPerformance());
        if (blocked) {
            // A blocked cache is reported, not thrown: the method goes on to the read cache, and
            // writeCache_ keeps the unit's current value.
            out << "Setting write cache=" << v << " for the new unit ...Failed\n." << "  BBU is not ready. "
                << "Use " << unitPath << " set cache=" << v << " command " << "\n"
                << "  to change the write cache policy when the BBU is ready." << "\n";
        } else {
            out << "Setting write cache = " << v << " for the new unit ..." << std::flush;
            setWriteCache(wantWriteCache, SetMode::Silent);
            out << " Done." << "\n";
            // Set back to the request, since getWriteCache overwrote the field above.
            writeCache_ = wantWriteCache;
            if (writeCache_) {
                std::string online = bbu ? bbu->onlineStateText() : "-";
                // With no BBU object, online is "-", which satisfies the test before
                // bbu->isPresent is reached.
                if (online == "Off" || online == "-" || !bbu->isPresent(false))
                    out << "Warning: You do not have a battery backup unit for " << unitPath << " and the enabled"
                        << "\n" << "write cache (default) may cause data loss in the event of power failure."
                        << "\n";
            }
        }
    }

    // Read-cache request 1 sets OFF and 0 sets basic; any other value leaves the read cache as the
    // unit was created.
    if (readCacheRequest_ == 1) setReadCache("OFF", true);
    if (readCacheRequest_ == 0) setReadCache("basic", true);
}
