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
#include "objects/controller/setting_values.h"

using settings::valueOf;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A value that starts with a digit is a task rate: digits only, and the
// last word of the command.
bool isRateValue(const std::string& value, std::istringstream& words) {
    // A value counts as a rate only when its first character is a digit; an empty value, as from
    // "rebuild=", returns false and falls through to the switch words.
    if (value.empty() || !isDigit(value[0])) return false;
    // Once the first character is a digit the whole value must be digits, so "3x" throws BadRate
    // instead of being tried as a switch word.
    if (value.find_first_not_of("0123456789") != std::string::npos) throwCode(CliError::BadRate);
    // A rate must end the command: "rebuild=3 now" throws BadSetArgument.
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetArgument);
    return true;
}

// The keyword of a row as completion and the manual name it: without "=".
std::string keywordOf(const char* text) {
    std::string word = text;
    // Strips one trailing "=", so "rebuild=" becomes "rebuild", matching the bare word a user
    // types for completion or value lookup.
    if (word.back() == '=') word.pop_back();
    return word;
}

}  // namespace

// The setting keywords, searched in this order; the first keyword the
// setting word contains wins.
const Controller::SetKeyword Controller::kSetKeywords[] = {
    {"exportjbod", settings::exportJbod, &value_words::kOnOff},
    {"ondegrade", settings::cacheOnDegrade, &settings::kCacheOnDegrade},
    {"spinup", settings::spinup},
    {"stagger", settings::stagger},
    {"carvesize", settings::carveSize},
    {"autocarve", settings::autoCarve, &value_words::kOnOff},
    {"autorebuild=", settings::autoRebuild, &value_words::kOnOff},
    {"rebuild=", [](Controller& c, std::istringstream& w, const std::string& s) {
         // valueOf passes only the text after "=", so "rebuild=3" reaches setRebuildPolicy as "3".
         c.setRebuildPolicy(w, valueOf(s));
     },
     &settings::kRebuildSwitch},
    {"rebuildmode", [](Controller& c, std::istringstream& w, const std::string& s) {
         // false selects the mode path; setTaskMode takes the value out of the whole setting word
         // itself.
         c.setRebuildTaskMode(w, s, false);
     },
     &settings::kTaskModes},
    {"rebuildrate", [](Controller& c, std::istringstream& w, const std::string& s) {
         // true selects the rate path, where the value must be digits only.
         c.setRebuildTaskMode(w, s, true);
     }},
    {"verify=", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setVerifyPolicy(w, valueOf(s));
     },
     &settings::kVerifySwitch},
    {"verifymode", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setVerifyTaskMode(w, s, false);
     },
     &settings::kTaskModes},
    {"verifyrate", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setVerifyTaskMode(w, s, true);
     }},
    {"selftest=", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setSelftestPolicy(w, valueOf(s));
     },
     &value_words::kEnableDisable},
    {"ignorefuawrite=", settings::ignoreFuaWrite, &value_words::kOnOff},
    {"forcedrivecacheon=", settings::forceDriveCacheOn, &value_words::kOnOff},
    {"avmode", settings::avMode, &value_words::kOnOff},
    {"autodetect", settings::autoDetect, &value_words::kOnOff},
    {"lbareorder", settings::lbaReorder, &value_words::kOnOff},
    {"capturemode", [](Controller& c, std::istringstream& w, const std::string& s) {
         // This row must come before "capture" because "capturemode=x" also contains "capture".
         c.setCaptureMode(w, valueOf(s));
     },
     &settings::kCaptureModes},
    {"capture", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setEventCapture(w, valueOf(s));
     },
     &settings::kCapture},
    // "pmstat" also catches dpmstat.
    {"pmstat", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setPerfMonitor(w, valueOf(s));
     },
     &value_words::kOnOff},
    {"dpmstat", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setPerfMonitor(w, valueOf(s));
     },
     &value_words::kOnOff},
    {"drvcoercionfactor", [](Controller& c, std::istringstream& w, const std::string& s) {
         // Both this row and "dcf" reach the same handler; "dcf" is the short word.
         c.setCoercionFactor(w, valueOf(s));
     }},
    {"dcf", [](Controller& c, std::istringstream& w, const std::string& s) {
         c.setCoercionFactor(w, valueOf(s));
     }},
    {"modepgctl", settings::modePageControl, &settings::kModePages},
    {"autoexport", settings::autoExport, &value_words::kOnOff},
    {"forcehalttimer", settings::forceHaltTimer},
    {"forcepeerread", settings::forcePeerRead, &value_words::kOnOff},
    {"pcireset", settings::pciReset, &settings::kPciResets},
};

std::vector<std::string> Controller::setWords() {
    std::vector<std::string> words;
    // Keywords come out in table order, with "=" stripped, so rows such as "rebuild=" are offered
    // as "rebuild".
    for (const SetKeyword& k : kSetKeywords) words.push_back(keywordOf(k.text));
    return words;
}

std::vector<std::string> Controller::setValues(const std::string& keyword) {
    for (const SetKeyword& k : kSetKeywords)
        if (keywordOf(k.text) == keyword) return k.values ? k.values->words() : std::vector<std::string>();
    return {};
}

void Controller::setCommand(std::istringstream& words) {
    std::string setting;
    // A bare "set" with no setting word is a syntax error.
    if (!(words >> setting)) throwCode(CliError::ControllerCommandSyntax);
    for (const SetKeyword& k : kSetKeywords)
        if (setting.find(k.text) != std::string::npos) return k.handler(*this, words, setting);
    // Help words are tried only after no keyword matched, so a help word that contains a keyword
    // would run that setting instead.
    if (Console::isHelpWord(setting)) {
        console().help().helpController("set");
        return;
    }
    throwCode(CliError::BadControllerCommand);
}

void Controller::setRebuildPolicy(std::istringstream& words, const std::string& value) {
    // Alto controllers are refused before the value is even looked at.
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (isRateValue(value, words)) return setTaskRate(true, value);
    // The chosen switch index is compared with 1 to decide on or off; choose is given
    // BadSetRebuild as the error for a value it does not list.
    bool on = settings::kRebuildSwitch.choose(value, CliError::BadSetRebuild) == 1;
    // A rebuild switch takes no further words.
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetRebuild);
    switchRebuildSchedule(on);
}

void Controller::setVerifyPolicy(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (isRateValue(value, words)) return setTaskRate(false, value);
    // "basic" and "advanced" are verify kinds, not switches, and both need the extended feature
    // set.
    bool kind = value == "basic" || value == "advanced";
    if (kind && !extendedFeatures_) throwCode(CliError::NoVerifyMode);
    // "basic" hands the remaining words to setBasicVerify, while "advanced" falls through to the
    // switch below and so may take no further words.
    if (value == "basic") return setBasicVerify(words);
    bool on = settings::kVerifySwitch.choose(value, CliError::BadSetVerify) == 1;
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetVerify);
    switchVerifySchedule(on);
}
