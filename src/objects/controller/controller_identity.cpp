// The controller's identity texts (asked once and kept), its counts (asked
// each time) and the summary row of the system display.
#include <cstdio>
#include <iostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "console/report.h"

// Reads the controller's identity and counts from the library and builds the summary row. Identity
// texts and the port count are stored in members after their first successful read, while drive,
// unit and rate counts go to the library on each call. Each cached getter first clears
// queryFailed_ and sets it on failure, so queried() applied right after a getter turns an
// unreadable value into an empty Json. The unit counts share one walk of the unit list, which
// applies a filter to each unit.
void Controller::queryFailed() {
    queryFailed_ = true;
    // The JSON output lists the failure among its errors and shows the
    // value as null; the text mode prints the library's text in its place.
    if (Report* report = console().report())
        report->addError(VX_Exception(libraryErrorText(), libraryErrorOrigin()), "/" + name_);
    else
        console().out() << libraryErrorText() << "\n";
}

// Sets the same flag and adds the same report entry as queryFailed, but the library text always
// goes to stderr, also in JSON mode, and before the report entry.
void Controller::queryFailedOnStderr() {
    queryFailed_ = true;
    std::cerr << libraryErrorText() << "\n";
    if (Report* report = console().report())
        report->addError(VX_Exception(libraryErrorText(), libraryErrorOrigin()), "/" + name_);
}

// Only a non-empty cache skips the call, so a library answer of "" is asked again next time; a
// failure returns "" and leaves the cache empty.
template <size_t N>
std::string Controller::cached(std::string& cache, int (*query)(uint64_t, char (&)[N])) {
    queryFailed_ = false;
    if (!cache.empty()) return cache;
    char text[N] = {};
    if (query(handle_, text) != 0) {
        queryFailed();
        return "";
    }
    cache = text;
    return cache;
}

std::string Controller::getModelText() { return cached(modelText_, api_get_controller_model); }
std::string Controller::getDriverVersion() { return cached(driverVersion_, api_get_driver_version); }
std::string Controller::getFirmwareVersion() { return cached(firmwareVersion_, api_get_firmware_version); }
std::string Controller::getBiosVersion() { return cached(biosVersion_, api_get_bios_version); }
std::string Controller::getBootLoaderVersion() { return cached(bootLoaderVersion_, api_get_monitor_version); }
std::string Controller::getSerialNumber() { return cached(serialNumber_, api_get_serial_number); }
std::string Controller::getPcbVersion() { return cached(pcbVersion_, api_get_pcb_version); }
std::string Controller::getPchipVersion() { return cached(pchipVersion_, api_get_pchip_version); }
std::string Controller::getAchipVersion() { return cached(achipVersion_, api_get_achip_version); }

// Drive ports below the newest generation; its drive connections there.
int Controller::getPortCount() {
    queryFailed_ = false;
    // Zero doubles as "not yet read", so a controller that reports zero ports or connections is
    // queried on every call.
    if (portCount_ != 0) return portCount_;
    uint32_t count = 0;
    // Soprano models answer with their total drive connections and the others with their port
    // count; the summary row names the JSON field to match.
    int result =
        family_.isSoprano() ? api_get_total_drive_connections(handle_, &count) : api_get_port_count(handle_, &count);
    if (result != 0) {
        queryFailed();
        return 0;
    }
    portCount_ = static_cast<int>(count);
    return portCount_;
}

int Controller::getDriveCount() {
    uint32_t count = 0;
    // Unlike the cached getters, this count throws on failure instead of setting the flag and
    // returning a placeholder.
    if (api_get_drive_count(handle_, &count) != 0) throwLibraryError();
    return static_cast<int>(count);
}

namespace {

// The units of the controller's list that the tool shows (not the disks of
// type 12), with `each` called for every one of them.
template <typename F>
int countUnits(uint64_t controller, F each) {
    api_id_list list{};
    if (api_get_unit_list(controller, &list) != 0) throwLibraryError();
    int count = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        int type = -1;
        if (api_get_unit_type(list.ids[i], &type) != 0) throwLibraryError();
        // A unit whose type is still -1 after the query is skipped along with type 12, and it is
        // counted only when `each` returns true; `each` may itself throw.
        if (type != -1 && type != 12 && each(list.ids[i])) ++count;
    }
    return count;
}

}  // namespace

int Controller::getUnitCount() {
    return countUnits(handle_, [](uint64_t) { return true; });
}

// Units whose status is neither OK nor verifying.
int Controller::getNotOptimalUnitCount() {
    return countUnits(handle_, [](uint64_t unit) {
        uint8_t status = 0;
        if (api_get_unit_status(unit, &status) != 0) throwLibraryError();
        return status != 255 && status != 251;
    });
}

int Controller::getRebuildRate() {
    int rate = 0;
    if (api_get_rebuild_rate(handle_, &rate) != 0) throwLibraryError();
    return rate;
}

std::string Controller::memoryText() {
    queryFailed_ = false;
    // Zero also means "not yet read", so a controller whose memory is below 1 KB is queried each
    // time.
    if (memoryKB_ == 0) {
        uint32_t bytes = 0;
        if (api_get_available_memory(handle_, &bytes) != 0) {
            queryFailedOnStderr();
            return "";
        }
        // Every shift rounds down: 268435456 bytes become 262144 KB and print as 256MB, 2147483648
        // prints as 2GB, 524288 prints as 512KB, and 1.5 GB prints as 1GB.
        memoryKB_ = bytes >> 10;
    }
    uint32_t megabytes = memoryKB_ >> 10, gigabytes = memoryKB_ >> 20;
    if (gigabytes >= 1) return std::to_string(gigabytes) + "GB";
    if (megabytes == 0) return std::to_string(memoryKB_) + "KB";
    return std::to_string(megabytes) + "MB";
}

std::string Controller::autoCarveText(bool showMessage) {
    if (family_.isAlto()) return "Not Supported.";
    uint32_t on = 0;
    if (api_get_multi_lun_policy(handle_, &on) != 0) {
        if (showMessage) queryFailedOnStderr();
        return "";
    }
    // Only 1 and 0 map to "on" and "off"; any other value stores and returns an empty text.
    autoCarveText_ = on == 1 ? "on" : on == 0 ? "off" : "";
    return autoCarveText_;
}

Json Controller::queried(Json value) const {
    // Reads the flag left by the most recent cached getter, so it has to follow directly the
    // getter whose value it wraps.
    return queryFailed_ ? Json() : value;
}

void Controller::printSummaryRow() {
    // Each value is read once, printed in its column and kept as a fact.
    Shown row(controllerFacts(number_));
    row.text(Console::padText(name_, 6));
    std::string model = getModelText();
    row.cell(Console::padText(model, 13), "model", queried(model));
    int ports = getPortCount();
    row.cell(Console::padInt(ports, 10), family_.isSoprano() ? "connection_count" : "port_count", queried(ports));
    int drives = getDriveCount();
    // This count and the later ones are passed unwrapped, because their getters throw instead of
    // setting the flag.
    row.cell(Console::padInt(drives, 9), "drive_count", drives);
    int units = getUnitCount();
    row.cell(Console::padInt(units, 8), "unit_count", units);
    int notOptimal = getNotOptimalUnitCount();
    row.cell(Console::padInt(notOptimal, 8), "not_optimal_unit_count", notOptimal);
    int rebuildRate = getRebuildRate();
    row.cell(Console::padInt(rebuildRate, 8), "rebuild_rate", rebuildRate);
    std::string verifyRate = getVerifyRateText();
    row.cell(Console::padText(verifyRate, 7), "verify_rate", jsonLeadingNumber(verifyRate));
    Json bbu;
    // The BBU fills `bbu` only when the row builds JSON; without a BBU the column shows "-" and
    // `bbu` stays as constructed.
    std::string bbuText = bbu_ ? bbu_->summaryText(row.json() ? &bbu : nullptr) : std::string("-");
    row.cell(Console::padText(bbuText, 9), "bbu", bbu);
    row.text("\n");
}
