// A migration's destination: it starts from the source unit's drives and
// settings, reads the migrate words, and is checked like a new unit of its
// type over the kept and the added drives.
#include <algorithm>

#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"

namespace {

using Effect = void (*)(LogicalDisk& unit, const std::string& word);

// One migrate word: with wholeWord the word must equal the keyword, otherwise any word containing
// the keyword matches; kinds is the mask of destination types that accept it, and effect writes
// the word's value into the destination.
struct MigrateWord {
    const char* keyword;
    bool wholeWord;
    unsigned kinds;
    Effect effect;
};

constexpr unsigned kGrowing = kRaid0 | kRaid5 | kRaid6 | kRaid10 | kRaid50;

// Searched in order, and the first entry that matches for the destination's kind wins.
const MigrateWord kMigrateWords[] = {
    // The source's own drives are in the working list already, so naming
    // one of them again is a duplicate.
    {"disk=", false, kGrowing | kRaid1,
     [](LogicalDisk& u, const std::string& w) { parseDiskList(valueOf(w), u.workDrives_); }},
    {"stripe=", false, kGrowing, [](LogicalDisk& u, const std::string& w) { u.stripeCode_ = stripeCodeOfText(valueOf(w)); }},
    {"group=", false, kRaid50,
     [](LogicalDisk& u, const std::string& w) {
         u.group_ = groupOfText(valueOf(w));
         u.groupGiven_ = true;
     }},
    {"noscan", true, kGrowing | kRaid1 | kSingle, [](LogicalDisk& u, const std::string&) { u.scanAfterCreate_ = 0; }},
    {"nocache", true, kGrowing | kRaid1 | kSingle, [](LogicalDisk& u, const std::string&) { u.writeCache_ = false; }},
    {"autoverify", true, kGrowing | kRaid1 | kSingle, [](LogicalDisk& u, const std::string&) { u.autoVerify_ = true; }},
};

}  // namespace

bool LogicalDisk::parseMigrateWords(LogicalDisk& source, std::istringstream& words) {
    if (typeCode_ == 64) throwCode(CliError::BadUnitOperation);
    // A migrator destination reads no words and is accepted as it is; JBOD and spare destinations
    // are refused.
    if (typeCode_ == 32) return true;
    unsigned kind = unitKindOf(typeCode_);
    if (kind & (kJbod | kSpare)) throwCode(CliError::BadMigrationPath);

    drives_ = source.getDrives(false);
    workDrives_ = drives_;
    keptDrives_ = drives_;
    // An unstriped source reports 0, which keeps the destination's own default stripe.
    if (int stripe = source.stripeCode(false); stripe != 0) stripeCode_ = stripe;
    group_ = source.groupSize(false);
    writeCache_ = source.getWriteCache(false);
    autoVerify_ = source.getAutoVerify(false);
    scanAfterCreate_ = 1;

    std::string word;
    while (words >> word) {
        controller_->toLowerCase(word);
        const MigrateWord* match = nullptr;
        for (const MigrateWord& m : kMigrateWords) {
            if (!(m.kinds & kind)) continue;
            if (m.wholeWord ? word == m.keyword : word.find(m.keyword) != std::string::npos) {
                match = &m;
                break;
            }
        }
        // A word not in the table, or one the destination's type does not accept, fails with
        // BadUnitCommandValue.
        if (match == nullptr) throwCode(CliError::BadUnitCommandValue);
        match->effect(*this, word);
    }

    // What the migration adds: the working list without the kept drives.
    drives_.clear();
    // drives_ ends holding only the added ports: a source on ports 0, 1 and 2 with ports 3 and 4
    // named gives 3 and 4.
    for (int port : workDrives_)
        if (std::find(keptDrives_.begin(), keptDrives_.end(), port) == keptDrives_.end()) drives_.push_back(port);
    return true;
}

bool LogicalDisk::validateMigrate(LogicalDisk& source) {
    if (typeCode_ == 64) throwCode(CliError::BadUnitOperation);
    if (typeCode_ == 32) return true;
    unsigned kind = unitKindOf(typeCode_);
    int from = source.typeCode();
    bool allowed = false;
    // Growing types migrate from any source except types 15 and 13, RAID-1 only from type 11 and
    // single only from type 2; any other destination is refused.
    if (kind & kGrowing)
        allowed = from != 15 && from != 13;
    else if (kind & kRaid1)
        allowed = from == 11;
    else if (kind & kSingle)
        allowed = from == 2;
    if (!allowed) throwCode(CliError::BadMigrationPath);
    // A single destination only checks drives_ for usability; every other type runs the full
    // creation checks.
    if (kind & kSingle)
        checkDrivesUsable(*controller_, drives_, false);
    else
        validateCreate();
    return true;
}
