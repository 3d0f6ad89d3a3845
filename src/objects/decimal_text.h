// Decimal numbers typed by the administrator. A number is the number it
// writes, whatever its leading zeros ("0005" is 5); a number too long for
// any range reads as kBeyondAnyRange, so that it fails the caller's range
// check instead of wrapping round into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr uint32_t kBeyondAnyRange = UINT32_MAX;

// The number the digits at `pos` write (none: 0); `pos` moves past them.
inline uint32_t leadingDecimal(std::string_view text, size_t& pos) {
    uint64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        if (value > kBeyondAnyRange) value = kBeyondAnyRange;
    }
    return static_cast<uint32_t>(value);
}

// The number the digits at the front of `text` write (none: 0).
inline uint32_t leadingDecimal(std::string_view text) {
    size_t pos = 0;
    return leadingDecimal(text, pos);
}

// The number `text` writes when it is decimal digits and nothing else;
// nothing for an empty text or one with any other character.
inline std::optional<uint32_t> decimalNumber(std::string_view text) {
    size_t pos = 0;
    uint32_t value = leadingDecimal(text, pos);
    if (text.empty() || pos != text.size()) return std::nullopt;
    return value;
}
