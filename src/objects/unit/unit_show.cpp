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
#include "help/help.h"

namespace {

// "on", "off" or "unknown" of a one-or-zero policy.
const char* onOffUnknown(uint32_t value) {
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
const CodeText kQuickResync[] = {{0, " Quick Resync setting = disable\n"},
                                 {1, " Quick Resync setting = rebuild\n"},
                                 {3, " Quick Resync setting = all\n"},
                                 {0, " Quick Resync setting = unknown\n"}};
const CodeText kDurasafe[] = {{0, "protection"}, {1, "balance"}, {2, "performance"}, {0, "unknown"}};

// What "rebuildstatus" and "verifystatus" look for.
struct TaskWords {
    uint8_t status;
    const char* compound;   // the word in a RAID-6 compound status
    const char* shortened;  // its short form there
    const char* busy;
    const char* idle;
};
const TaskWords kRebuild{223, "REBUILD", "RBLD", " is rebuilding with percent completion = ",
                         " is not rebuilding, its current state is "};
const TaskWords kVerify{251, "VERIFY", "VRFY", " is verifying with percent completion = ",
                        " is not verifying, its current state is "};

}  // namespace

void LogicalDisk::showCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        printTable(true);
        return;
    }
    if (word == "all") {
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
    do {
        showAttribute(word);
    } while (words >> word);
}

std::string LogicalDisk::showAllList() {
    Family model = family();
    bool spare = typeCode_ == 13;
    std::string list = "status rebuildstatus verifystatus initializestatus wrcache";
    if (featureLevelAbove36() && !spare) list += " rdcache";
    if (model.isNewerSeries()) {
        list += " volumes name serial";
        bool withoutRedundancy = typeCode_ == 0 || spare || typeCode_ == 11 || typeCode_ == 15;
        if (!withoutRedundancy) list += " ignoreecc";
        list += " autoverify";
    }
    if (model.atLeastTenorB() && !spare) {
        list += " durasafe qpolicy";
        static const int kResyncTypes[] = {1, 2, 5, 6, 7, 8, 32};
        bool resyncType = false;
        for (int t : kResyncTypes) resyncType = resyncType || typeCode_ == t;
        if (resyncType && featureLevelAbove35()) list += " quickresync";
    }
    if (typeCode_ == 7) list += " parity";
    return list;
}

template <typename F>
void LogicalDisk::showGuarded(const std::string& lead, F value) {
    std::ostream& out = console().out();
    out << pathText() << lead << std::flush;
    try {
        value(out);
    } catch (const VX_Exception& e) {
        std::cerr << e.text() << "\n\n";
    }
}

void LogicalDisk::showAttribute(const std::string& word) {
    std::ostream& out = console().out();
    const std::string path = pathText();
    Family model = family();
    using Show = void (*)(LogicalDisk&, std::ostream&, const std::string&, Family);
    static const std::pair<const char*, Show> kAttributes[] = {
        {"status", [](LogicalDisk& u, std::ostream& o, const std::string& p,
                      Family) { o << p << " status = " << u.statusText() << "\n"; }},
        {"rebuildstatus", [](LogicalDisk& u, std::ostream&, const std::string&, Family) { u.showTaskStatus(true); }},
        {"verifystatus", [](LogicalDisk& u, std::ostream&, const std::string&, Family) { u.showTaskStatus(false); }},
        {"initializestatus",
         [](LogicalDisk& u, std::ostream&, const std::string&, Family) { u.showInitializeStatus(); }},
        {"volumes",
         [](LogicalDisk& u, std::ostream&, const std::string&, Family m) {
             if (m.isAlto()) throwCode(CliError::BadUnitShowVolume);
             u.showGuarded(" volume(s) = ", [&](std::ostream& o) {
                 uint32_t count = 0;
                 if (api_get_unit_volume_count(u.id_, &count) != 0) throwLibraryError();
                 o << count << "\n";
             });
         }},
        {"name",
         [](LogicalDisk& u, std::ostream&, const std::string&, Family m) {
             if (m.isAlto()) throwCode(CliError::BadUnitShowName);
             u.showGuarded(" name = ", [&](std::ostream& o) {
                 char name[32] = {};
                 if (api_get_unit_name(u.id_, name) != 0) throwLibraryError();
                 o << Console::padText(name, 21) << "\n";
             });
         }},
        {"serial",
         [](LogicalDisk& u, std::ostream&, const std::string&, Family m) {
             if (m.isAlto()) throwCode(CliError::BadUnitShowName);
             u.showGuarded(" serial number = ", [&](std::ostream& o) {
                 char serial[32] = {};
                 if (api_get_unit_serial_number(u.id_, serial) != 0) throwLibraryError();
                 o << Console::padText(serial, 21) << "\n";
             });
         }},
        {"qpolicy",
         [](LogicalDisk& u, std::ostream&, const std::string&, Family m) {
             if (!m.atLeastTenorB()) throwCode(CliError::BadUnitShowQpolicy);
             u.showGuarded(" Command Queuing Policy = ", [&](std::ostream& o) {
                 uint32_t on = 0;
                 if (u.typeCode_ != 13 && api_get_unit_queuing(u.id_, &on) != 0) throwLibraryError();
                 o << Console::padText(u.typeCode_ == 13 ? "N/A" : onOffUnknown(on), 10) << "\n";
             });
         }},
        {"durasafe", [](LogicalDisk& u, std::ostream&, const std::string&, Family) { u.showDurasafe(); }},
        {"identify",
         [](LogicalDisk& u, std::ostream& o, const std::string& p, Family) {
             uint32_t on = 0;
             bool lit = api_get_unit_identify(u.id_, &on) == 0 && on == 1;
             o << p << " Identify status = " << (lit ? "on" : "off") << "\n";
         }},
        {"parity",
         [](LogicalDisk& u, std::ostream&, const std::string&, Family) {
             u.showGuarded(" Parity Number = ", [&](std::ostream& o) {
                 if (u.typeCode_ != 7)
                     o << "Not Supported\n";
                 else
                     o << Console::padInt(u.parityCount(), 10) << "\n";
             });
         }},
        {"ignoreecc",
         [](LogicalDisk& u, std::ostream& o, const std::string& p, Family m) {
             if (m.isAlto()) throwCode(CliError::Unsupported);
             uint32_t on = 0;
             if (api_get_ignore_ecc(u.id_, &on) != 0) throwLibraryError();
             o << p << " Ignore ECC policy = " << Console::padText(onOffUnknown(on), 10) << "\n";
         }},
        {"autoverify",
         [](LogicalDisk& u, std::ostream& o, const std::string& p, Family m) {
             if (m.isAlto()) throwCode(CliError::Unsupported);
             uint32_t on = 0;
             if (api_get_auto_verify(u.id_, &on) != 0) throwLibraryError();
             o << p << " Auto Verify Policy = " << Console::padText(onOffUnknown(on), 10) << "\n";
         }},
        {"rdcache",
         [](LogicalDisk& u, std::ostream& o, const std::string& p, Family) {
             if (!u.featureLevelAbove36()) throwCode(CliError::Unsupported);
             uint32_t policy = 0;
             if (api_get_read_cache_policy(u.id_, &policy) != 0) throwLibraryError();
             o << p << textOrLast(kReadCache, policy);
         }},
        {"writedpo",
         [](LogicalDisk& u, std::ostream& o, const std::string& p, Family) {
             if (!u.featureLevelAbove35()) throwCode(CliError::Unsupported);
             uint32_t policy = 0;
             if (api_get_write_dpo_policy(u.id_, &policy) != 0) throwLibraryError();
             o << p << textOrLast(kWriteDpo, policy);
         }},
    };
    static const char* const kCacheWords[] = {"cache", "wrcache"};
    static const char* const kResyncWords[] = {"quickresync", "qrs"};

    for (const auto& [attribute, show] : kAttributes)
        if (word == attribute) {
            show(*this, out, path, model);
            return;
        }
    for (const char* cacheWord : kCacheWords)
        if (word == cacheWord) {
            uint32_t on = 0;
            if (api_get_unit_write_cache(id_, &on) != 0) throwLibraryError();
            out << path << textOrLast(kWriteCache, on);
            return;
        }
    for (const char* resyncWord : kResyncWords)
        if (word == resyncWord) {
            uint32_t policy = 0;
            if (!featureLevelAbove35() || api_get_resync_policy(id_, &policy) != 0) throwCode(CliError::Unsupported);
            // A unit in the middle of a migration has no resync of its own.
            out << path
                << (policy == 0 && typeCode_ == 32 ? " Quick Resync setting = N/A\n"
                                                   : textOrLast(kQuickResync, policy));
            return;
        }
    out << "'" << word << "' is not a valid unit parameter of the show command.\n";
}

void LogicalDisk::showDurasafe() {
    showGuarded(" Durasafe Policy = ", [&](std::ostream& o) {
        if (!family().atLeastTenorB()) throwCode(CliError::BadUnitShowDurasafe);
        uint32_t policy = 0;
        if (api_get_durasafe_policy(id_, &policy) != 0) throwLibraryError();
        o << Console::padText(textOrLast(kDurasafe, policy), 12) << "\n";
    });
}

void LogicalDisk::showTaskStatus(bool rebuild) {
    const TaskWords& task = rebuild ? kRebuild : kVerify;
    std::ostream& out = console().out();
    if (typeCode_ == 7) {
        std::string status = statusText();
        out << pathText();
        if (status.find(task.compound) != std::string::npos || status.find(task.shortened) != std::string::npos) {
            auto texts = completionTexts();
            out << task.busy << (rebuild ? texts.first : texts.second) << "\n";
        } else {
            out << task.idle << status << "\n";
        }
        return;
    }
    uint8_t status = 0;
    if (api_get_unit_status(id_, &status) != 0) throwLibraryError();
    if (status == task.status)
        out << pathText() << task.busy << percentText(id_) << "\n";
    else
        out << pathText() << task.idle << statusText() << "\n";
}

void LogicalDisk::showInitializeStatus() {
    std::ostream& out = console().out();
    uint8_t status = 0;
    if (api_get_unit_status(id_, &status) != 0) throwLibraryError();
    if (status == 247) {
        out << pathText() << " is initializing with Percent Completion = " << percentText(id_) << "\n";
        return;
    }
    if (family().isAlto()) {
        out << pathText() << " is not initializing. Its current state is " << statusText() << "\n";
        return;
    }
    uint32_t initialized = 0;
    if (api_get_unit_initialized(id_, &initialized) != 0) throwLibraryError();
    if (initialized == 0) out << pathText() << " is not initialized.\n";
    if (initialized == 1) out << pathText() << " is initialized.\n";
}
