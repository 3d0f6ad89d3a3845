// The words of "add": one table of keywords, what each sets and which unit
// types take it. A word is matched against the keywords in table order; the
// first keyword the type takes decides.
#include <algorithm>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_values.h"
#include "console/console.h"

namespace {

constexpr unsigned kNoSpare = kAllKinds & ~kSpare;
constexpr unsigned kReadCache = kStriped | kRaid1 | kSingle;
constexpr unsigned kVolumes = kStriped | kRaid1;
constexpr unsigned kResync = kRedundant;
constexpr unsigned kNoResync = kRaid0 | kSingle | kSpare | kJbod;

// `word` is lower-cased; `typed` is the word as given (the name keeps its
// case).
using Effect = void (*)(LogicalDisk& unit, const std::string& word, const std::string& typed);

struct AddKeyword {
    const char* keyword;
    bool wholeWord;  // the word must be the keyword, not only hold it
    unsigned kinds;
    unsigned families;  // the controller families that take the word
    Effect effect;
    // The words the value takes, when they are a fixed set.
    const ValueWords* values = nullptr;
};

void requestResync(LogicalDisk& unit, const std::string& word, const std::string&) {
    unit.resyncRequest_ = resyncRequestOf(*unit.controller(), valueOf(word));
}

// The types without redundancy take the word so that one script serves
// every type, and say that it does nothing.
void ignoreResync(LogicalDisk&, const std::string&, const std::string&) {
    console().out() << "Quick Resync is not supported for this " << "array type.\n";
}

const AddKeyword kAddKeywords[] = {
    {"stripe=", false, kStriped, kAllFamilies,
     [](LogicalDisk& u, const std::string& w, const std::string&) { u.stripeCode_ = stripeCodeOfText(valueOf(w)); },
     &unit_values::kStripes},
    {"disk=", false, kAllKinds, kAllFamilies,
     [](LogicalDisk& u, const std::string& w, const std::string&) { parseDiskList(valueOf(w), u.drives_); }},
    {"group=", false, kRaid50, kAllFamilies,
     [](LogicalDisk& u, const std::string& w, const std::string&) {
         u.group_ = groupOfText(valueOf(w));
         u.groupGiven_ = true;
     }},
    {"noscan", true, kAllKinds, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.scanAfterCreate_ = 0; }},
    {"nocache", true, kNoSpare, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.writeCache_ = false; }},
    {"nowrcache", true, kNoSpare, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.writeCache_ = false; }},
    {"nordcache", true, kReadCache, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.readCacheRequest_ = 1; }},
    {"rdcachebasic", true, kReadCache, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.readCacheRequest_ = 0; }},
    {"autoverify", true, kAllKinds, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.autoVerify_ = true; }},
    {"noautoverify", true, kAllKinds, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.autoVerify_ = false; }},
    {"noqpolicy", true, kNoSpare, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.noQueuing_ = true; }},
    {"ignoreecc", true, kStriped | kRaid1, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string&) { u.ignoreEcc_ = true; }},
    {"name=", false, kAllKinds, kAllFamilies,
     [](LogicalDisk& u, const std::string&, const std::string& typed) { u.label_ = valueOf(typed); }},
    {"durasafe=", false, kReadCache, kAllFamilies,
     [](LogicalDisk& u, const std::string& w, const std::string&) { u.durasafeRequest_ = valueOf(w); },
     &unit_values::kDurasafe},
    {"v0=", false, kVolumes, kNewer,
     [](LogicalDisk& u, const std::string& w, const std::string&) { readFirstVolume(valueOf(w), u.volumeSizes_); }},
    {"vol=", false, kVolumes, kNewer,
     [](LogicalDisk& u, const std::string& w, const std::string&) { readVolumes(valueOf(w), u.volumeSizes_); }},
    {"quickresync=", false, kResync, kTenorB, requestResync, &unit_values::kQuickResync},
    {"qrs=", false, kResync, kTenorB, requestResync, &unit_values::kQuickResync},
    {"quickresync=", false, kNoResync, kAllFamilies, ignoreResync},
    {"qrs=", false, kNoResync, kAllFamilies, ignoreResync},
};

}  // namespace

std::vector<std::string> LogicalDisk::addWords() {
    std::vector<std::string> words;
    for (const AddKeyword& k : kAddKeywords)
        if (std::find(words.begin(), words.end(), k.keyword) == words.end()) words.push_back(k.keyword);
    return words;
}

std::vector<std::string> LogicalDisk::addValues(const std::string& keyword) {
    for (const AddKeyword& k : kAddKeywords)
        if (k.values && keyword + "=" == k.keyword) return k.values->words();
    return {};
}

bool LogicalDisk::parseAddWords(std::istringstream& words) {
    if (typeCode_ == 64) throwCode(CliError::BadUnitOperation);
    // A migrating unit is never built from words.
    if (typeCode_ == 32) return true;
    unsigned kind = unitKindOf(typeCode_);
    std::string typed;
    while (words >> typed) {
        std::string word = typed;
        controller_->toLowerCase(word);
        const AddKeyword* match = nullptr;
        for (const AddKeyword& k : kAddKeywords) {
            if (!(k.kinds & kind) || !family().in(k.families)) continue;
            if (k.wholeWord ? word == k.keyword : word.find(k.keyword) != std::string::npos) {
                match = &k;
                break;
            }
        }
        if (match == nullptr) throwCode(CliError::BadAddArgument);
        match->effect(*this, word, typed);
    }
    return true;
}
