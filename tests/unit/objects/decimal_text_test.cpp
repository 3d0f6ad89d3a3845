// Decimal numbers as the administrator types them: leading zeros change
// nothing, and a number too long for any range stays beyond every range.
#include <gtest/gtest.h>

#include <optional>

#include "objects/decimal_text.h"

namespace {

TEST(DecimalText, WholeNumbers) {
    struct Case {
        const char* text;
        std::optional<uint32_t> number;
    } cases[] = {
        {"0", 0u},
        {"0000", 0u},
        {"0002", 2u},
        {"000000000000000000000000000065534", 65534u},
        {"4294967294", 4294967294u},
        {"4294967295", kBeyondAnyRange},
        {"18446744073709551617", kBeyondAnyRange},  // would wrap round to 1 in 64 bits
        {"", std::nullopt},
        {"12x", std::nullopt},
        {"+5", std::nullopt},
        {"-1", std::nullopt},
        {" 5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.number, decimalNumber(c.text)) << '"' << c.text << '"';
}

TEST(DecimalText, LeadingDigits) {
    EXPECT_EQ(3u, leadingDecimal("003drives"));
    EXPECT_EQ(0u, leadingDecimal("drives"));
    EXPECT_EQ(kBeyondAnyRange, leadingDecimal("99999999999999999999-1"));
    size_t pos = 2;
    EXPECT_EQ(17u, leadingDecimal("1-017:4", pos));
    EXPECT_EQ(5u, pos);
}

}  // namespace
