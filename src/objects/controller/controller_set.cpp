// The controller's set command: the setting word picks its handler by the
// first keyword of the table that it contains, so the order of the table
// matters ("autorebuild=" before "rebuild=", "capturemode" before
// "capture").
#include <string>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "help/help.h"

namespace {

enum class Setting {
    Refused,  // a setting this controller does not offer
    RebuildPolicy,
    RebuildMode,
    RebuildRate,
    VerifyPolicy,
    VerifyMode,
    VerifyRate,
    CaptureMode,
    EventCapture,
    PerfMonitor,
    CoercionFactor,
};

struct Keyword {
    const char* text;
    Setting setting;
};

const Keyword kKeywords[] = {
    {"exportjbod", Setting::Refused},
    {"ondegrade", Setting::Refused},
    {"spinup", Setting::Refused},
    {"stagger", Setting::Refused},
    {"carvesize", Setting::Refused},
    {"autocarve", Setting::Refused},
    {"autorebuild=", Setting::Refused},
    {"rebuild=", Setting::RebuildPolicy},
    {"rebuildmode", Setting::RebuildMode},
    {"rebuildrate", Setting::RebuildRate},
    {"verify=", Setting::VerifyPolicy},
    {"verifymode", Setting::VerifyMode},
    {"verifyrate", Setting::VerifyRate},
    {"selftest=", Setting::Refused},
    {"ignorefuawrite=", Setting::Refused},
    {"forcedrivecacheon=", Setting::Refused},
    {"avmode", Setting::Refused},
    {"autodetect", Setting::Refused},
    {"lbareorder", Setting::Refused},
    {"capturemode", Setting::CaptureMode},
    {"capture", Setting::EventCapture},
    {"pmstat", Setting::PerfMonitor},
    {"dpmstat", Setting::PerfMonitor},
    {"drvcoercionfactor", Setting::CoercionFactor},
    {"dcf", Setting::CoercionFactor},
    {"modepgctl", Setting::Refused},
    {"autoexport", Setting::Refused},
    {"forcehalttimer", Setting::Refused},
    {"forcepeerread", Setting::Refused},
    {"pcireset", Setting::Refused},
};

std::string valueOf(const std::string& setting) {
    size_t eq = setting.find('=');
    return eq == std::string::npos ? setting : setting.substr(eq + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A value that starts with a digit is a task rate: digits only, and the
// last word of the command.
bool isRateValue(const std::string& value, std::istringstream& words) {
    if (value.empty() || !isDigit(value[0])) return false;
    if (value.find_first_not_of("0123456789") != std::string::npos) throwCode(CliError::BadRate);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetArgument);
    return true;
}

}  // namespace

void Controller::setCommand(std::istringstream& words) {
    std::string setting;
    if (!(words >> setting)) throwCode(CliError::ControllerCommandSyntax);
    for (const Keyword& k : kKeywords) {
        if (setting.find(k.text) == std::string::npos) continue;
        switch (k.setting) {
        case Setting::RebuildPolicy: return setRebuildPolicy(words, valueOf(setting));
        case Setting::VerifyPolicy: return setVerifyPolicy(words, valueOf(setting));
        case Setting::RebuildMode: return setRebuildTaskMode(words, setting, false);
        case Setting::RebuildRate: return setRebuildTaskMode(words, setting, true);
        case Setting::VerifyMode: return setVerifyTaskMode(words, setting, false);
        case Setting::VerifyRate: return setVerifyTaskMode(words, setting, true);
        case Setting::CaptureMode: return setCaptureMode(words, valueOf(setting));
        case Setting::EventCapture: return setEventCapture(words, valueOf(setting));
        case Setting::PerfMonitor: return setPerfMonitor(words, valueOf(setting));
        case Setting::CoercionFactor: return setCoercionFactor(words, valueOf(setting));
        case Setting::Refused: throwCode(CliError::BadControllerOperation);
        }
    }
    if (Console::isHelpWord(setting)) {
        console().help().helpController("set");
        return;
    }
    throwCode(CliError::BadControllerCommand);
}

void Controller::setRebuildPolicy(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (isRateValue(value, words)) return setTaskRate(true, value);
    // Switching the rebuild schedule on or off is not offered yet.
    if (value == "enable" || value == "disable") throwCode(CliError::BadControllerOperation);
    throwCode(CliError::BadSetRebuild);
}

void Controller::setVerifyPolicy(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (isRateValue(value, words)) return setTaskRate(false, value);
    bool schedule = value == "enable" || value == "disable";
    bool kind = value == "basic" || value == "advanced";
    if (kind && !extendedFeatures_) throwCode(CliError::NoVerifyMode);
    // Switching the verify schedule and its kind is not offered yet.
    if (schedule || kind) throwCode(CliError::BadControllerOperation);
    throwCode(CliError::BadSetVerify);
}
