// A controller's family and the questions the objects ask of it, answered
// from the library's family sets so that no family number appears in a
// command's code.
#pragma once

#include "library/families.h"

class Family {
public:
    constexpr Family() = default;
    constexpr explicit Family(int code) : code_(code) {}

    // The number the library reports (3, 4, 6, 7 or 8).
    constexpr int code() const { return code_; }
    // Whether the family is one of `families` (a FamilySet mask).
    constexpr bool in(unsigned families) const { return code_ >= 0 && code_ < 32 && (families & (1u << code_)) != 0; }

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
