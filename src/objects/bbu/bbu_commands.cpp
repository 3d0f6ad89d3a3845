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
#include "console/report.h"
#include "help/help.h"

namespace {

// The attributes of "show all", in order.
const char* const kAllAttributes[] = {"fw",       "serial",  "module",     "ready", "status", "volt",
                                      "temp",     "cap",     "lasttest",   "batinst", "bootloader", "pcb"};

// An attribute word, its label, the value it shows and the facts that value
// gives in the JSON output.
struct Attribute {
    // Matched exactly against each word `showAttribute` is given; the first row with an equal word
    // is the one used, so an alias row must come after the row it copies or carry the same label
    // and facts.
    const char* word;
    const char* label;
    // Called once per shown line. The string it returns goes both to `shown` for the printed text
    // and, unchanged, to `facts`, so a suffix added here (" Hours", " deg C") is part of what the
    // facts parse.
    std::string (*value)(BBU&);
    // Gets the value as `value` returned it, not its `shown` form. A status line printed as "Weak
    // Battery" still hands the library's full status text to the facts.
    void (*facts)(const std::string& value, Shown& line);
    // The line's form of the value, where it differs.
    std::string (*shown)(const std::string& value) = nullptr;
};

// A status that speaks of a weak or failed battery says so in words.
std::string statusLine(const std::string& status) {
    // Any status text containing "Weak" or "Failed" is replaced on the text line only. For
    // example, a status with "Weak" in it prints as "Weak Battery", while its facts keep the
    // original wording.
    if (status.find("Weak") != std::string::npos) return "Weak Battery";
    if (status.find("Failed") != std::string::npos) return "Failed Battery";
    return status;
}

// A text the library could not give ("-") is null.
Json textFact(const std::string& value) {
    // Keeps the JSON output from reporting "-" as if it were a real serial or version.
    return value == "-" ? Json() : Json(value);
}

// The show table. "temp"/"tempstat" and "cap"/"capacity" are aliases with identical label and
// facts. "battery", "tempstat", "tempval" and "capacity" are not in kAllAttributes, so "show all"
// never prints them.
const Attribute kAttributes[] = {
    {"status", "/bbu BBU Status                = ", [](BBU& b) { return b.statusText(); },
     [](const std::string& v, Shown& line) {
         // Maps the displayed name back to its code. A name with no code (-1) gives the token
         // "unknown" and a null status_code, but status_text still carries the text.
         int code = bbuStatusCodeOf(v);
         line.fact("status", code < 0 ? "unknown" : bbuStatusToken(code))
             .fact("status_code", code < 0 ? Json() : Json(code))
             .fact("status_text", v);
     },
     statusLine},
    {"module", "/bbu Online State              = ", [](BBU& b) { return b.onlineStateText(); },
     [](const std::string& v, Shown& line) { line.fact("online", v == "-" ? Json() : Json(v == "On")); }},
    {"battery", "/bbu Battery Pack              = ",
     [](BBU& b) { return std::string(b.isBatteryPresent(false) ? "Present" : "Not Present"); },
     [](const std::string& v, Shown& line) { line.fact("battery_present", v == "Present"); }},
    {"batinst", "/bbu Battery Installation Date = ", [](BBU& b) { return b.installDateText(); },
     [](const std::string& v, Shown& line) {
         // bbuIsoDate turns "01-Dec-2025" into "2025-12-01" and any other text, "-" included, into
         // null; the _text fact always keeps the raw date.
         line.fact("installation_date", bbuIsoDate(v)).fact("installation_date_text", v);
     }},
    {"lasttest", "/bbu Last Capacity Test        = ", [](BBU& b) { return b.lastTestText(); },
     [](const std::string& v, Shown& line) {
         line.fact("last_capacity_test_date", bbuIsoDate(v)).fact("last_capacity_test_text", v);
     }},
    {"volt", "/bbu Battery Voltage           = ", [](BBU& b) { return b.voltageText(); },
     [](const std::string& v, Shown& line) {
         // bbuLevelToken gives null for "-", so an unreadable level leaves only
         // voltage_status_text meaningful.
         line.fact("voltage_status", bbuLevelToken(v)).fact("voltage_status_text", v);
     }},
    {"temp", "/bbu Battery Temperature Status= ", [](BBU& b) { return b.temperatureStatusText(); },
     [](const std::string& v, Shown& line) {
         line.fact("temperature_status", bbuLevelToken(v)).fact("temperature_status_text", v);
     }},
    {"tempstat", "/bbu Battery Temperature Status= ", [](BBU& b) { return b.temperatureStatusText(); },
     [](const std::string& v, Shown& line) {
         line.fact("temperature_status", bbuLevelToken(v)).fact("temperature_status_text", v);
     }},
    {"tempval", "/bbu Battery Temperature Value = ", [](BBU& b) { return b.temperatureValueText() + " deg C"; },
     [](const std::string& v, Shown& line) { line.fact("temperature_celsius", jsonLeadingNumber(v)); }},
    {"cap", "/bbu Estimated Backup Capacity = ", [](BBU& b) { return b.capacityText() + " Hours"; },
     [](const std::string& v, Shown& line) { line.fact("backup_capacity_hours", jsonLeadingNumber(v)); }},
    {"capacity", "/bbu Estimated Backup Capacity = ", [](BBU& b) { return b.capacityText() + " Hours"; },
     [](const std::string& v, Shown& line) { line.fact("backup_capacity_hours", jsonLeadingNumber(v)); }},
    {"serial", "/bbu Serial Number             = ", [](BBU& b) { return b.serialText(); },
     [](const std::string& v, Shown& line) { line.fact("serial_number", textFact(v)); }},
    {"fw", "/bbu Firmware Version          = ", [](BBU& b) { return b.firmwareText(); },
     [](const std::string& v, Shown& line) { line.fact("firmware_version", textFact(v)); }},
    {"bootloader", "/bbu Bootloader Version        = ", [](BBU& b) { return b.bootloaderText(); },
     [](const std::string& v, Shown& line) { line.fact("bootloader_version", textFact(v)); }},
    {"pcb", "/bbu PCB Revision              = ", [](BBU& b) { return b.pcbText(); },
     [](const std::string& v, Shown& line) { line.fact("pcb_revision", jsonLeadingNumber(v)); }},
    {"ready", "/bbu BBU Ready                 = ", [](BBU& b) { return b.readyText(); },
     [](const std::string& v, Shown& line) {
         // Only the exact texts "Yes" and "No" become booleans; anything else, such as "-", is
         // null.
         line.fact("ready", v == "Yes" ? Json(true) : v == "No" ? Json(false) : Json());
     }},
};

}  // namespace

// The actions `command` dispatches on, by their word.
const std::pair<const char*, BBU::ActionHandler> BBU::kActions[] = {
    {"enable", &BBU::enable},
    {"disable", &BBU::disable},
    {"show", &BBU::show},
    {"test", &BBU::test},
};

// Built from kActions, so adding a row there also adds the word to completion and to what the
// manual must name.
std::vector<std::string> BBU::actionWords() {
    return wordsOf(kActions);
}

// Dispatches on the first word and passes the rest of the stream to the handler, which reads its
// own arguments.
void BBU::command(std::istringstream& words) {
    std::string action;
    // A bare "bbu" with no action is a syntax error, not a request for the table.
    if (!(words >> action)) throwCode(CliError::BbuCommandSyntax);
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            (this->*handler)(words);
            return;
        }
    }
    // A word not in the table is only accepted if it is a help word, and then it must be the last
    // word.
    if (!Console::isHelpWord(action)) throwCode(CliError::BadBbuCommand);
    if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
    console().help().helpBbu("all");
    return;
}

// With no words left after "show" it prints the table; otherwise it prints the listed attributes,
// or every attribute of kAllAttributes.
void BBU::show(std::istringstream& words) {
    // Without a BBU the only word it takes is a help word; anything else, or no word at all,
    // throws NoBbu.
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
    // Copies what is left of the stream into a string. `remaining` then re-reads it word by word,
    // because the string is also searched whole.
    std::string rest(std::istreambuf_iterator<char>(words), {});
    std::istringstream remaining(rest);
    // "all" is searched as text anywhere in the rest, so it wins over any other words given with
    // it and prints the fixed list in its order.
    if (rest.find("all") != std::string::npos) {
        for (const char* attribute : kAllAttributes) showAttribute(attribute);
        return;
    }
    // Each word is shown on its own line. An unknown word prints a message and the words after it
    // are still shown.
    for (std::string word; remaining >> word;) showAttribute(word);
}

void BBU::showAttribute(const std::string& word) {
    std::ostream& out = console().out();
    // A help word among the attributes prints the show help and lets the following words go on.
    if (Console::isHelpWord(word)) {
        console().help().helpBbu("show");
        return;
    }
    for (const Attribute& a : kAttributes)
        if (word == a.word) {
            std::string value = a.value(*this);
            // Shown takes the BBU's JSON object, which is null in the text mode.
            Shown line(facts());
            // The label starts with "/bbu", so with controller "c0" the line reads "/c0/bbu BBU
            // Status                = OK".
            line.text("/" + controller_->name() + a.label + (a.shown ? a.shown(value) : value) + "\n");
            a.facts(value, line);
            return;
        }
    // Unknown attributes are reported on standard output and do not throw, so a list with one bad
    // word still exits normally.
    out << "'" << word << "' is not a valid bbu parameter of the show command.\n";
}

bool BBU::askYesNo(const std::string& question) {
    // The warning without its last line, the question.
    console().refuseQuestion(question.substr(0, question.rfind('\n')), "quiet");
    std::string answer;
    // Asks again on every answer that is neither yes nor no.
    for (;;) {
        console().out() << question << std::flush;
        // Failed input or an empty line gives the "[N]" default.
        if (!console().readAnswer(answer) || answer.empty()) return false;
        foldWord(answer);
        if (answer == "y" || answer == "yes") return true;
        if (answer == "n" || answer == "no") return false;
    }
}

// Takes no arguments except a lone help word. It neither asks for confirmation nor checks that a
// BBU is present.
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
    // "Done." follows only a zero result; on failure the library error is thrown after the "... "
    // already printed.
    if (logged_enable_bbu(controller_->id()) != 0) throwLibraryError();
    out << "Done.\n";
}

// "quiet" may appear any number of times. A help word anywhere must be the last word, and any
// other word is a syntax error.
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
    // Without "quiet" the command goes ahead only on an explicit yes; the default and end of input
    // both abort without an error.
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

// Also accepts "q" for quiet. Presence is checked only after the arguments are parsed, so help
// works on a controller with no BBU.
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
    // Checked before the question, so no confirmation is asked when there is nothing to test.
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
    // A nonzero result throws the library error; the write cache message is printed only after the
    // test was started.
    if (logged_start_bbu_test(controller_->id()) != 0) throwLibraryError();
    out << "Done.\n"
        << "The write cache will be resumed when the test is completed\nwith no error.\n";
}
