// The {code, text} rows of the objects' name tables and their one lookup.
#pragma once

#include <cstddef>
#include <cstdint>

struct CodeText {
    int64_t code;  // wide enough for the unsigned words and the -1 answers alike
    const char* text;
};

// The text of `code` in `table`; `otherwise` when no row has it.
template <size_t N>
constexpr const char* textOf(const CodeText (&table)[N], int64_t code, const char* otherwise) {
    for (const CodeText& row : table)
        if (row.code == code) return row.text;
    return otherwise;
}

// The text of `code` in `table`, whose last row is the text of every
// code the rows before it do not have.
template <size_t N>
constexpr const char* textOrLast(const CodeText (&table)[N], int64_t code) {
    for (size_t i = 0; i + 1 < N; ++i)
        if (table[i].code == code) return table[i].text;
    return table[N - 1].text;
}
