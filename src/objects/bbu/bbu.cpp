// The battery backup unit's attributes as texts, its summary and its table.
#include "objects/bbu/bbu.h"

#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/code_text.h"
#include "objects/controller/controller.h"
#include "console/console.h"

namespace {

const CodeText kStatusNames[] = {{0, "OK"},    {1, "-"},     {2, "NoBattery"}, {3, "Testing"}, {4, "Charging"},
                                 {5, "Fault"}, {6, "Error"}, {7, "WeakBat"},   {8, "Failed"}};
const CodeText kReadyNames[] = {{0, "No"}, {8, "Yes"}};
const CodeText kLevelNames[] = {{0, "OK"}, {1, "Low"}, {2, "High"}, {3, "TooLow"}, {4, "TooHigh"}, {-1, "Unknown"}};

// A number the library answers, or "-" when it cannot.
template <typename T>
std::string numberOr(uint64_t controller, int (*query)(uint64_t, T*)) {
    T value{};
    return query(controller, &value) == 0 ? std::to_string(value) : "-";
}

std::string textOr(uint64_t controller, int (*query)(uint64_t, char (&)[32])) {
    char text[32] = {};
    return query(controller, text) == 0 ? text : "-";
}

std::string pad(const std::string& text, int width) {
    return Console::padText(text, width);
}

}  // namespace

const char* bbuStatusName(int status) {
    return textOf(kStatusNames, status, "Unknown");
}
const char* bbuReadyName(uint32_t ready) {
    return textOf(kReadyNames, ready, "Unknown");
}
const char* bbuLevelName(int level) {
    return textOf(kLevelNames, level, "-");
}

BBU::BBU(Controller* controller) : controller_(controller) {
    if (family().isAlto()) return;
    onlineStateAtStart_ = onlineStateText();
    uint32_t present = 0;
    if (onlineStateAtStart_ == "On" && api_get_bbu_present(controller_->id(), &present) == 0)
        present_ = present == 1;
}

Family BBU::family() const {
    return controller_->family();
}

bool BBU::isPresent(bool useCache) {
    if (useCache) return present_;
    uint32_t present = 0;
    if (api_get_bbu_present(controller_->id(), &present) != 0) throwLibraryError();
    present_ = present == 1;
    return present_;
}

bool BBU::isBatteryPresent(bool useCache) {
    if (useCache) return batteryPresent_;
    uint32_t present = 0;
    batteryPresent_ = api_get_bbu_battery_present(controller_->id(), &present) == 0 && present == 1;
    return batteryPresent_;
}

std::string BBU::onlineStateText() {
    uint32_t enabled = 0;
    if (api_get_bbu_enabled(controller_->id(), &enabled) != 0) return "-";
    return enabled == 1 ? "On" : "Off";
}

std::string BBU::readyText() {
    if (family().isAlto()) return "-";
    uint32_t ready = 0;
    if (api_get_bbu_ready(controller_->id(), &ready) != 0) throwLibraryError();
    return bbuReadyName(ready);
}

std::string BBU::statusText() {
    if (family().isAlto()) return "-";
    int status = 0;
    if (api_get_bbu_status(controller_->id(), &status) != 0) throwLibraryError();
    return bbuStatusName(status);
}

std::string BBU::voltageText() {
    int level = 0;
    return api_get_bbu_voltage_status(controller_->id(), &level) == 0 ? bbuLevelName(level) : "-";
}

std::string BBU::temperatureStatusText() {
    int level = 0;
    return api_get_bbu_temperature_status(controller_->id(), &level) == 0 ? bbuLevelName(level) : "-";
}

std::string BBU::temperatureValueText() {
    int celsius = 0;
    if (api_get_bbu_temperature(controller_->id(), &celsius) != 0) throwLibraryError();
    return std::to_string(celsius);
}

std::string BBU::capacityText() {
    return numberOr(controller_->id(), api_get_bbu_backup_capacity);
}
std::string BBU::pcbText() {
    return numberOr(controller_->id(), api_get_bbu_pcb_revision);
}
std::string BBU::installDateText() {
    return textOr(controller_->id(), api_get_bbu_install_date);
}
std::string BBU::lastTestText() {
    return textOr(controller_->id(), api_get_bbu_last_test_date);
}
std::string BBU::serialText() {
    return textOr(controller_->id(), api_get_bbu_serial_number);
}
std::string BBU::firmwareText() {
    return textOr(controller_->id(), api_get_bbu_firmware_version);
}
std::string BBU::bootloaderText() {
    return textOr(controller_->id(), api_get_bbu_bootloader_version);
}

std::string BBU::summaryText() {
    if (family().isAlto()) return "-";
    if (onlineStateText() == "Off") return "Off";
    if (!isPresent(false)) return "-";
    return isBatteryPresent(false) ? statusText() : "-";
}

void BBU::printTable() {
    if (family().isAlto()) return;
    std::string online = onlineStateText();
    if (online != "On" || !isPresent(false)) return;
    std::ostream& out = console().out();
    out << "\nName  OnlineState  BBUReady  Status    Volt     Temp     Hours  LastCapTest\n"
        << std::string(75, '-') << "\n";
    out << pad("bbu", 6) << pad(online, 13) << pad(readyText(), 10);
    if (isBatteryPresent(false))
        out << pad(statusText(), 10) << pad(voltageText(), 9) << pad(temperatureStatusText(), 9)
            << pad(capacityText(), 7) << pad(lastTestText(), 13);
    else
        out << pad("NoBattery", 10) << pad("-", 9) << pad("-", 9) << pad("-", 7) << pad("-", 13);
    out << "\n";
}
