// The set command's policies of the later models: mode page control, auto
// export, the force halt timer, force peer read and the PCI reset policy.
// Each takes one value and nothing after it; a failed change throws the
// library's error without "Failed.".
#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/controller/controller_settings.h"
#include "objects/controller/setting_values.h"
#include "objects/decimal_text.h"
#include "console/console.h"

namespace settings {

namespace {

// Tenor C and later keep these policies; nothing may follow the value.
void requireLaterModel(const Controller& c, std::istringstream& words) {
    if (!c.family().atLeastTenorC()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadControllerCommand);
}

void done(int result) {
    if (result != 0) throwLibraryError();
}

}  // namespace

// Offered by firmware above feature level 35.
void modePageControl(Controller& c, std::istringstream& words, const std::string& setting) {
    if (!c.family().isNewerSeries()) throwCode(CliError::BadControllerOperation);
    int above = 0;
    if (api_fw_level_above_35(c.id(), &above) != 0) throwLibraryError();
    if (!above) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadControllerCommand);
    std::string value = valueOf(setting);
    uint32_t mode = kModePages.choose(value, CliError::BadModePageControl);
    std::ostream& out = console().out();
    out << "Setting Mode Page Control of /" << c.name() << " to [" << value << "]" << std::flush;
    done(api_set_mode_page_control(c.id(), mode));
    out << " ... Done.\n";
}

void autoExport(Controller& c, std::istringstream& words, const std::string& setting) {
    requireLaterModel(c, words);
    std::string value = valueOf(setting);
    uint32_t on = value_words::kOnOff.choose(value, CliError::BadAutoExport);
    std::ostream& out = console().out();
    out << "Setting Auto Export of /" << c.name() << " to [" << value << "]" << std::flush;
    constexpr uint32_t kAutoExportSetting = 1;
    done(api_set_auto_export(c.id(), kAutoExportSetting, on));
    out << " ... Done.\n";
}

// "off" or 0 switch the timer off; otherwise it is seconds, 1 to 65534
// (65535 is the firmware's mark for off).
void forceHaltTimer(Controller& c, std::istringstream& words, const std::string& setting) {
    requireLaterModel(c, words);
    std::string value = valueOf(setting);
    constexpr uint32_t kMostSeconds = 65534;
    uint32_t seconds = 0;
    if (value != "off") {
        std::optional<uint32_t> typed = decimalNumber(value);
        if (!typed || *typed > kMostSeconds) throwCode(CliError::BadForceHaltTimer);
        seconds = *typed;
    }
    std::ostream& out = console().out();
    out << "Setting Force Halt Timer of /" << c.name() << " to ["
        << (seconds == 0 ? std::string("off]") : std::to_string(seconds) + "] seconds") << std::flush;
    done(seconds == 0 ? api_disable_force_halt_timer(c.id()) : api_set_force_halt_timer(c.id(), seconds));
    out << " ... Done.\n";
}

void forcePeerRead(Controller& c, std::istringstream& words, const std::string& setting) {
    requireLaterModel(c, words);
    std::string value = valueOf(setting);
    bool on = value_words::kOnOff.choose(value, CliError::BadForcePeerRead) != 0;
    done(on ? api_enable_force_peer_read(c.id()) : api_disable_force_peer_read(c.id()));
    console().out() << "Setting Force Peer Read of /" << c.name() << " to [" << value << "] ... Done.\n";
}

void pciReset(Controller& c, std::istringstream& words, const std::string& setting) {
    requireLaterModel(c, words);
    std::string value = valueOf(setting);
    uint32_t policy = kPciResets.choose(value, CliError::BadPciReset);
    std::ostream& out = console().out();
    out << "Setting PCI Reset policy of /" << c.name() << std::flush;
    done(api_set_pci_reset_policy(c.id(), policy));
    out << " to [" << value << "]" << (value == "default" ? "" : " reset") << " ... Done.\n";
}

}  // namespace settings
