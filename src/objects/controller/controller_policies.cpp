// The controller policies of the set command that every newer model shares:
// JBOD export, cache on degrade, spin-up, auto-carving, auto-rebuild, FUA,
// drive cache, AV mode and LBA reordering.
#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/controller/controller_settings.h"
#include "objects/controller/setting_values.h"
#include "objects/decimal_text.h"
#include "console/console.h"

namespace settings {

namespace {

// Prints `progress`, makes the change and closes the line with `done`; a
// failed change closes it with "Failed." and throws the library's error.
template <typename Change>
void change(const std::string& progress, Change&& makeChange, const char* done = "Done.\n") {
    std::ostream& out = console().out();
    out << progress << std::flush;
    if (makeChange() != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << done;
}

// An on or off word; any other word throws `error`.
bool onOff(const std::string& value, CliError error) {
    return value_words::kOnOff.choose(value, error) == 1;
}

// The word is exactly "KEYWORD=VALUE" with a value of `values`: these
// settings take nothing around the word.
bool exactly(const std::string& setting, const std::string& keyword, const ValueWords& values) {
    return setting.compare(0, keyword.size(), keyword) == 0 && values.has(setting.substr(keyword.size()));
}

void requireNewer(const Controller& controller) {
    if (!controller.family().isNewerSeries()) throwCode(CliError::BadControllerOperation);
}

}  // namespace

std::string valueOf(const std::string& setting) {
    size_t eq = setting.find('=');
    return eq == std::string::npos ? setting : setting.substr(eq + 1);
}

void refused(Controller&, std::istringstream&, const std::string&) {
    throwCode(CliError::BadControllerOperation);
}

void exportJbod(Controller& c, std::istringstream&, const std::string& setting) {
    requireNewer(c);
    if (!exactly(setting, "exportjbod=", value_words::kOnOff)) throwCode(CliError::BadControllerCommandValue);
    bool on = setting == "exportjbod=on";
    change((on ? "Enabling" : "Disabling") + std::string(" JBOD Export Policy on /") + c.name() + "... ",
           [&] { return on ? api_enable_jbod_export(c.id()) : api_disable_jbod_export(c.id()); });
}

// Only the first newer model keeps this policy.
void cacheOnDegrade(Controller& c, std::istringstream&, const std::string& setting) {
    if (!c.family().isTenorA()) throwCode(CliError::BadControllerOperation);
    if (!exactly(setting, "ondegrade=", kCacheOnDegrade)) throwCode(CliError::BadControllerCommandValue);
    bool off = kCacheOnDegrade.choose(valueOf(setting), CliError::BadControllerCommandValue) == 1;
    change((off ? "Disabling Cache On Degrade Policy on /" : "Unsetting Disable Cache On Degrade Policy on /") +
               c.name() + "... ",
           [&] { return off ? api_set_degrade_cache_off(c.id()) : api_set_degrade_cache_follow(c.id()); });
}

// The newest generation spins up at most 16 drives at a time and staggers
// them by at most 6 seconds.
void spinup(Controller& c, std::istringstream&, const std::string& setting) {
    requireNewer(c);
    uint32_t n = leadingDecimal(valueOf(setting));
    if (n < 1 || n > (c.family().isSoprano() ? 16u : 128u)) throwCode(CliError::BadControllerCommandValue);
    change("Setting Disk Spinup Policy on /" + c.name() + " to [" + std::to_string(n) + "] ... ",
           [&] { return logged_set_spinups_allowed(c.id(), n); });
}

void stagger(Controller& c, std::istringstream&, const std::string& setting) {
    requireNewer(c);
    uint32_t n = leadingDecimal(valueOf(setting));
    if (n > (c.family().isSoprano() ? 6u : 60u)) throwCode(CliError::BadControllerCommandValue);
    change("Setting Spinup Stagger Time Policy on /" + c.name() + " to [" + std::to_string(n) + "] ... ",
           [&] { return logged_set_stagger_time(c.id(), n); });
}

// The carve size travels as a count of 512-byte sectors minus one.
void carveSize(Controller& c, std::istringstream&, const std::string& setting) {
    requireNewer(c);
    std::string value = valueOf(setting);
    uint32_t gigabytes = decimalNumber(value).value_or(0);
    if (gigabytes < 1024 || gigabytes > 32768) throwCode(CliError::BadLunCarvingSize);
    uint64_t sectors = (static_cast<uint64_t>(gigabytes) << 21) - 1;
    change("Setting Auto-Carving Size on /" + c.name() + " to [" + value + " GB] ... ",
           [&] { return logged_set_lun_size(c.id(), sectors); });
}

void autoCarve(Controller& c, std::istringstream&, const std::string& setting) {
    requireNewer(c);
    std::string value = valueOf(setting);
    if (!value_words::kOnOff.has(value)) {
        console().out() << "Failed.\n";
        throwCode(CliError::BadControllerCommandValue);
    }
    change("Setting Auto-Carving Policy on /" + c.name() + " to [" + value + "] ... ",
           [&] { return value == "on" ? logged_enable_multi_lun(c.id()) : logged_disable_multi_lun(c.id()); },
           "Done.\n\n");
}

// On: rebuild onto a free drive for CBOD, JBOD and failed-disk events alike.
void autoRebuild(Controller& c, std::istringstream&, const std::string& setting) {
    if (!c.family().atLeastTenorB()) throwCode(CliError::BadControllerOperation);
    std::string value = valueOf(setting);
    if (!value_words::kOnOff.has(value)) {
        console().out() << "Failed.\n";
        throwCode(CliError::BadControllerCommandValue);
    }
    constexpr uint32_t kAllEvents = 0x1 | 0x2 | 0x4;
    change("Setting Auto-Rebuild Policy on /" + c.name() + " to " + value + " ... ",
           [&] { return logged_set_auto_rebuild_policy(c.id(), value == "on" ? kAllEvents : 0); });
}

// Only the first newer model keeps this policy.
void ignoreFuaWrite(Controller& c, std::istringstream& words, const std::string& setting) {
    if (!c.family().isTenorA()) throwCode(CliError::BadControllerOperation);
    bool on = onOff(valueOf(setting), CliError::BadSetCommand);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetCommand);
    change((on ? "Enabling" : "Disabling") + std::string(" controller /c") + std::to_string(c.number()) +
               " ignore FUA write policy ... ",
           [&] { return on ? api_enable_ignore_fua(c.id()) : api_disable_ignore_fua(c.id()); });
}

void forceDriveCacheOn(Controller& c, std::istringstream& words, const std::string& setting) {
    requireNewer(c);
    bool on = onOff(valueOf(setting), CliError::BadSetCommand);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetCommand);
    change((on ? "Enabling" : "Disabling") + std::string(" controller /c") + std::to_string(c.number()) +
               " force drive cache on policy ... ",
           [&] { return on ? api_enable_force_drive_cache(c.id()) : api_disable_force_drive_cache(c.id()); });
}

void avMode(Controller& c, std::istringstream&, const std::string& setting) {
    requireNewer(c);
    if (!exactly(setting, "avmode=", value_words::kOnOff)) throwCode(CliError::BadControllerCommandValue);
    bool on = setting == "avmode=on";
    change((on ? "Enabling" : "Disabling") + std::string(" AV Mode Policy on /") + c.name() + "... ",
           [&] { return on ? api_enable_av_mode(c.id()) : api_disable_av_mode(c.id()); });
}

// A failed change throws the library's error without "Failed.".
void lbaReorder(Controller& c, std::istringstream& words, const std::string& setting) {
    requireNewer(c);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetArgument);
    std::string value = valueOf(setting);
    bool on = onOff(value, CliError::BadControllerCommand);
    std::ostream& out = console().out();
    out << "Setting LBA Reordering on /" << c.name() << " to [" << value << "]" << std::flush;
    if ((on ? api_enable_lba_reordering(c.id()) : api_disable_lba_reordering(c.id())) != 0) throwLibraryError();
    out << " ... Done.\n";
}

}  // namespace settings
