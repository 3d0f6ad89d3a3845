// The controller's identity texts (asked once and kept), its counts (asked
// each time) and the summary row of the system display.
#include <cstdio>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "console/console.h"

template <size_t N>
std::string Controller::cached(std::string& cache, int (*query)(uint64_t, char (&)[N])) {
    if (!cache.empty()) return cache;
    char text[N] = {};
    if (query(handle_, text) != 0) {
        console().out() << libraryErrorText() << "\n";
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
    if (portCount_ != 0) return portCount_;
    uint32_t count = 0;
    int result =
        family_.isSoprano() ? api_get_total_drive_connections(handle_, &count) : api_get_port_count(handle_, &count);
    if (result != 0) {
        console().out() << libraryErrorText() << "\n";
        return 0;
    }
    portCount_ = static_cast<int>(count);
    return portCount_;
}

int Controller::getDriveCount() {
    uint32_t count = 0;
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
    if (memoryKB_ == 0) {
        uint32_t bytes = 0;
        if (api_get_available_memory(handle_, &bytes) != 0) {
            std::cerr << libraryErrorText() << "\n";
            return "";
        }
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
        if (showMessage) std::cerr << libraryErrorText() << "\n";
        return "";
    }
    autoCarveText_ = on == 1 ? "on" : on == 0 ? "off" : "";
    return autoCarveText_;
}

void Controller::printSummaryRow() {
    std::ostream& out = console().out();
    out << Console::padText(name_, 6) << Console::padText(getModelText(), 13)
        << Console::padInt(getPortCount(), 10) << Console::padInt(getDriveCount(), 9)
        << Console::padInt(getUnitCount(), 8) << Console::padInt(getNotOptimalUnitCount(), 8)
        << Console::padInt(getRebuildRate(), 8) << Console::padText(getVerifyRateText(), 7)
        << Console::padText(bbu_ ? bbu_->summaryText() : std::string("-"), 9) << "\n";
}
