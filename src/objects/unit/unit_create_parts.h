// What unit creation, migration and the set command share: the unit types
// as bits for the tables of which type accepts which word, and the readers
// of the values those words carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Controller;

// One bit per unit type that can be created.
enum UnitKind : unsigned {
    kRaid0 = 1u << 0,
    kRaid1 = 1u << 1,
    kRaid5 = 1u << 2,
    kRaid6 = 1u << 3,
    kRaid10 = 1u << 4,
    kRaid50 = 1u << 5,
    kSingle = 1u << 6,
    kSpare = 1u << 7,
    kJbod = 1u << 8,
};
constexpr unsigned kStriped = kRaid0 | kRaid5 | kRaid6 | kRaid10 | kRaid50;
constexpr unsigned kRedundant = kRaid1 | kRaid5 | kRaid6 | kRaid10 | kRaid50;
constexpr unsigned kAllKinds = kStriped | kRaid1 | kSingle | kSpare | kJbod;

// The bit of a unit type code; 0 for the types nothing creates.
unsigned unitKindOf(int typeCode);

// The text after the first "=" of a key=value word ("" without one).
std::string valueOf(const std::string& word);

// The stripe code of a size in KB: the leading digits of `text` ("64",
// "64k"). Throws BadStripeSize for a size the controllers do not stripe with.
int stripeCodeOfText(const std::string& text);
// A RAID-50 group: "3" to "16", else BadRaid50Group.
int groupOfText(const std::string& text);
// The drives per RAID-5 group of a RAID-50 of `n` drives: `group` when it
// was given, else the size that count calls for, else `group` again.
// Throws BadDriveCount when the drives do not split into two groups or more.
int raid50GroupOf(size_t n, int group, bool given);

// Volume sizes in KB, at most 64; the list ends at the first 0.
// "v0=": the first size. Throws Syntax for other than digits, BadLunSize for a
// size outside 1 to 32768 GB.
void readFirstVolume(const std::string& value, std::vector<uint64_t>& sizes);
// "vol=a:b:c:d": sizes 0 to 3. Throws 11 when empty, 2 for a malformed
// list, 164 for a fifth size and 145 for a size out of range.
void readVolumes(const std::string& value, std::vector<uint64_t>& sizes);

// The Quick Resync request of "all", "rebuild" or "disable" (2, 3, 4).
// Throws 149 when the controller's firmware cannot resync quickly and 11
// for another value.
int resyncRequestOf(const Controller& controller, const std::string& value);

// Whether the controller's firmware feature level is above 35 (36); a
// failed query counts as no.
bool firmwareAbove35(const Controller& controller);
bool firmwareAbove36(const Controller& controller);
