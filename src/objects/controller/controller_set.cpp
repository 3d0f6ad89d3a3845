// The controller's set command: the setting word picks its handler by the
// first keyword of the table that it contains, so the order of the table
// matters ("autorebuild=" before "rebuild=", "capturemode" before
// "capture"); and the rebuild, verify and self-test policies.
#include <string>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "help/help.h"

#include "objects/controller/controller_settings.h"

using settings::valueOf;

namespace {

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

// The setting keywords, searched in this order; the first keyword the
// setting word contains wins.
const Controller::SetKeyword Controller::kSetKeywords[] = {
    {"exportjbod", settings::exportJbod},
    {"ondegrade", settings::cacheOnDegrade},
    {"spinup", settings::spinup},
    {"stagger", settings::stagger},
    {"carvesize", settings::carveSize},
    {"autocarve", settings::autoCarve},
    {"autorebuild=", settings::autoRebuild},
    {"rebuild=", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setRebuildPolicy(w, valueOf(s));
     }},
    {"rebuildmode", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setRebuildTaskMode(w, s, false);
     }},
    {"rebuildrate", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setRebuildTaskMode(w, s, true);
     }},
    {"verify=", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setVerifyPolicy(w, valueOf(s));
     }},
    {"verifymode", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setVerifyTaskMode(w, s, false);
     }},
    {"verifyrate", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setVerifyTaskMode(w, s, true);
     }},
    {"selftest=", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setSelftestPolicy(w, valueOf(s));
     }},
    {"ignorefuawrite=", settings::ignoreFuaWrite},
    {"forcedrivecacheon=", settings::forceDriveCacheOn},
    {"avmode", settings::avMode},
    {"autodetect", settings::autoDetect},
    {"lbareorder", settings::lbaReorder},
    {"capturemode", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setCaptureMode(w, valueOf(s));
     }},
    {"capture", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setEventCapture(w, valueOf(s));
     }},
    // "pmstat" also catches dpmstat.
    {"pmstat", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setPerfMonitor(w, valueOf(s));
     }},
    {"dpmstat", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setPerfMonitor(w, valueOf(s));
     }},
    {"drvcoercionfactor", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setCoercionFactor(w, valueOf(s));
     }},
    {"dcf", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setCoercionFactor(w, valueOf(s));
     }},
    {"modepgctl", settings::modePageControl},
    {"autoexport", settings::autoExport},
    {"forcehalttimer", settings::forceHaltTimer},
    {"forcepeerread", settings::forcePeerRead},
    {"pcireset", settings::pciReset},
};

std::vector<std::string> Controller::setWords() {
    std::vector<std::string> words;
    for (const SetKeyword& k : kSetKeywords) {
        std::string word = k.text;
        if (word.back() == '=') word.pop_back();
        words.push_back(word);
    }
    return words;
}

void Controller::setCommand(std::istringstream& words) {
    std::string setting;
    if (!(words >> setting)) throwCode(CliError::ControllerCommandSyntax);
    for (const SetKeyword& k : kSetKeywords)
        if (setting.find(k.text) != std::string::npos) return k.handler(*this, words, setting);
    if (Console::isHelpWord(setting)) {
        console().help().helpController("set");
        return;
    }
    throwCode(CliError::BadControllerCommand);
}

void Controller::setRebuildPolicy(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (isRateValue(value, words)) return setTaskRate(true, value);
    if (value == "enable" || value == "disable") {
        // A rebuild switch takes no further words.
        if (Console::wordsLeft(words)) throwCode(CliError::BadSetRebuild);
        return switchRebuildSchedule(value == "enable");
    }
    throwCode(CliError::BadSetRebuild);
}

void Controller::setVerifyPolicy(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (isRateValue(value, words)) return setTaskRate(false, value);
    bool kind = value == "basic" || value == "advanced";
    if (kind && !extendedFeatures_) throwCode(CliError::NoVerifyMode);
    if (value == "basic") return setBasicVerify(words);
    if (value == "enable" || value == "disable" || value == "advanced") {
        if (Console::wordsLeft(words)) throwCode(CliError::BadSetVerify);
        return switchVerifySchedule(value != "disable");
    }
    throwCode(CliError::BadSetVerify);
}
