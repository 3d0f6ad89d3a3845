// The displays only the newer architecture has: bus information, task
// rates and modes, carving, auto-rebuild and the newer policies.
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller_models.h"
#include "console/console.h"
#include "console/report.h"

namespace {

// The bus as the display names it, and the same as numbers for the JSON
// output (0 where the name gives none): lanes or bits of width, and the
// speed of a lane in bits per second or the clock in hertz.
struct Bus {
    // Display texts; when decoding finds no matching bit, decodeBus leaves them at "Unknown".
    const char* type;
    const char* width;
    const char* speed;
    // The numbers default to 0, so a brace list with three or four values leaves the rest at 0.
    int lanes = 0, bits = 0;
    uint64_t laneBitsPerSecond = 0, clockHertz = 0;
};

// The host bus flag word, first match winning.
Bus decodeBus(uint32_t f) {
    // Either 0x100 or 0x200 means PCIe; the width comes from the first set bit of 0x800, 0x1000,
    // 0x2000 and 0x4000.
    if (f & 0x300) {
        Bus bus = (f & 0x800)    ? Bus{"PCIe", "1 lane", "", 1}
                  : (f & 0x1000) ? Bus{"PCIe", "4 lanes", "", 4}
                  : (f & 0x2000) ? Bus{"PCIe", "8 lanes", "", 8}
                  : (f & 0x4000) ? Bus{"PCIe", "16 lanes", "", 16}
                                 : Bus{"PCIe", "Unknown", ""};
        // 0x100 gives 2.5 Gbps per lane; without it, 0x200 alone gives 5.0. For example, 0x1100
        // decodes as PCIe, 4 lanes, 2.5 Gbps/lane and 2500000000.
        bool first = f & 0x100;
        bus.speed = first ? "2.5 Gbps/lane" : "5.0 Gbps/lane";
        bus.laneBitsPerSecond = first ? 2500000000ull : 5000000000ull;
        return bus;
    }
    // 0x4 selects 64 bits for PCI and PCIX.
    bool wide = f & 0x4;
    Bus bus{"Unknown", "Unknown", "Unknown"};
    // 0x8 gives 33 Mhz and 0x10 alone gives 66 Mhz.
    if (f & 0x18) {
        bus = {"PCI", "", (f & 0x8) ? "33 Mhz" : "66 Mhz"};
        bus.clockHertz = (f & 0x8) ? 33000000 : 66000000;
    } else if (f & 0xE0) {
        // 0x20 gives 66, 0x40 gives 100 and 0x80 alone gives 133 Mhz; for example, 0x84 decodes as
        // PCIX, 133 Mhz, 64 bits.
        bus = {"PCIX", "", (f & 0x20) ? "66 Mhz" : (f & 0x40) ? "100 Mhz" : "133 Mhz"};
        bus.clockHertz = (f & 0x20) ? 66000000 : (f & 0x40) ? 100000000 : 133000000;
    } else {
        // No bus bits: all three texts stay "Unknown" and every number stays 0.
        return bus;
    }
    bus.width = wide ? "64 bits" : "32 bits";
    bus.bits = wide ? 64 : 32;
    return bus;
}

// A zero figure becomes an empty Json() instead of 0.
Json positive(uint64_t value) {
    return value == 0 ? Json() : Json(value);
}

// The normal-mode rate lines, by rate 1..5: the text around the task word.
struct RateText {
    const char* before;
    const char* after;
};
// Indexed by rate minus one; for example, rate 3 for a verify reads " (balanced Verify and I/O)".
const RateText kRateTexts[5] = {
    {" (fastest I/O; slowest ", ")"}, {" (faster I/O; slower ", ")"}, {" (balanced ", " and I/O)"},
    {" (faster ", "; slower I/O)"},   {" (fastest ", "; slowest I/O)"},
};

}  // namespace

// Models older than Tenor B get "Not Supported."; a failed query returns an empty string without
// throwing, and prints its message only when asked.
std::string ControllerOsprey::getAutoRebuild(bool showMessage) {
    if (!family_.atLeastTenorB()) return "Not Supported.";
    uint32_t policy = 0;
    if (api_get_auto_rebuild_policy(handle_, &policy) != 0) {
        if (showMessage) queryFailedOnStderr();
        return "";
    }
    return policy == 0 ? "off" : "on";
}

// Reverses the set side's (GB << 21) - 1: 2147483647 sectors gives 2^31 >> 21 = 1024 GB. A failure
// returns an empty string.
std::string ControllerOsprey::getCarveSize(bool showMessage) {
    uint64_t sectors = 0;
    if (api_get_lun_size(handle_, &sectors) != 0) {
        if (showMessage) queryFailedOnStderr();
        return "";
    }
    return std::to_string((sectors + 1) >> 21) + " GB";
}

// If the flags can't be read, every text shows "Error", bus_type gets an empty Json() and all
// numbers stay 0, so their facts are empty too.
void ControllerOsprey::showBusInfo() {
    uint32_t flags = 0;
    bool read = api_get_controller_bus_info(handle_, &flags) == 0;
    Bus bus = read ? decodeBus(flags) : Bus{"Error", "Error", "Error"};
    Shown(controllerFacts(number_))
        .cell("/" + name_ + " Controller Bus Type = " + bus.type + "\n", "bus_type", read ? Json(jsonToken(bus.type)) : Json())
        .fact("bus_type_text", bus.type)
        .cell("/" + name_ + " Controller Bus Width = " + bus.width + "\n", "bus_width_text", bus.width)
        .fact("bus_lanes", positive(bus.lanes))
        .fact("bus_width_bits", positive(bus.bits))
        .cell("/" + name_ + " Controller Bus Speed = " + bus.speed + "\n", "bus_speed_text", bus.speed)
        .fact("bus_lane_bits_per_second", positive(bus.laneBitsPerSecond))
        .fact("bus_clock_hertz", positive(bus.clockHertz));
}

// `isRate` picks the rate display, otherwise the mode; `allMode` picks the short line form.
void ControllerOsprey::showTaskRate(bool rebuild, bool isRate, bool allMode) {
    const char* task = rebuild ? "Rebuild" : "Verify";
    std::string prefix = "/" + name_ + " " + task;
    if (isRate) {
        int rate = 0;
        if ((rebuild ? api_get_rebuild_rate(handle_, &rate) : api_get_verify_rate(handle_, &rate)) != 0)
            throwLibraryError();
        // A rate outside 1 to 5 prints nothing, which also keeps kRateTexts' index in bounds.
        if (rate < 1 || rate > 5) return;
        Shown line(controllerFacts(number_));
        line.fact(rebuild ? "rebuild_rate" : "verify_rate", rate);
        if (allMode)
            line.text(prefix + " Rate = " + std::to_string(rate) + "\n");
        else
            line.text(prefix + " background task rate = " + std::to_string(rate) + kRateTexts[rate - 1].before + task +
                      kRateTexts[rate - 1].after + "\n");
        return;
    }
    int modes = 0;
    if (api_fw_level_above_36(handle_, &modes) != 0) throwLibraryError();
    // The mode needs this firmware answer to be exactly 1; in the all-mode display a lack of
    // support is skipped quietly, while elsewhere it throws Unsupported.
    if (modes != 1) {
        if (allMode) return;
        throwCode(CliError::Unsupported);
    }
    int mode = 0;
    if ((rebuild ? api_get_rebuild_mode(handle_, &mode) : api_get_verify_mode(handle_, &mode)) != 0)
        throwLibraryError();
    // Mode 0 is "Adaptive" and any other value is "Low Latency".
    const char* name = mode == 0 ? "Adaptive" : "Low Latency";
    std::string key = rebuild ? "rebuild_mode" : "verify_mode";
    Shown(controllerFacts(number_))
        .cell(prefix + (allMode ? " Mode = " : " background task mode = ") + name + "\n", key, jsonToken(name))
        .fact(key + "_code", mode)
        .fact(key + "_text", name);
}

// Extra words are refused before the firmware is asked; 1 shows "Ignore" and any other value shows
// "Honor".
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
    // The 1 is the same setting number the set side passes for auto export.
    if (api_get_auto_export(handle_, 1, &value) != 0) throwLibraryError();
    console().out() << "/" << name_ << " Auto Export = " << (value ? "on" : "off") << "\n";
}

void ControllerOsprey::showForceHaltTimer(std::istringstream& words) {
    if (!family_.atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadShowArgument);
    uint32_t seconds = 0;
    if (api_get_force_halt_timer(handle_, &seconds) != 0) throwLibraryError();
    // 0xFFFF is the firmware's mark for off, matching the set side's 65535.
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
    // 0 is "hard", 1 is "soft" and any other value is "default".
    const char* name = value == 0 ? "hard" : value == 1 ? "soft" : "default";
    console().out() << "/" << name_ << " PCI Reset policy = " << name << "\n";
}
