// The commands addressed to the host as a whole.
#include "registry/system_commands.h"

#include <string>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "console/console.h"
#include "console/version.h"
#include "help/help.h"

namespace {

// Reads the next word, skipping blanks; false when none is left.
bool nextWord(std::istringstream& words, std::string& word) {
    return static_cast<bool>(words >> word);
}

bool isHelpWord(const std::string& word) {
    return word == "help" || word == "?";
}

void forEachController(ControllerMgr& registry, void (*op)(Controller&)) {
    for (auto& [name, controller] : registry.controllers()) op(*controller);
}

}  // namespace

void showSystem(ControllerMgr& registry, std::istringstream& words) {
    std::ostream& out = console().out();
    std::string word;
    if (!nextWord(words, word)) {
        printSummary(registry);
        listEnclosures(registry);
        return;
    }
    do {
        if (word == "ver" || word == "version") {
            out << "CLI Version = " << kCliVersion << "\n";
            out << "API Version = " << api_get_library_version() << "\n";
        } else if (word == "alarms" || word == "aens" || word == "events") {
            std::string order;
            if (nextWord(words, order))
                showAlarmsAllReverse(registry, order);
            else
                showAlarmsAll(registry);
        } else if (word == "diag") {
            forEachController(registry, [](Controller& c) { c.showDiagnostics(); });
        } else if (word == "rebuild" || word == "verify" || word == "selftest") {
            // A controller without schedules is passed over in silence.
            for (auto& [name, c] : registry.controllers()) {
                try {
                    if (word == "rebuild") c->showRebuildSchedule();
                    else if (word == "verify") c->showVerifySchedule();
                    else c->showSelftestSchedule();
                } catch (const VX_Exception&) {
                }
            }
        } else if (isHelpWord(word)) {
            console().help().helpShell("show");
        } else {
            throwCode(41);
        }
    } while (nextWord(words, word));
}

void printSummary(ControllerMgr& registry) {
    std::ostream& out = console().out();
    if (registry.controllers().empty()) {
        out << "\nNo controller found.\n"
            << "Make sure appropriate Qelt/Vexor device driver(s) are loaded.\n";
        return;
    }
    if (console().outputStyleNew()) {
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

void listEnclosures(ControllerMgr& registry) {
    // Enclosure listings join with the enclosure objects.
    (void)registry;
}

void showAlarmsAll(ControllerMgr& registry) {
    forEachController(registry, [](Controller& c) { c.showAlarms(); });
}

void showAlarmsAllReverse(ControllerMgr& registry, const std::string& word) {
    std::ostream& out = console().out();
    out << "\nCtl  Date                        Severity  Alarm Message\n"
        << std::string(78, '-') << "\n";
    for (auto& [name, c] : registry.controllers()) {
        if (word == "reverse") {
            c->showAlarmsReverse();
        } else if (isHelpWord(word)) {
            console().help().helpShell("show");
            return;
        } else {
            throwCode(56);
        }
    }
}

void flushAll(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) {
        for (auto& [name, c] : registry.controllers()) {
            std::istringstream none;
            c->flush(none);
        }
        return;
    }
    if (!isHelpWord(word)) throwCode(91);
    console().help().helpShell("flush");
}

void commitAll(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) {
        forEachController(registry, [](Controller& c) { c.commit(); });
        return;
    }
    if (!isHelpWord(word)) throwCode(93);
    console().help().helpShell("commit");
}

void rescanAll(ControllerMgr& registry, std::istringstream& words) {
    bool scanDrives = true;
    std::string word;
    while (nextWord(words, word)) {
        if (word == "noscan") {
            scanDrives = false;
        } else if (isHelpWord(word)) {
            console().help().helpShell("rescan");
            return;
        } else {
            throwCode(89);
        }
    }
    for (auto& [name, c] : registry.controllers()) c->rescan(scanDrives);
}

void updateAll(ControllerMgr& registry, std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) throwCode(92);
    if (isHelpWord(word)) {
        console().help().helpShell("update");
        return;
    }
    if (word.find("fw=") == std::string::npos) throwCode(92);
    if (registry.controllers().empty()) throwCode(23);
    // Every controller gets the whole argument list after "update".
    std::string line = words.str();
    line = line.substr(line.find("update"));
    line = line.substr(std::string("update").size());
    bool first = true;
    for (auto& [name, c] : registry.controllers()) {
        if (c->family() < 4) continue;
        std::istringstream args(line);
        try {
            c->updateFirmware(args, first);
        } catch (const VX_Exception& e) {
            console().out() << e.messageLine() << "\n\n";
        }
        first = false;
    }
}
