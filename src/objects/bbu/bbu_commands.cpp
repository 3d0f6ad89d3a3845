// The commands of the battery backup unit: show, enable, disable and the
// battery capacity test.
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "library/api_config.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The attributes of "show all", in order.
const char* const kAllAttributes[] = {"fw",       "serial",  "module",     "ready", "status", "volt",
                                      "temp",     "cap",     "lasttest",   "batinst", "bootloader", "pcb"};

// An attribute word, its label and the value it shows.
struct Attribute {
    const char* word;
    const char* label;
    std::string (*value)(BBU&);
};

// A status that speaks of a weak or failed battery says so in words.
std::string statusLine(BBU& b) {
    std::string status = b.statusText();
    if (status.find("Weak") != std::string::npos) return "Weak Battery";
    if (status.find("Failed") != std::string::npos) return "Failed Battery";
    return status;
}

const Attribute kAttributes[] = {
    {"status", "/bbu BBU Status                = ", statusLine},
    {"module", "/bbu Online State              = ", [](BBU& b) { return b.onlineStateText(); }},
    {"battery", "/bbu Battery Pack              = ",
     [](BBU& b) { return std::string(b.isBatteryPresent(false) ? "Present" : "Not Present"); }},
    {"batinst", "/bbu Battery Installation Date = ", [](BBU& b) { return b.installDateText(); }},
    {"lasttest", "/bbu Last Capacity Test        = ", [](BBU& b) { return b.lastTestText(); }},
    {"volt", "/bbu Battery Voltage           = ", [](BBU& b) { return b.voltageText(); }},
    {"temp", "/bbu Battery Temperature Status= ", [](BBU& b) { return b.temperatureStatusText(); }},
    {"tempstat", "/bbu Battery Temperature Status= ", [](BBU& b) { return b.temperatureStatusText(); }},
    {"tempval", "/bbu Battery Temperature Value = ", [](BBU& b) { return b.temperatureValueText() + " deg C"; }},
    {"cap", "/bbu Estimated Backup Capacity = ", [](BBU& b) { return b.capacityText() + " Hours"; }},
    {"capacity", "/bbu Estimated Backup Capacity = ", [](BBU& b) { return b.capacityText() + " Hours"; }},
    {"serial", "/bbu Serial Number             = ", [](BBU& b) { return b.serialText(); }},
    {"fw", "/bbu Firmware Version          = ", [](BBU& b) { return b.firmwareText(); }},
    {"bootloader", "/bbu Bootloader Version        = ", [](BBU& b) { return b.bootloaderText(); }},
    {"pcb", "/bbu PCB Revision              = ", [](BBU& b) { return b.pcbText(); }},
    {"ready", "/bbu BBU Ready                 = ", [](BBU& b) { return b.readyText(); }},
};

}  // namespace

// The actions `command` dispatches on, by their word.
const std::pair<const char*, BBU::ActionHandler> BBU::kActions[] = {
    {"enable", &BBU::enable},
    {"disable", &BBU::disable},
    {"show", &BBU::show},
    {"test", &BBU::test},
};

std::vector<std::string> BBU::actionWords() {
    return wordsOf(kActions);
}

void BBU::command(std::istringstream& words) {
    std::string action;
    if (!(words >> action)) throwCode(CliError::BbuCommandSyntax);
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            (this->*handler)(words);
            return;
        }
    }
    if (!Console::isHelpWord(action)) throwCode(CliError::BadBbuCommand);
    if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
    console().help().helpBbu("all");
    return;
}

void BBU::show(std::istringstream& words) {
    if (!isPresent(true)) {
        std::string word;
        words >> word;
        if (!Console::isHelpWord(word)) throwCode(CliError::NoBbu);
        console().help().helpBbu("show");
    }
    if (!Console::wordsLeft(words)) {
        printTable();
        return;
    }
    std::string rest(std::istreambuf_iterator<char>(words), {});
    std::istringstream remaining(rest);
    if (rest.find("all") != std::string::npos) {
        for (const char* attribute : kAllAttributes) showAttribute(attribute);
        return;
    }
    for (std::string word; remaining >> word;) showAttribute(word);
}

void BBU::showAttribute(const std::string& word) {
    std::ostream& out = console().out();
    if (Console::isHelpWord(word)) {
        console().help().helpBbu("show");
        return;
    }
    for (const Attribute& a : kAttributes)
        if (word == a.word) {
            out << "/" << controller_->name() << a.label << a.value(*this) << "\n";
            return;
        }
    out << "'" << word << "' is not a valid bbu parameter of the show command.\n";
}

bool BBU::askYesNo(const std::string& question) {
    // The warning without its last line, the question.
    console().refuseQuestion(question.substr(0, question.rfind('\n')), "quiet");
    std::string answer;
    for (;;) {
        console().out() << question << std::flush;
        if (!console().readAnswer(answer) || answer.empty()) return false;
        foldWord(answer);
        if (answer == "y" || answer == "yes") return true;
        if (answer == "n" || answer == "no") return false;
    }
}

void BBU::enable(std::istringstream& words) {
    std::string word;
    if (words >> word) {
        if (!Console::isHelpWord(word)) throwCode(CliError::BbuCommandSyntax);
        if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
        console().help().helpBbu("enable");
        return;
    }
    std::ostream& out = console().out();
    out << "Sending enable BBU message to /" << controller_->name() << "/bbu ... " << std::flush;
    if (logged_enable_bbu(controller_->id()) != 0) throwLibraryError();
    out << "Done.\n";
}

void BBU::disable(std::istringstream& words) {
    bool quiet = false;
    for (std::string word; words >> word;) {
        if (Console::isHelpWord(word)) {
            if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
            console().help().helpBbu("disable");
            return;
        }
        if (word != "quiet") throwCode(CliError::BbuCommandSyntax);
        quiet = true;
    }
    const std::string controller = "/" + controller_->name();
    std::ostream& out = console().out();
    if (!quiet && !askYesNo("Disabling BBU will leave the write cache on controller " + controller +
                            " unprotected\nagainst power failure.\nDo you want to continue? Y|N [N]: ")) {
        out << "Command aborted.  The BBU is not disabled on controller " << controller << ".\n";
        return;
    }
    out << "Sending disable BBU message to " << controller << "/bbu ... " << std::flush;
    if (logged_disable_bbu(controller_->id()) != 0) throwLibraryError();
    out << "Done.\n"
        << "Disabling of all unit write caching on controller " << controller << " is recommended.\n";
}

void BBU::test(std::istringstream& words) {
    bool quiet = false;
    for (std::string word; words >> word;) {
        if (Console::isHelpWord(word)) {
            if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
            console().help().helpBbu("test");
            return;
        }
        if (word != "q" && word != "quiet") throwCode(CliError::BbuCommandSyntax);
        quiet = true;
    }
    if (!isPresent(true)) throwCode(CliError::NoBbu);
    const std::string controller = "/" + controller_->name();
    std::ostream& out = console().out();
    if (!quiet && !askYesNo("Depending on the Durasafe setting, performing the battery capacity test may\n"
                            "disable the write cache on controller " +
                            controller + " for up to 24 hours.\nDo you want to continue? Y|N [N]: ")) {
        out << "Command aborted.  The battery capacity test command on controller " << controller
            << " is not issued.\n";
        return;
    }
    out << "Sending battery capacity test message to " << controller << "/bbu ... " << std::flush;
    if (logged_start_bbu_test(controller_->id()) != 0) throwLibraryError();
    out << "Done.\n"
        << "The write cache will be resumed when the test is completed\nwith no error.\n";
}
