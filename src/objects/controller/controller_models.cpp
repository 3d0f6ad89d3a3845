// Building the controller object of each generation, and what only some
// generations answer.
#include <iostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller_models.h"
#include "console/console.h"

namespace {

// A count of the newest generation; a failure prints "Failed." first.
int count(uint64_t handle, int (*query)(uint64_t, uint32_t*)) {
    // The query fills `value`; a nonzero return means failure, so "Failed." is printed before
    // throwLibraryError is called.
    uint32_t value = 0;
    if (query(handle, &value) != 0) {
        console().out() << "Failed.\n";
        throwLibraryError();
    }
    return static_cast<int>(value);
}

// Reads a link limit and names it: 0 is "Auto", 1 is "1.5 Gbps", 2 is "3.0 Gbps" and any other
// value is "N/A"; a failed query prints "Failed." before throwLibraryError.
std::string linkLimitText(uint64_t handle, int (*query)(uint64_t, uint32_t*)) {
    uint32_t limit = 0;
    if (query(handle, &limit) != 0) {
        console().out() << "Failed.\n";
        throwLibraryError();
    }
    static const char* const kNames[] = {"Auto", "1.5 Gbps", "3.0 Gbps"};
    // Only the low 8 bits choose the name, so 0x101 gives "1.5 Gbps" while 5 gives "N/A".
    return (limit & 0xFF) < 3 ? kNames[limit & 0xFF] : "N/A";
}

// "ON" or "OFF" of a policy; a failure prints "Failed." first.
std::string onOff(uint64_t handle, int (*query)(uint64_t, uint32_t*), const char* on, const char* off,
                  const char* failed) {
    // `failed` is printed as given, so a caller can choose its own wording, as getLbaReorder does
    // with " ... Failed.".
    uint32_t value = 0;
    if (query(handle, &value) != 0) {
        console().out() << failed << "\n";
        throwLibraryError();
    }
    // Any nonzero value counts as on.
    return value ? on : off;
}

}  // namespace

// Loads the controller, then makes its BBU with this controller and fixes the auto-carve text as
// "notsupported".
ControllerAlto::ControllerAlto(std::string name, int number, uint64_t handle, Family family)
    : Controller(std::move(name), number, handle, family) {
    load();
    bbu_ = std::make_unique<BBU>(this);
    autoCarveText_ = "notsupported";
}

// Same order as the old series, but the auto-carve text is set through autoCarveText(false) rather
// than fixed.
ControllerOsprey::ControllerOsprey(std::string name, int number, uint64_t handle, Family family)
    : Controller(std::move(name), number, handle, family) {
    load();
    bbu_ = std::make_unique<BBU>(this);
    autoCarveText(false);
}

// The three newer models add nothing to the shared constructor; they differ only in the getters
// they override.
ControllerTenor::ControllerTenor(std::string name, int number, uint64_t handle, Family family)
    : ControllerOsprey(std::move(name), number, handle, family) {}

ControllerTenorB::ControllerTenorB(std::string name, int number, uint64_t handle, Family family)
    : ControllerOsprey(std::move(name), number, handle, family) {}

ControllerSoprano::ControllerSoprano(std::string name, int number, uint64_t handle, Family family)
    : ControllerOsprey(std::move(name), number, handle, family) {}

// Tests run in order and the first match wins: Alto, Tenor A, family 6 or 7, then Soprano; any
// other family returns null, which callers must check.
std::unique_ptr<Controller> makeController(int family, const std::string& name, int number, uint64_t handle) {
    Family f(family);
    if (f.isAlto()) return std::make_unique<ControllerAlto>(name, number, handle, f);
    if (f.isTenorA()) return std::make_unique<ControllerTenor>(name, number, handle, f);
    if (f.in(kFamily6 | kFamily7)) return std::make_unique<ControllerTenorB>(name, number, handle, f);
    if (f.isSoprano()) return std::make_unique<ControllerSoprano>(name, number, handle, f);
    return nullptr;
}

std::string ControllerTenor::getIgnoreFuaWrite() {
    return onOff(handle_, api_get_ignore_fua_policy, "ON", "OFF", "Failed.");
}

// Unlike the other getters, a failure here prints no "Failed." before throwLibraryError; any
// nonzero policy reads as "Cache Off".
std::string ControllerTenor::getCacheOnDegrade() {
    uint32_t policy = 0;
    if (api_get_degrade_cache_policy(handle_, &policy) != 0) throwLibraryError();
    return policy ? "Cache Off" : "Follow Unit Policy";
}

std::string ControllerOsprey::getForceDriveCacheOn() {
    return onOff(handle_, api_get_force_drive_cache_policy, "ON", "OFF", "Failed.");
}

std::string ControllerOsprey::getAvMode() {
    return onOff(handle_, api_get_av_mode_policy, "on", "off", "Failed.");
}

std::string ControllerOsprey::getLbaReorder() {
    return onOff(handle_, api_get_lba_reordering, "on", "off", " ... Failed.");
}

// The rate is shown as the library returns it, with no range check; a failure prints nothing
// before throwLibraryError.
std::string ControllerOsprey::getVerifyRateText() {
    int rate = 0;
    if (api_get_verify_rate(handle_, &rate) != 0) throwLibraryError();
    return std::to_string(rate);
}

// Each limit goes through count, so every failure prints "Failed." first.
int ControllerSoprano::getMaxUnits() { return count(handle_, api_get_max_phys); }
int ControllerSoprano::getMaxDrives() { return count(handle_, api_get_max_ports); }
int ControllerSoprano::getMaxActiveUnits() { return count(handle_, api_get_vport_limit); }
int ControllerSoprano::getMaxDrivesPerUnit() { return count(handle_, api_get_max_unit_drives); }
int ControllerSoprano::getControllerPhyCount() { return count(handle_, api_get_phy_count); }
int ControllerSoprano::getActiveDriveCount() { return count(handle_, api_get_unit_drive_total); }

// Units other than disks and spares.
int ControllerSoprano::getActiveUnitCount() {
    // Zeroed so the count starts at 0 until the library fills the list.
    api_id_list list{};
    if (api_get_unit_list(handle_, &list) != 0) {
        console().out() << "Failed.\n";
        throwLibraryError();
    }
    int active = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        int type = -1;
        if (api_get_unit_type(list.ids[i], &type) != 0) {
            console().out() << "Failed.\n";
            throwLibraryError();
        }
        // Types 12 and 13 are left out, and so is a type still at -1 after a successful call.
        if (type != -1 && type != 12 && type != 13) ++active;
    }
    return active;
}

// Both link limits share linkLimitText's naming and failure handling.
std::string ControllerSoprano::getSasEnclosureLinkLimit() { return linkLimitText(handle_, api_get_sas_link_limit); }
std::string ControllerSoprano::getSataEnclosureLinkLimit() { return linkLimitText(handle_, api_get_sata_link_limit); }
