// The checks a new unit (or a migration's destination) must pass before the
// library is asked: its drive count, the drives themselves, the name, the
// stripe size and the options the old series cannot honour.
#include "errors/vx_exception.h"
#include "objects/controller/controller.h"
#include "objects/unit/disk_list.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_label.h"
#include "objects/unit/unit_kinds.h"

namespace {


// Stripe codes as bits: 16K (5), 64K (7), 256K (9), ...
constexpr unsigned stripeBit(int code) {
    return 1u << code;
}
constexpr unsigned kNewerStripes = stripeBit(5) | stripeBit(7) | stripeBit(9);
constexpr unsigned kOld64To1024 = stripeBit(7) | stripeBit(8) | stripeBit(9) | stripeBit(10) | stripeBit(11);

struct TypeRule {
    int typeCode;
    size_t minDrives;
    bool exact;               // exactly minDrives
    bool even;                // an even count
    bool countsKept;          // the drives a migration keeps count too
    unsigned oldStripes;      // stripes on the old series; 0: no stripe check
    unsigned newerStripes;    // stripes on the newer controllers
    bool oldRefusesIgnoreEcc; // the old series refuses "ignoreecc" too
};

const TypeRule kTypeRules[] = {
    {0, 2, false, false, true, kOld64To1024, kNewerStripes, true},
    {2, 2, true, false, true, 0, 0, true},
    {5, 3, false, false, true, stripeBit(7), kNewerStripes, true},
    {6, 4, false, true, true, kOld64To1024, kNewerStripes, true},
    {7, 5, false, false, true, 0, stripeBit(7) | stripeBit(9), false},
    {8, 6, false, false, true, 0, kNewerStripes, false},
    {11, 1, true, false, false, 0, 0, false},
    {13, 1, true, false, false, 0, 0, false},
    {15, 1, true, false, false, 0, 0, false},
};

const TypeRule* ruleOf(int typeCode) {
    for (const TypeRule& r : kTypeRules)
        if (r.typeCode == typeCode) return &r;
    return nullptr;
}

}  // namespace

int raid50GroupOf(size_t n, int group, bool given) {
    static const int kDivisors[] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    bool divisible = false;
    for (int d : kDivisors) divisible = divisible || n % static_cast<size_t>(d) == 0;
    if (n < 6 || !divisible) throwCode(CliError::BadDriveCount);
    static const std::pair<size_t, int> kGroupOfCount[] = {
        {8, 4},   {12, 4},  {10, 5},  {15, 5},  {14, 7},  {21, 7},  {28, 7},  {16, 8},  {18, 9},  {27, 9},
        {20, 10}, {22, 11}, {33, 11}, {24, 12}, {26, 13}, {30, 15}, {32, 16},
    };
    if (!given)
        for (const auto& [count, byCount] : kGroupOfCount)
            if (n == count) group = byCount;
    // A group outside 3 to 16 cannot be built; it can only come from a
    // migration source that has no groups, so it is refused rather than
    // sent to the controller.
    if (group < 3 || group > 16) throwCode(CliError::BadDriveCount);
    if (n % static_cast<size_t>(group) != 0 || n < 2 * static_cast<size_t>(group)) throwCode(CliError::BadDriveCount);
    return group;
}

bool LogicalDisk::validateCreate() {
    if (typeCode_ == 64) throwCode(CliError::BadUnitOperation);
    if (typeCode_ == 32) return true;
    const TypeRule* rule = ruleOf(typeCode_);
    if (rule == nullptr) throwCode(CliError::BadUnitOperation);
    Family model = family();
    if (typeCode_ == 7 && !model.atLeastTenorB()) throwCode(CliError::BadArchitectureOperation);

    size_t n = drives_.size() + (rule->countsKept ? keptDrives_.size() : 0);
    if (typeCode_ == 8) {
        group_ = raid50GroupOf(n, group_, groupGiven_);
    } else if (n < rule->minDrives || (rule->exact && n != rule->minDrives) || (rule->even && n % 2 != 0)) {
        throwCode(CliError::BadDriveCount);
    }

    // Every refusal of the old series' options, in one place: a mirror
    // checks them before its name, and never asks for its drives.
    auto checkOldOptions = [&] {
        if (model.isNewerSeries() || typeCode_ == 7 || typeCode_ == 8) return;
        if (autoVerify_ || noQueuing_ || (rule->oldRefusesIgnoreEcc && ignoreEcc_))
            throwCode(CliError::BadArchitectureOperation);
    };
    if (typeCode_ == 2) {
        checkOldOptions();
        checkUnitLabel(label_);
        return true;
    }
    checkDrivesUsable(*controller_, drives_, typeCode_ == 15);
    checkUnitLabel(label_);
    unsigned stripes = model.isAlto() ? rule->oldStripes : rule->newerStripes;
    bool known = stripeCode_ > 0 && stripeCode_ < 32;
    if (stripes != 0 && !(known && (stripes & stripeBit(stripeCode_)))) throwCode(CliError::BadStripeSize);
    checkOldOptions();
    return true;
}

bool LogicalDiskRaid6::validateCreate() {
    LogicalDisk::validateCreate();
    if (parityCount_ <= 1) throwCode(CliError::BadParity);
    return true;
}
