// The displays only the newer architecture has: bus information, task
// rates and modes, carving, auto-rebuild and the newer policies.
#include <iostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller_models.h"
#include "console/console.h"

namespace {

struct Bus {
    const char* type;
    const char* width;
    const char* speed;
};

// The host bus flag word, first match winning.
Bus decodeBus(uint32_t f) {
    if (f & 0x300) {
        const char* width = (f & 0x800)    ? "1 lane"
                            : (f & 0x1000) ? "4 lanes"
                            : (f & 0x2000) ? "8 lanes"
                            : (f & 0x4000) ? "16 lanes"
                                           : "Unknown";
        return {"PCIe", width, (f & 0x100) ? "2.5 Gbps/lane" : "5.0 Gbps/lane"};
    }
    const char* bits = (f & 0x4) ? "64 bits" : "32 bits";
    if (f & 0x18) return {"PCI", bits, (f & 0x8) ? "33 Mhz" : "66 Mhz"};
    if (f & 0xE0) return {"PCIX", bits, (f & 0x20) ? "66 Mhz" : (f & 0x40) ? "100 Mhz" : "133 Mhz"};
    return {"Unknown", "Unknown", "Unknown"};
}

// The normal-mode rate lines, by rate 1..5: the text around the task word.
struct RateText {
    const char* before;
    const char* after;
};
const RateText kRateTexts[5] = {
    {" (fastest I/O; slowest ", ")"}, {" (faster I/O; slower ", ")"}, {" (balanced ", " and I/O)"},
    {" (faster ", "; slower I/O)"},   {" (fastest ", "; slowest I/O)"},
};

}  // namespace

std::string ControllerOsprey::getAutoRebuild(bool showMessage) {
    if (!family_.atLeastTenorB()) return "Not Supported.";
    uint32_t policy = 0;
    if (api_get_auto_rebuild_policy(handle_, &policy) != 0) {
        if (showMessage) std::cerr << libraryErrorText() << "\n";
        return "";
    }
    return policy == 0 ? "off" : "on";
}

std::string ControllerOsprey::getCarveSize(bool showMessage) {
    uint64_t sectors = 0;
    if (api_get_lun_size(handle_, &sectors) != 0) {
        if (showMessage) std::cerr << libraryErrorText() << "\n";
        return "";
    }
    return std::to_string((sectors + 1) >> 21) + " GB";
}

void ControllerOsprey::showBusInfo() {
    uint32_t flags = 0;
    Bus bus = api_get_controller_bus_info(handle_, &flags) == 0 ? decodeBus(flags) : Bus{"Error", "Error", "Error"};
    std::ostream& out = console().out();
    out << "/" << name_ << " Controller Bus Type = " << bus.type << "\n";
    out << "/" << name_ << " Controller Bus Width = " << bus.width << "\n";
    out << "/" << name_ << " Controller Bus Speed = " << bus.speed << "\n";
}

void ControllerOsprey::showTaskRate(bool rebuild, bool isRate, bool allMode) {
    std::ostream& out = console().out();
    const char* task = rebuild ? "Rebuild" : "Verify";
    std::string prefix = "/" + name_ + " " + task;
    if (isRate) {
        int rate = 0;
        if ((rebuild ? api_get_rebuild_rate(handle_, &rate) : api_get_verify_rate(handle_, &rate)) != 0)
            throwLibraryError();
        if (rate < 1 || rate > 5) return;
        if (allMode)
            out << prefix << " Rate = " << rate << "\n";
        else
            out << prefix << " background task rate = " << rate << kRateTexts[rate - 1].before << task
                << kRateTexts[rate - 1].after << "\n";
        return;
    }
    int modes = 0;
    if (api_fw_level_above_36(handle_, &modes) != 0) throwLibraryError();
    if (modes != 1) {
        if (allMode) return;
        throwCode(CliError::Unsupported);
    }
    int mode = 0;
    if ((rebuild ? api_get_rebuild_mode(handle_, &mode) : api_get_verify_mode(handle_, &mode)) != 0)
        throwLibraryError();
    const char* name = mode == 0 ? "Adaptive" : "Low Latency";
    out << prefix << (allMode ? " Mode = " : " background task mode = ") << name << "\n";
}

void ControllerOsprey::showModePageControl(std::istringstream& words) {
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    int above = 0;
    if (api_fw_level_above_35(handle_, &above) != 0) throwLibraryError();
    if (!above) throwCode(CliError::BadControllerOperation);
    uint32_t value = 0;
    if (api_get_mode_page_control(handle_, &value) != 0) throwLibraryError();
    console().out() << "/" << name_ << " Mode Page Control setting = " << (value == 1 ? "Ignore" : "Honor") << "\n";
}

void ControllerOsprey::showAutoExport(std::istringstream& words) {
    if (!family_.atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    uint32_t value = 0;
    if (api_get_auto_export(handle_, 1, &value) != 0) throwLibraryError();
    console().out() << "/" << name_ << " Auto Export = " << (value ? "on" : "off") << "\n";
}

void ControllerOsprey::showForceHaltTimer(std::istringstream& words) {
    if (!family_.atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    uint32_t seconds = 0;
    if (api_get_force_halt_timer(handle_, &seconds) != 0) throwLibraryError();
    std::string value = seconds == 0xFFFF ? "off" : std::to_string(seconds) + " seconds";
    console().out() << "/" << name_ << " Force Halt Timer = " << value << "\n";
}

void ControllerOsprey::showForcePeerRead(std::istringstream& words) {
    if (!family_.atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    uint32_t value = 0;
    if (api_get_force_peer_read(handle_, &value) != 0) throwLibraryError();
    console().out() << "/" << name_ << " Force Peer Read = " << (value ? "on" : "off") << "\n";
}

void ControllerOsprey::showPciReset(std::istringstream& words) {
    if (!family_.atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    uint32_t value = 0;
    if (api_get_pci_reset_policy(handle_, &value) != 0) throwLibraryError();
    const char* name = value == 0 ? "hard" : value == 1 ? "soft" : "default";
    console().out() << "/" << name_ << " PCI Reset policy = " << name << "\n";
}
