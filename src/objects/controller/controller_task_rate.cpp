// The background task rate (1 fastest I/O .. 5 fastest task) and mode
// (adaptive or low latency) of the rebuild and verify tasks.
#include <algorithm>
#include <cctype>
#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/controller/configuration_lock.h"
#include "objects/controller/controller.h"
#include "objects/controller/controller_settings.h"
#include "objects/controller/setting_values.h"
#include "console/console.h"

namespace {

// What differs between the two tasks.
struct Task {
    const char* title;  // "Rebuild"
    const char* word;   // "rebuild"
    int (*getRate)(uint64_t, int*);
    int (*setRate)(uint64_t, int);
    int (*getMode)(uint64_t, int*);
    int (*setMode)(uint64_t, int);
    const char* rateTexts[5];
};

const Task kRebuild{"Rebuild", "rebuild", api_get_rebuild_rate, logged_set_rebuild_rate, api_get_rebuild_mode,
                    logged_set_rebuild_mode,
                    {"[1] (Fastest I/O)", "[2] (Faster I/O)", "[3] (Balanced Rebuild and I/O)", "[4] (Faster Rebuild)",
                     "[5] (Fastest Rebuild)"}};
const Task kVerify{"Verify", "verify", api_get_verify_rate, logged_set_verify_rate, api_get_verify_mode,
                   logged_set_verify_mode,
                   {"[1] (Fastest I/O)", "[2] (Faster I/O)", "[3] (Balanced Verify and I/O)", "[4] (Faster Verify)",
                    "[5] (Fastest Verify)"}};

const Task& taskOf(bool rebuild) {
    return rebuild ? kRebuild : kVerify;
}

constexpr int kLowLatency = static_cast<int>(settings::kLowLatency);

bool allDigits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

bool supportsTaskModes(uint64_t controller) {
    int above = 0;
    return api_fw_level_above_36(controller, &above) == 0 && above == 1;
}

}  // namespace

void Controller::setTaskRate(bool rebuild, const std::string& value) {
    const Task& task = taskOf(rebuild);
    if (!rebuild && family_.isAlto()) throwCode(CliError::BadControllerOperation);
    int rate = 0;
    // Capped so that a long number stays out of range instead of wrapping.
    for (size_t i = 0; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
        rate = std::min(rate * 10 + (value[i] - '0'), 1000);
    if (rate < 1 || rate > 5) throwCode(CliError::BadRate);
    std::ostream& out = console().out();
    if (rate == 1 && supportsTaskModes(handle_)) {
        int mode = 0;
        if (task.getMode(handle_, &mode) != 0) throwLibraryError();
        if (mode == kLowLatency)
            out << "\nWARNING: For the background task, settings of mode to 'low latency'\nand rate=1 "
                   "(fastest IO; slowest "
                << task.word << ") may cause the task to never\ncomplete if host I/O is active.\n\n";
    }
    out << "Setting " << task.title << " task rate on /" << name_ << " to " << task.rateTexts[rate - 1]
        << std::flush;
    // The library writes the rate, then reads the mode and moves it to go
    // with the new rate: under the lock, so that a rate or mode set by
    // another program at the same time cannot leave the two apart.
    withConfigurationLock(handle_, [&] {
        if (task.setRate(handle_, rate) != 0) throwLibraryError();
    });
    out << " ... Done.\n";
}

namespace {

// Which task mode word names which mode.

}  // namespace

void Controller::setRebuildTaskMode(std::istringstream& words, const std::string& setting, bool isRate) {
    setTaskMode(true, words, setting, isRate);
}

void Controller::setVerifyTaskMode(std::istringstream& words, const std::string& setting, bool isRate) {
    setTaskMode(false, words, setting, isRate);
}

void Controller::setTaskMode(bool rebuild, std::istringstream& words, const std::string& setting, bool isRate) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadControllerCommand);
    std::string value = settings::valueOf(setting);
    if (isRate) {
        if (!allDigits(value)) throwCode(CliError::BadRate);
        setTaskRate(rebuild, value);
        return;
    }
    uint32_t mode = settings::kTaskModes.choose(value, CliError::BadBkgdTaskMode);
    if (!supportsTaskModes(handle_)) throwCode(CliError::Unsupported);
    const Task& task = taskOf(rebuild);
    std::ostream& out = console().out();
    if (mode == settings::kLowLatency) {
        int rate = 0;
        if (task.getRate(handle_, &rate) != 0) throwLibraryError();
        if (rate == 1)
            out << "\nWARNING: For the background task, setting mode to 'low latency' and\nrate=1 (fastest I/O; "
                   "slowest "
                << task.word << ") may cause the task to never\ncomplete if host I/O is active.\n\n";
    }
    out << "Setting " << task.title << " background task mode of /" << name_ << " to [" << value << "]"
        << std::flush;
    // Under the lock, as the rate's write is: a rate set at the same time
    // reads the mode and moves it, and must not write back a mode read
    // before this one (low latency itself is stored from the rate read).
    withConfigurationLock(handle_, [&] {
        if (task.setMode(handle_, static_cast<int>(mode)) != 0) throwLibraryError();
    });
    out << " ... Done\n";
}

// The older "set rebuild c0 N" and "set verify c0 N".
void Controller::setRebuildRateLegacy(std::istringstream& words) {
    std::string value;
    words >> value;
    if (!allDigits(value)) throwCode(CliError::BadRate);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetArgument);
    setTaskRate(true, value);
}

void Controller::setVerifyRateLegacy(std::istringstream& words) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    std::string value;
    words >> value;
    if (!allDigits(value)) throwCode(CliError::BadRate);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetArgument);
    setTaskRate(false, value);
}
