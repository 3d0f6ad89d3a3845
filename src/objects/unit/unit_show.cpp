// The show command of a unit: the unit table, `show all` and every
// attribute word.
#include <iostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "objects/code_text.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_label.h"
#include "objects/unit/unit_names.h"
#include "console/console.h"
#include "console/report.h"
#include "help/help.h"

namespace {

// "on", "off" or "unknown" of a one-or-zero policy.
const char* onOffUnknown(uint32_t value) {
    // Any value other than 1 or 0, such as 2, reads "unknown".
    return value == 1 ? "on" : value == 0 ? "off" : "unknown";
}

// The texts of policy values; the last row is the text of any other value.
const CodeText kReadCache[] = {{0, " Read Cache = off\n"},
                               {1, " Read Cache = Basic\n"},
                               {2, " Read Cache = Intelligent\n"},
                               {0, " Read Cache state = unknown\n"}};
const CodeText kWriteCache[] = {
    {0, " Write Cache = off\n"}, {1, " Write Cache = on\n"}, {0, " Write Cache state = unknown\n"}};
const CodeText kWriteDpo[] = {{0, " Write DPO policy setting = ignore\n"},
                              {1, " Write DPO policy setting = force\n"},
                              {2, " Write DPO policy setting = honor\n"},
                              {0, " Write DPO policy setting = unknown\n"}};
// There is no row for code 2, so a resync policy of 2 shows the unknown line, and its token in
// kQuickResyncTokens is null too.
const CodeText kQuickResync[] = {{0, " Quick Resync setting = disable\n"},
                                 {1, " Quick Resync setting = rebuild\n"},
                                 {3, " Quick Resync setting = all\n"},
                                 {0, " Quick Resync setting = unknown\n"}};
// This one table gives both the padded text and, through tokenFact, the JSON token in
// showDurasafe.
const CodeText kDurasafe[] = {{0, "protection"}, {1, "balance"}, {2, "performance"}, {0, "unknown"}};

// The JSON output's tokens of the same values; any other value is null.
const CodeText kReadCacheTokens[] = {{0, "off"}, {1, "basic"}, {2, "intelligent"}};
const CodeText kWriteDpoTokens[] = {{0, "ignore"}, {1, "force"}, {2, "honor"}};
const CodeText kQuickResyncTokens[] = {{0, "disable"}, {1, "rebuild"}, {3, "all"}};

// A one-or-zero policy as a fact: true, false, or null for any other value.
Json onOffFact(uint32_t value) {
    // Example: 1 gives true, 0 gives false, and 7 gives null.
    return value == 1 ? Json(true) : value == 0 ? Json(false) : Json();
}

// The token of `code` in `table`, null when it has none.
template <size_t N>
Json tokenFact(const CodeText (&table)[N], uint32_t code) {
    // The nullptr fallback is what turns a code without a row into a JSON null.
    const char* token = textOf(table, code, nullptr);
    return token ? Json(token) : Json();
}

// What "rebuildstatus" and "verifystatus" look for.
struct TaskWords {
    // The unit status code that counts as the task running, compared in showTaskStatus for every
    // type code except 7.
    uint8_t status;
    const char* compound;   // the word in a RAID-6 compound status
    const char* shortened;  // its short form there
    const char* busy;
    const char* idle;
    const char* runs;       // the JSON output's keys: whether it runs, how far
    const char* percent;
};
// The rebuild and verify variants differ only in the status code, the words they look for in a
// compound status, and their texts and JSON keys.
const TaskWords kRebuild{223, "REBUILD", "RBLD", " is rebuilding with percent completion = ",
                         " is not rebuilding, its current state is ", "rebuilding", "rebuild_percent"};
const TaskWords kVerify{251, "VERIFY", "VRFY", " is verifying with percent completion = ",
                        " is not verifying, its current state is ", "verifying", "verify_percent"};

}  // namespace

// No word prints the unit table, "all" shows every attribute that showAllList chooses followed by
// the table, and a help word prints the help. Otherwise each word is shown in turn.
void LogicalDisk::showCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        printTable(true);
        return;
    }
    if (word == "all") {
        // "all" must stand alone; any word after it is an error.
        if (Console::wordsLeft(words)) throwCode(CliError::BadUnitShow);
        std::istringstream list(showAllList());
        for (std::string attribute; list >> attribute;) showAttribute(attribute);
        printTable(true);
        return;
    }
    if (Console::isHelpWord(word)) {
        if (Console::wordsLeft(words)) throwCode(CliError::BadHelpArgument);
        console().help().helpUnit("show");
        return;
    }
    // The do-while handles the first word, which is already read, then the rest. A throw from an
    // unguarded attribute stops the words after it.
    do {
        showAttribute(word);
    } while (words >> word);
}

// For a spare on the newer series the list is "status rebuildstatus verifystatus initializestatus
// wrcache volumes name serial autoverify": rdcache, ignoreecc and everything that needs !spare are
// left out.
std::string LogicalDisk::showAllList() {
    Family model = family();
    bool spare = typeCode_ == 13;
    std::string list = "status rebuildstatus verifystatus initializestatus wrcache";
    if (featureLevelAbove36() && !spare) list += " rdcache";
    if (model.isNewerSeries()) {
        list += " volumes name serial";
        // Type codes 0, 13, 11 and 15 leave out ignoreecc.
        bool withoutRedundancy = typeCode_ == 0 || spare || typeCode_ == 11 || typeCode_ == 15;
        if (!withoutRedundancy) list += " ignoreecc";
        list += " autoverify";
    }
    if (model.atLeastTenorB() && !spare) {
        list += " durasafe qpolicy";
        // quickresync is listed only for these type codes, and only when the feature level is
        // above 35.
        static const int kResyncTypes[] = {1, 2, 5, 6, 7, 8, 32};
        bool resyncType = false;
        for (int t : kResyncTypes) resyncType = resyncType || typeCode_ == t;
        if (resyncType && featureLevelAbove35()) list += " quickresync";
    }
    if (typeCode_ == 7) list += " parity";
    return list;
}

// Prints the path and lead, then lets `value` write the rest of the line. A VX_Exception from
// `value` is reported here instead of rising, so one failed attribute does not stop the others in
// "show all".
template <typename F>
void LogicalDisk::showGuarded(const std::string& lead, const char* key, F value) {
    Shown line(facts());
    line.text(pathText() + lead);
    // Flushes stdout so the lead text appears before any error line written to std::cerr.
    console().out() << std::flush;
    try {
        value(line);
    } catch (const VX_Exception& e) {
        // The error line is the same in both modes; the JSON output adds it
        // to its errors and shows the value as null.
        std::cerr << e.text() << "\n\n";
        line.fact(key, Json());
        if (Report* report = console().report()) report->addError(e, pathText());
    }
}

// Looks the word up first in the attribute table, then among the write-cache words, then among the
// resync words. An unknown word prints a message instead of throwing. "writedpo" and "identify"
// are reachable only by naming them, since showAllList never lists them.
void LogicalDisk::showAttribute(const std::string& word) {
    Family model = family();
    // Each attribute prints its line and sets its facts from the same read.
    using Show = void (*)(LogicalDisk&, Shown&, const std::string&, Family);
    // Entries that go through showGuarded ignore the `line` passed in and build their own Shown.
    static const std::pair<const char*, Show> kAttributes[] = {
        {"status",
         [](LogicalDisk& u, Shown& line, const std::string& p, Family) {
             // Stays -1 unless statusShown records a status code; unitStatusFactsOf turns -1 into
             // a null status_code.
             int code = -1;
             std::string status = u.statusShown(code);
             line.text(p + " status = " + status + "\n");
             if (u.facts()) unitStatusFactsOf(*u.facts(), status, code);
         }},
        {"rebuildstatus", [](LogicalDisk& u, Shown&, const std::string&, Family) { u.showTaskStatus(true); }},
        {"verifystatus", [](LogicalDisk& u, Shown&, const std::string&, Family) { u.showTaskStatus(false); }},
        {"initializestatus", [](LogicalDisk& u, Shown&, const std::string&, Family) { u.showInitializeStatus(); }},
        {"volumes",
         [](LogicalDisk& u, Shown&, const std::string&, Family m) {
             // This family check sits outside showGuarded, so its error propagates and ends the
             // command, unlike errors inside the guard.
             if (m.isAlto()) throwCode(CliError::BadUnitShowVolume);
             u.showGuarded(" volume(s) = ", "volume_count", [&](Shown& line) {
                 uint32_t count = 0;
                 if (api_get_unit_volume_count(u.id_, &count) != 0) throwLibraryError();
                 line.cell(std::to_string(count) + "\n", "volume_count", count);
             });
         }},
        {"name",
         [](LogicalDisk& u, Shown&, const std::string&, Family m) {
             if (m.isAlto()) throwCode(CliError::BadUnitShowName);
             u.showGuarded(" name = ", "name", [&](Shown& line) {
                 // The zeroed 32-byte buffer keeps the name terminated; the text cell is padded to
                 // 21 characters.
                 char name[32] = {};
                 if (api_get_unit_name(u.id_, name) != 0) throwLibraryError();
                 line.cell(Console::padText(name, 21) + "\n", "name", std::string(name));
             });
         }},
        {"serial",
         [](LogicalDisk& u, Shown&, const std::string&, Family m) {
             // Serial uses the same error code as name on the Alto family.
             if (m.isAlto()) throwCode(CliError::BadUnitShowName);
             u.showGuarded(" serial number = ", "serial_number", [&](Shown& line) {
                 char serial[32] = {};
                 if (api_get_unit_serial_number(u.id_, serial) != 0) throwLibraryError();
                 line.cell(Console::padText(serial, 21) + "\n", "serial_number", std::string(serial));
             });
         }},
        {"qpolicy",
         [](LogicalDisk& u, Shown&, const std::string&, Family m) {
             if (!m.atLeastTenorB()) throwCode(CliError::BadUnitShowQpolicy);
             u.showGuarded(" Command Queuing Policy = ", "command_queuing", [&](Shown& line) {
                 uint32_t on = 0;
                 // A spare skips the library call and shows "N/A" with a null fact.
                 bool spare = u.typeCode_ == 13;
                 if (!spare && api_get_unit_queuing(u.id_, &on) != 0) throwLibraryError();
                 line.cell(Console::padText(spare ? "N/A" : onOffUnknown(on), 10) + "\n", "command_queuing",
                           spare ? Json() : onOffFact(on));
             });
         }},
        {"durasafe", [](LogicalDisk& u, Shown&, const std::string&, Family) { u.showDurasafe(); }},
        {"identify",
         [](LogicalDisk& u, Shown& line, const std::string& p, Family) {
             uint32_t on = 0;
             // Any failed read counts as off here; identify never reports an error.
             bool lit = api_get_unit_identify(u.id_, &on) == 0 && on == 1;
             line.cell(p + " Identify status = " + (lit ? "on" : "off") + "\n", "identify", lit);
         }},
        {"parity",
         [](LogicalDisk& u, Shown&, const std::string&, Family) {
             u.showGuarded(" Parity Number = ", "parity_count", [&](Shown& line) {
                 // showAllList adds parity only for type code 7, so "Not Supported" appears only
                 // when parity is named explicitly.
                 if (u.typeCode_ != 7) {
                     line.cell("Not Supported\n", "parity_count", Json());
                 } else {
                     int count = u.parityCount();
                     line.cell(Console::padInt(count, 10) + "\n", "parity_count", count);
                 }
             });
         }},
        {"ignoreecc",
         [](LogicalDisk& u, Shown& line, const std::string& p, Family m) {
             // Like volumes, this check is unguarded, so the error ends the command.
             if (m.isAlto()) throwCode(CliError::Unsupported);
             uint32_t on = 0;
             if (api_get_ignore_ecc(u.id_, &on) != 0) throwLibraryError();
             line.cell(p + " Ignore ECC policy = " + Console::padText(onOffUnknown(on), 10) + "\n", "ignore_ecc",
                       onOffFact(on));
         }},
        {"autoverify",
         [](LogicalDisk& u, Shown& line, const std::string& p, Family m) {
             if (m.isAlto()) throwCode(CliError::Unsupported);
             uint32_t on = 0;
             if (api_get_auto_verify(u.id_, &on) != 0) throwLibraryError();
             line.cell(p + " Auto Verify Policy = " + Console::padText(onOffUnknown(on), 10) + "\n", "auto_verify",
                       onOffFact(on));
         }},
        {"rdcache",
         [](LogicalDisk& u, Shown& line, const std::string& p, Family) {
             if (!u.featureLevelAbove36()) throwCode(CliError::Unsupported);
             uint32_t policy = 0;
             if (api_get_read_cache_policy(u.id_, &policy) != 0) throwLibraryError();
             // Both the token and the raw code are kept. For example, policy 5 prints the unknown
             // line, with read_cache null and read_cache_code 5.
             line.cell(p + textOrLast(kReadCache, policy), "read_cache", tokenFact(kReadCacheTokens, policy))
                 .fact("read_cache_code", policy);
         }},
        {"writedpo",
         [](LogicalDisk& u, Shown& line, const std::string& p, Family) {
             if (!u.featureLevelAbove35()) throwCode(CliError::Unsupported);
             uint32_t policy = 0;
             if (api_get_write_dpo_policy(u.id_, &policy) != 0) throwLibraryError();
             line.cell(p + textOrLast(kWriteDpo, policy), "write_dpo", tokenFact(kWriteDpoTokens, policy))
                 .fact("write_dpo_code", policy);
         }},
    };
    static const char* const kCacheWords[] = {"cache", "wrcache"};
    static const char* const kResyncWords[] = {"quickresync", "qrs"};

    const std::string path = pathText();
    // Serves the table entries that print directly, as well as the write-cache and resync branches
    // below.
    Shown line(facts());
    for (const auto& [attribute, show] : kAttributes)
        if (word == attribute) {
            show(*this, line, path, model);
            return;
        }
    // "cache" and "wrcache" are synonyms that both read the write cache.
    for (const char* cacheWord : kCacheWords)
        if (word == cacheWord) {
            uint32_t on = 0;
            if (api_get_unit_write_cache(id_, &on) != 0) throwLibraryError();
            line.cell(path + textOrLast(kWriteCache, on), "write_cache", onOffFact(on));
            return;
        }
    for (const char* resyncWord : kResyncWords)
        if (word == resyncWord) {
            uint32_t policy = 0;
            // A feature level at or below 35 and a failed library read both give the same
            // Unsupported error.
            if (!featureLevelAbove35() || api_get_resync_policy(id_, &policy) != 0) throwCode(CliError::Unsupported);
            // A unit in the middle of a migration has no resync of its own.
            bool migrating = policy == 0 && typeCode_ == 32;
            line.cell(path + (migrating ? " Quick Resync setting = N/A\n" : textOrLast(kQuickResync, policy)),
                      "quick_resync", migrating ? Json() : tokenFact(kQuickResyncTokens, policy))
                .fact("quick_resync_code", policy);
            return;
        }
    // This prints to stdout and does not throw, so later words on the command line still run.
    console().out() << "'" << word << "' is not a valid unit parameter of the show command.\n";
}

void LogicalDisk::showDurasafe() {
    showGuarded(" Durasafe Policy = ", "durasafe", [&](Shown& line) {
        // This check runs inside the guard, so on an older family the error is printed and
        // durasafe set to null instead of ending "show all".
        if (!family().atLeastTenorB()) throwCode(CliError::BadUnitShowDurasafe);
        uint32_t policy = 0;
        if (api_get_durasafe_policy(id_, &policy) != 0) throwLibraryError();
        // Example: policy 3 has no row and shows "unknown", and its token is null.
        const char* text = textOrLast(kDurasafe, policy);
        line.cell(Console::padText(text, 12) + "\n", "durasafe", tokenFact(kDurasafe, policy))
            .fact("durasafe_code", policy);
    });
}

// For type code 7 the state comes from matching words in the status text; for every other type it
// comes from comparing the raw status code with `task.status`.
void LogicalDisk::showTaskStatus(bool rebuild) {
    const TaskWords& task = rebuild ? kRebuild : kVerify;
    Json* unit = facts();
    Shown line(unit);
    // Whether the task is under way (running or paused) and its percent
    // text, or the state the unit is in instead.
    auto busy = [&](const std::string& percent) {
        // The percent text is printed as-is, while its leading number becomes the percent fact.
        line.text(pathText() + task.busy + percent + "\n")
            .fact(task.runs, true)
            .fact(task.percent, jsonLeadingNumber(percent));
    };
    auto idle = [&](const std::string& status, int code) {
        line.text(pathText() + task.idle + status + "\n").fact(task.runs, false).fact(task.percent, Json());
        // Only the idle case adds the status facts, since the unit's current state is the point of
        // that line.
        if (unit) unitStatusFactsOf(*unit, status, code);
    };
    if (typeCode_ == 7) {
        int code = -1;
        std::string status = statusShown(code);
        // A status text containing "RBLD" or "REBUILD" counts as rebuilding. One text can hold
        // both the rebuild and verify words, and then both tasks show as busy.
        if (status.find(task.compound) != std::string::npos || status.find(task.shortened) != std::string::npos) {
            auto texts = completionTexts();
            // completionTexts gives the rebuild percent first and the other progress second.
            busy(rebuild ? texts.first : texts.second);
        } else {
            idle(status, code);
        }
        return;
    }
    uint8_t status = 0;
    if (api_get_unit_status(id_, &status) != 0) throwLibraryError();
    // Example: for rebuild, a status code of 223 prints the percent from percentText; any other
    // code prints the current state.
    if (status == task.status) {
        busy(percentText(id_));
    } else {
        int code = -1;
        std::string text = statusShown(code);
        idle(text, code);
    }
}

void LogicalDisk::showInitializeStatus() {
    Shown line(facts());
    uint8_t status = 0;
    if (api_get_unit_status(id_, &status) != 0) throwLibraryError();
    // Status code 247 is the one this method treats as initializing.
    if (status == 247) {
        std::string percent = percentText(id_);
        line.text(pathText() + " is initializing with Percent Completion = " + percent + "\n")
            .fact("initializing", true)
            .fact("initialize_percent", jsonLeadingNumber(percent));
        return;
    }
    line.fact("initializing", false).fact("initialize_percent", Json());
    // The Alto family does not use the initialized flag here; it shows the current state instead.
    if (family().isAlto()) {
        int code = -1;
        std::string text = statusShown(code);
        line.text(pathText() + " is not initializing. Its current state is " + text + "\n");
        if (facts()) unitStatusFactsOf(*facts(), text, code);
        return;
    }
    uint32_t initialized = 0;
    if (api_get_unit_initialized(id_, &initialized) != 0) throwLibraryError();
    // A value other than 0 or 1 prints no line at all, and onOffFact then sets the initialized
    // fact to null.
    if (initialized == 0) line.text(pathText() + " is not initialized.\n");
    if (initialized == 1) line.text(pathText() + " is initialized.\n");
    line.fact("initialized", onOffFact(initialized));
}
