// Switching each kind of scheduled task on and off: rebuild and verify
// schedules, basic verify with its preferred start, and the self-test kinds.
#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/controller/configuration_lock.h"
#include "objects/controller/controller.h"
#include "objects/controller/controller_schedule.h"
#include "objects/decimal_text.h"
#include "objects/value_words.h"
#include "console/console.h"

namespace {

constexpr uint32_t kUdma = 1, kSmart = 2, kBothSelftests = kUdma | kSmart;
// Basic verify runs weekly from Saturday unless told otherwise.
constexpr uint32_t kDefaultBasicStart = 6 * schedule::kMinutesPerDay + 1;

}  // namespace

void Controller::switchRebuildSchedule(bool on) {
    std::ostream& out = console().out();
    out << (on ? "Enabling" : "Disabling") << " scheduled rebuilds on controller /c" << number_ << " ..."
        << std::flush;
    if ((on ? logged_enable_rebuild_schedule(handle_) : logged_disable_rebuild_schedule(handle_)) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << " Done.\n";
}

void Controller::switchVerifySchedule(bool on) {
    std::ostream& out = console().out();
    out << (on ? "Enabling" : "Disabling") << " scheduled verifies on controller /c" << number_ << " ... "
        << std::flush;
    if ((on ? logged_enable_verify_schedule(handle_) : logged_disable_verify_schedule(handle_)) != 0)
        throwLibraryError();
    out << " Done.\n";
}

// Basic verify is the verify schedule switched off on a controller that
// offers it: the firmware then verifies weekly from the preferred start.
void Controller::setBasicVerify(std::istringstream& words) {
    uint32_t start = kDefaultBasicStart;
    int day = 6, hour = 0;
    std::string word;
    if (words >> word) {
        size_t at = word.find("pref=");
        if (at == std::string::npos) throwCode(CliError::BadSetVerify);
        std::string value = word.substr(at + 5);
        size_t colon = value.rfind(':');
        if (value.size() == 4 || colon == std::string::npos || colon >= 5) throwCode(CliError::BadSetVerify);
        day = schedule::dayOf(value.substr(0, colon));
        std::optional<uint32_t> hourTyped = decimalNumber(std::string_view(value).substr(colon + 1));
        if (!hourTyped || *hourTyped > 23) throwCode(CliError::BadTaskTime);
        hour = static_cast<int>(*hourTyped);
        if (Console::wordsLeft(words)) throwCode(CliError::BadSchedArgument);
        start = static_cast<uint32_t>(day * schedule::kMinutesPerDay + hour * 60);
    }
    if (logged_disable_verify_schedule(handle_) != 0) throwLibraryError();
    std::ostream& out = console().out();
    out << "Setting /c" << number_ << " basic verify preferred time to [" << std::flush;
    if (api_set_basic_verify_start(handle_, start) != 0) throwLibraryError();
    out << schedule::shortDay(day) << ", " << schedule::shownHour(hour) << ":00" << schedule::amPm(hour)
        << "] ... Done.\n";
}

void Controller::setSelftestPolicy(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    bool on = value_words::kEnableDisable.choose(value, CliError::BadSetSelftest) == 1;
    uint32_t mask = kBothSelftests;
    const char* what = "all selftests";
    std::string word;
    if (words >> word) {
        size_t at = word.find("task=");
        std::string kind = at == std::string::npos ? "" : word.substr(at + 5);
        if (kind != "udma" && kind != "smart") throwCode(CliError::BadSetSelftest);
        mask = kind == "udma" ? kUdma : kSmart;
        what = kind == "udma" ? "UDMA selftest" : "SMART selftest";
    }
    if (Console::wordsLeft(words)) throwCode(CliError::BadSchedArgument);
    console().out() << "Sending commands to " << value << " " << what << " ... " << std::flush;
    switchSelftests(on, mask);
}

// Keeps the bits of the other self-test kind as they are: read and written
// under the lock, so that the other kind switched by another program at
// the same time is not written back as it was.
void Controller::switchSelftests(bool on, uint32_t mask) {
    withConfigurationLock(handle_, [&] {
        uint32_t flags = 0;
        if (api_get_selftest_flags(handle_, &flags) != 0) throwLibraryError();
        flags = on ? flags | mask : flags & ~mask;
        if (logged_set_selftest_flags(handle_, flags) != 0) throwLibraryError();
    });
    console().out() << (on ? "Done. \n" : "Done.  \n");
}
