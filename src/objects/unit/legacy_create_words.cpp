// The words of the older createunit command: a letter and its value run
// together ("k64", "p0:1:2", "g4") or a flag word.
#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"

namespace {

using Effect = void (*)(LogicalDisk& unit, const std::string& rest);

// One word of createunit: matched whole or as a prefix, allowed only when `kinds` holds the unit's
// kind bit, and applied to the prototype by `effect`.
struct LegacyWord {
    const char* text;
    bool prefix;  // the word begins with `text`, the rest is its value
    unsigned kinds;
    Effect effect;
};

// Searched in order and the first allowed match wins; a prefix entry's text must be one letter,
// since parseLegacyCreateWords cuts the value off at position 1.
const LegacyWord kLegacyWords[] = {
    {"k", true, kStriped, [](LogicalDisk& u, const std::string& rest) { u.stripeCode_ = stripeCodeOfText(rest); }},
    {"p", true, kAllKinds, [](LogicalDisk& u, const std::string& rest) { parseDiskList(rest, u.drives_); }},
    {"noscan", false, kAllKinds, [](LogicalDisk& u, const std::string&) { u.scanAfterCreate_ = 0; }},
    {"g", true, kRaid50,
     [](LogicalDisk& u, const std::string& rest) {
         u.group_ = groupOfText(rest);
         u.groupGiven_ = true;
     }},
    {"nocache", false, kAllKinds & ~kSpare, [](LogicalDisk& u, const std::string&) { u.writeCache_ = false; }},
    {"autoverify", false, kAllKinds, [](LogicalDisk& u, const std::string&) { u.autoVerify_ = true; }},
    {"ignoreecc", false, kRedundant, [](LogicalDisk& u, const std::string&) { u.ignoreEcc_ = true; }},
};

}  // namespace

bool LogicalDisk::parseLegacyCreateWords(std::istringstream& words) {
    // Type code 64 is refused and 32 reads no words at all, both before any word is taken from the
    // stream.
    if (typeCode_ == 64) throwCode(CliError::BadUnitOperation);
    if (typeCode_ == 32) return true;
    // A type code that unitKindOf does not list gives 0, which no entry allows, so every word then
    // throws BadMaintArgument.
    unsigned kind = unitKindOf(typeCode_);
    std::string word;
    while (words >> word) {
        // Lowercased before matching, so "K64" and "NOSCAN" are taken.
        controller_->toLowerCase(word);
        const LegacyWord* match = nullptr;
        for (const LegacyWord& w : kLegacyWords) {
            if (!(w.kinds & kind)) continue;
            if (w.prefix ? word.rfind(w.text, 0) == 0 : word == w.text) {
                match = &w;
                break;
            }
        }
        if (match == nullptr) throwCode(CliError::BadMaintArgument);
        // Effects run in word order: a repeated "k" keeps the last value, while a repeated "p"
        // appends to drives_ and parseDiskList refuses a port named twice.
        match->effect(*this, match->prefix ? word.substr(1) : "");
    }
    return true;
}
