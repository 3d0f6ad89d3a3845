// "/cN/uM set": one or more settings in a row. Each word is matched against
// the keywords in table order; the value is the text after the first "=".
// A few settings take the next word as their mode ("quiet" or "q").
#include <vector>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_settings.h"
#include "console/console.h"
#include "help/help.h"

namespace {

// The words of the command and the position of the next one unread.
struct SetWords {
    std::vector<std::string> words;
    size_t next = 0;

    bool more() const { return next < words.size(); }
    // The next word as the mode of a setting: "q" or "quiet" for Quiet,
    // else `code`; Confirm when no word follows.
    SetMode takeMode(CliError code) {
        if (!more()) return SetMode::Confirm;
        const std::string& mode = words[next++];
        if (mode != "q" && mode != "quiet") throwCode(code);
        return SetMode::Quiet;
    }
};

using Handler = void (*)(LogicalDisk& unit, const std::string& value, SetWords& rest);

struct SetKeyword {
    const char* keyword;
    bool notOnOldSeries;  // the old series does not know the word
    Handler handler;
};

void setWriteCacheWord(LogicalDisk& unit, const std::string& value, SetWords& rest) {
    SetMode mode = rest.takeMode(CliError::BadUnitSetCache);
    if (value != "on" && value != "off") throwCode(CliError::BadUnitSetCache);
    try {
        unit.setWriteCache(value == "on", mode);
    } catch (const VX_Exception&) {
        console().out() << "Failed.\n";
        throw;
    }
}

void setQuickResyncWord(LogicalDisk& unit, const std::string& value, SetWords& rest) {
    SetMode mode = rest.takeMode(CliError::BadUnitSet);
    static const std::pair<const char*, int> kRequests[] = {{"all", 2}, {"rebuild", 3}, {"disable", 4}};
    for (const auto& [word, request] : kRequests)
        if (value == word) return setQuickResync(unit, request, mode);
    throwCode(CliError::BadUnitSet);
}

const SetKeyword kSetKeywords[] = {
    {"rdcache=", false,
     [](LogicalDisk& u, const std::string& v, SetWords&) {
         if (v != "basic" && v != "off" && v != "intelligent") throwCode(CliError::BadReadCache);
         u.setReadCache(v, false);
     }},
    {"cache=", false, setWriteCacheWord},
    {"wrcache=", false, setWriteCacheWord},
    {"writedpo=", false,
     [](LogicalDisk& u, const std::string& v, SetWords& rest) {
         if (rest.more()) throwCode(CliError::BadUnitSet);
         if (v != "ignore" && v != "force" && v != "honor") throwCode(CliError::BadUnitSet);
         setWriteDpoPolicy(u, v);
     }},
    {"autoverify=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setAutoVerifyPolicy(u, v); }},
    {"ignoreecc=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setIgnoreEccPolicy(u, v); }},
    {"name=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setUnitName(u, v); }},
    {"qpolicy=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setQueuingPolicy(u, v); }},
    {"durasafe=", true,
     [](LogicalDisk& u, const std::string& v, SetWords& rest) {
         setDurasafePolicy(u, v, rest.takeMode(CliError::BadUnitSetCache));
     }},
    {"identify=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setIdentify(u, v); }},
    {"quickresync=", false, setQuickResyncWord},
    {"qrs=", false, setQuickResyncWord},
};

}  // namespace

std::vector<std::string> LogicalDisk::setWords() {
    std::vector<std::string> words;
    for (const SetKeyword& k : kSetKeywords) {
        std::string word = k.keyword;
        if (word.back() == '=') word.pop_back();
        words.push_back(word);
    }
    return words;
}

void LogicalDisk::setCommand(std::istringstream& words) {
    SetWords set;
    for (std::string word; words >> word;) set.words.push_back(word);
    if (set.words.empty()) throwCode(CliError::BadUnitSet);
    while (set.more()) {
        const std::string& word = set.words[set.next++];
        const SetKeyword* match = nullptr;
        for (const SetKeyword& k : kSetKeywords) {
            if (k.notOnOldSeries && family().isAlto()) continue;
            if (word.find(k.keyword) != std::string::npos) {
                match = &k;
                break;
            }
        }
        if (match != nullptr) {
            match->handler(*this, valueOf(word), set);
        } else if (word.find("help") != std::string::npos || word.find('?') != std::string::npos) {
            console().help().helpUnitBlock("set");
            return;
        } else {
            throwCode(CliError::BadUnitSet);
        }
    }
}
