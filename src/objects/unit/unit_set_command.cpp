// "/cN/uM set": one or more settings in a row. Each word is matched against
// the keywords in table order; the value is the text after the first "=".
// A few settings take the next word as their mode ("quiet" or "q").
#include <vector>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_settings.h"
#include "objects/unit/unit_values.h"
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
    // The words the value takes, when they are a fixed set.
    const ValueWords* values = nullptr;
};

void setWriteCacheWord(LogicalDisk& unit, const std::string& value, SetWords& rest) {
    SetMode mode = rest.takeMode(CliError::BadUnitSetCache);
    if (!value_words::kOnOff.has(value)) throwCode(CliError::BadUnitSetCache);
    try {
        unit.setWriteCache(value == "on", mode);
    } catch (const VX_Exception&) {
        console().out() << "Failed.\n";
        throw;
    }
}

void setQuickResyncWord(LogicalDisk& unit, const std::string& value, SetWords& rest) {
    SetMode mode = rest.takeMode(CliError::BadUnitSet);
    setQuickResync(unit, static_cast<int>(unit_values::kQuickResync.choose(value, CliError::BadUnitSet)), mode);
}

// The keyword of a row as completion and the manual name it: without "=".
std::string keywordOf(const char* keyword) {
    std::string word = keyword;
    if (word.back() == '=') word.pop_back();
    return word;
}

const SetKeyword kSetKeywords[] = {
    {"rdcache=", false,
     [](LogicalDisk& u, const std::string& v, SetWords&) {
         if (!unit_values::kReadCaches.has(v)) throwCode(CliError::BadReadCache);
         u.setReadCache(v, false);
     },
     &unit_values::kReadCaches},
    {"cache=", false, setWriteCacheWord, &value_words::kOnOff},
    {"wrcache=", false, setWriteCacheWord, &value_words::kOnOff},
    {"writedpo=", false,
     [](LogicalDisk& u, const std::string& v, SetWords& rest) {
         if (rest.more()) throwCode(CliError::BadUnitSet);
         if (!unit_values::kWriteDpo.has(v)) throwCode(CliError::BadUnitSet);
         setWriteDpoPolicy(u, v);
     },
     &unit_values::kWriteDpo},
    {"autoverify=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setAutoVerifyPolicy(u, v); },
     &value_words::kOnOff},
    {"ignoreecc=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setIgnoreEccPolicy(u, v); },
     &value_words::kOnOff},
    {"name=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setUnitName(u, v); }},
    {"qpolicy=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setQueuingPolicy(u, v); },
     &value_words::kOnOff},
    {"durasafe=", true,
     [](LogicalDisk& u, const std::string& v, SetWords& rest) {
         setDurasafePolicy(u, v, rest.takeMode(CliError::BadUnitSetCache));
     },
     &unit_values::kDurasafe},
    {"identify=", true, [](LogicalDisk& u, const std::string& v, SetWords&) { setIdentify(u, v); },
     &value_words::kOnOff},
    {"quickresync=", false, setQuickResyncWord, &unit_values::kQuickResync},
    {"qrs=", false, setQuickResyncWord, &unit_values::kQuickResync},
};

}  // namespace

std::vector<std::string> LogicalDisk::setWords() {
    std::vector<std::string> words;
    for (const SetKeyword& k : kSetKeywords) words.push_back(keywordOf(k.keyword));
    return words;
}

std::vector<std::string> LogicalDisk::setValues(const std::string& keyword) {
    for (const SetKeyword& k : kSetKeywords)
        if (keywordOf(k.keyword) == keyword) return k.values ? k.values->words() : std::vector<std::string>();
    return {};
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
