// The commands addressed to the host as a whole, their words dispatched from tables.
#include "registry/system_commands.h"

#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "console/console.h"
#include "console/report.h"
#include "console/version.h"
#include "help/help.h"

namespace {

// Reads the next word, skipping blanks; false when none is left.
bool nextWord(std::istringstream& words, std::string& word) {
    // The stream's fail state stays set after the last word, so every later call on the same
    // stream also returns false.
    return static_cast<bool>(words >> word);
}

// Walks the registry in key order (c0, c1, c10, c2). Since op is a plain function pointer, callers
// pass lambdas that capture nothing.
void forEachController(ControllerMgr& registry, void (*op)(Controller&)) {
    for (auto& [name, controller] : registry.controllers()) op(*controller);
}

// Ignores both arguments; it takes them only so that it fits the ShowHandler signature in
// kShowWords.
void showVersions(ControllerMgr&, std::istringstream&) {
    std::ostream& out = console().out();
    out << "CLI Version = " << kCliVersion << "\n";
    out << "API Version = " << api_get_library_version() << "\n";
}

// The alarms of every controller, or with "reverse" newest first.
void showAlarms(ControllerMgr& registry, std::istringstream& words) {
    // Takes the next word whatever it is, so in "show alarms ver" the "ver" is read here as the
    // order and is rejected by showAlarmsAllReverse rather than shown as a version.
    std::string order;
    if (nextWord(words, order))
        showAlarmsAllReverse(registry, order);
    else
        showAlarmsAll(registry);
}

// One schedule of every controller; a controller without schedules is
// passed over in silence.
void showSchedules(ControllerMgr& registry, void (Controller::*show)()) {
    for (auto& [name, c] : registry.controllers()) {
        // One controller's VX_Exception is dropped so that the controllers after it still print;
        // any other exception type still propagates.
        try {
            ((*c).*show)();
        } catch (const VX_Exception&) {
        }
    }
}

using ShowHandler = void (*)(ControllerMgr& registry, std::istringstream& words);
// The words of the host's show command; several may follow each other.
const std::pair<const char*, ShowHandler> kShowWords[] = {
    {"ver", showVersions},
    {"version", showVersions},
    {"alarms", showAlarms},
    {"aens", showAlarms},
    {"events", showAlarms},
    {"diag",
     [](ControllerMgr& r, std::istringstream&) {
         forEachController(r, [](Controller& c) { c.showDiagnostics(); });
     }},
    {"rebuild", [](ControllerMgr& r, std::istringstream&) { showSchedules(r, &Controller::showRebuildSchedule); }},
    {"verify", [](ControllerMgr& r, std::istringstream&) { showSchedules(r, &Controller::showVerifySchedule); }},
    {"selftest", [](ControllerMgr& r, std::istringstream&) { showSchedules(r, &Controller::showSelftestSchedule); }},
};

}  // namespace

// With no word, prints the controller summary and then the enclosure list. Otherwise each word is
// dispatched in turn, and a handler may consume further words from the same stream.
void showSystem(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) {
        printSummary(registry);
        listEnclosures(registry);
        return;
    }
    do {
        if (Console::isHelpWord(word)) {
            // Inside do-while, continue jumps to the loop condition, so the words after help are
            // still read and run.
            console().help().helpShell("show");
            continue;
        }
        const ShowHandler* handler = nullptr;
        // Scans the whole table with no break, so the last matching entry wins. The table's words
        // are all distinct.
        for (const auto& [showWord, h] : kShowWords)
            if (word == showWord) handler = &h;
        // An unknown word throws only when it is reached, after the earlier words have already
        // produced their output.
        if (handler == nullptr) throwCode(CliError::BadShellCommand);
        (*handler)(registry, words);
    } while (nextWord(words, word));
}

void printSummary(ControllerMgr& registry) {
    // The JSON output lists every controller, a failed one with its error.
    Report* report = console().report();
    // With a JSON report, failed controllers are recorded with their index and error; the text
    // output does not list them.
    if (report) {
        report->listsControllers();
        for (const auto& failure : registry.failures()) report->controllerFailed(failure.index, failure.error);
    }
    std::ostream& out = console().out();
    // With no controllers there is nothing more to print; the hint text appears only in text mode.
    if (registry.controllers().empty()) {
        if (!report)
            out << "\nNo controller found.\n"
                << "Make sure appropriate Qelt/Vexor device driver(s) are loaded.\n";
        return;
    }
    // In JSON mode the table header is left out, but each controller's printSummaryRow is still
    // called.
    if (console().outputStyleNew()) {
        if (!report)
            out << "\nCtl   Model        (V)Ports  Drives   Units   NotOpt  RRate   VRate  BBU\n"
                << std::string(72, '-') << "\n";
        forEachController(registry, [](Controller& c) { c.printSummaryRow(); });
        return;
    }
    out << "List of controllers\n-------------------\n";
    for (auto& [name, c] : registry.controllers())
        out << "Controller " << static_cast<int>(c->index()) << ": " << c->getModelText() << " ("
            << c->getPortCount() << ")\n";
}

// The newest generation's enclosures (in controller order, from the
// controllers that hold them), then those of families 6 and 7. Each kind
// prints its own table header before its first row, since their columns
// differ.
void listEnclosures(ControllerMgr& registry) {
    if (Report* report = console().report()) report->listsEnclosures();
    // Passing true to the first row lets that row print the header, so each table gets exactly
    // one.
    bool first = true;
    for (auto& [name, controller] : registry.controllers()) {
        if (!controller->family().isSoprano()) continue;
        for (auto& [enclosureName, enclosure] : controller->enclosures()) {
            enclosure->printSummaryRow(first);
            first = false;
            console().out().flush();
        }
    }
    // Reset because the enclosures of families 6 and 7 have different columns and need their own
    // header.
    first = true;
    for (auto& [name, enclosure] : registry.tenorEnclosures()) {
        enclosure->printSummaryRow(first);
        first = false;
        console().out().flush();
    }
}

void showAlarmsAll(ControllerMgr& registry) {
    forEachController(registry, [](Controller& c) { c.showAlarms(); });
}

void showAlarmsAllReverse(ControllerMgr& registry, const std::string& word) {
    // The heading is the text's alone; the document lists the events.
    if (console().report() == nullptr)
        console().out() << "\nCtl  Date                        Severity  Alarm Message\n" << std::string(78, '-') << "\n";
    // The word is checked inside the loop. A bad word therefore throws while the first controller
    // is handled, after the heading has been printed. Help prints once and returns.
    for (auto& [name, c] : registry.controllers()) {
        if (word == "reverse") {
            c->showAlarmsReverse();
        } else if (Console::isHelpWord(word)) {
            console().help().helpShell("show");
            return;
        } else {
            throwCode(CliError::BadShowArgument);
        }
    }
}

void flushAll(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) {
        for (auto& [name, c] : registry.controllers()) {
            // Each controller gets an empty stream of its own, so its flush sees no arguments.
            std::istringstream none;
            c->flush(none);
        }
        return;
    }
    // Help only prints help and flushes nothing; any other word throws BadFlush.
    if (!Console::isHelpWord(word)) throwCode(CliError::BadFlush);
    console().help().helpShell("flush");
}

void commitAll(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) {
        forEachController(registry, [](Controller& c) { c.commit(); });
        return;
    }
    if (!Console::isHelpWord(word)) throwCode(CliError::BadCommit);
    console().help().helpShell("commit");
}

void rescanAll(ControllerMgr& registry, std::istringstream& words) {
    bool scanDrives = true;
    std::string word;
    // All words are checked before any controller is touched, so a bad word rescans nothing.
    // Without "noscan", drives are scanned as well.
    while (nextWord(words, word)) {
        if (word == "noscan") {
            scanDrives = false;
        } else if (Console::isHelpWord(word)) {
            console().help().helpShell("rescan");
            return;
        } else {
            throwCode(CliError::BadRescan);
        }
    }
    for (auto& [name, c] : registry.controllers()) c->rescan(scanDrives);
}

void updateAll(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) throwCode(CliError::BadUpdate);
    if (Console::isHelpWord(word)) {
        console().help().helpShell("update");
        return;
    }
    // Only checks that "fw=" appears somewhere in the first word; the controller parses the rest.
    if (word.find("fw=") == std::string::npos) throwCode(CliError::BadUpdate);
    if (registry.controllers().empty()) throwCode(CliError::NoControllers);
    // Every controller gets the whole argument list after "update".
    std::string line = words.str();
    line = line.substr(line.find("update"));
    line = line.substr(std::string("update").size());
    bool first = true;
    for (auto& [name, c] : registry.controllers()) {
        // Controllers of the Alto family are skipped entirely.
        if (c->family().isAlto()) continue;
        std::istringstream args(line);
        try {
            c->updateFirmware(args, first);
        } catch (const VX_Exception& e) {
            console().out() << e.messageLine() << "\n\n";
        }
        // Only the first controller attempted gets true, whether or not its update succeeded.
        first = false;
    }
}
