// The controller families: as sets of bits, the families a library
// operation is offered for; as a Family, the questions the library and the
// objects ask of one controller's family, answered from those sets so that
// no family number appears in an operation's or a command's code.
#pragma once

// Bit n stands for family n: 3 the old series (Alto), 4 the first model of
// the newer series (Tenor A), 6 and 7 its second class (Tenor B, and Tenor C
// on the wider host bus), 8 the newest generation (Soprano). 9 is accepted
// like 6..8 but never found.
enum FamilySet : unsigned {
    kFamily3 = 1u << 3,
    kFamily4 = 1u << 4,
    kFamily6 = 1u << 6,
    kFamily7 = 1u << 7,
    kFamily8 = 1u << 8,
    kFamily9 = 1u << 9,
    kNewer = kFamily4 | kFamily6 | kFamily7 | kFamily8 | kFamily9,
    kAllFamilies = kFamily3 | kNewer,
    kTenorB = kFamily6 | kFamily7 | kFamily8 | kFamily9,  // 6 and later
    kTenorC = kFamily7 | kFamily8 | kFamily9,             // 7 and later
    kNewest = kFamily8,
};

class Family {
public:
    constexpr Family() = default;
    constexpr explicit Family(int code) : code_(code) {}

    // The number the library reports (3, 4, 6, 7 or 8).
    constexpr int code() const { return code_; }
    // Whether the family is one of `families` (a FamilySet mask).
    constexpr bool in(unsigned families) const { return code_ >= 0 && code_ < 32 && (families & (1u << code_)) != 0; }

    // A family the library knows: false for a controller whose architecture
    // it does not recognise.
    constexpr bool known() const { return in(kAllFamilies); }
    // The old series (Alto, Basso): oldest-series packets, no schedules,
    // no newer policies.
    constexpr bool isAlto() const { return in(kFamily3); }
    // The newer architecture, any model (Tenor A to D).
    constexpr bool isNewerSeries() const { return in(kNewer); }
    // The first newer model only (Tenor A).
    constexpr bool isTenorA() const { return in(kFamily4); }
    // Tenor B and the models after it.
    constexpr bool atLeastTenorB() const { return in(kTenorB); }
    // Tenor C and the models after it.
    constexpr bool atLeastTenorC() const { return in(kTenorC); }
    // Tenor C only (a Tenor B on the wider host bus).
    constexpr bool isTenorC() const { return in(kFamily7); }
    // The newest generation (Soprano, Tenor D): phys, enclosures, limits.
    constexpr bool isSoprano() const { return in(kNewest); }

private:
    int code_ = 0;
};
