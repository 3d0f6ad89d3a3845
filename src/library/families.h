// The controller families as sets of bits: the families a library operation
// is offered for, and the generations the objects ask about (objects'
// Family class).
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
