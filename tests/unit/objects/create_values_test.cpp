// The values the words of unit creation carry: RAID-50 groups, stripe sizes
// and volume sizes.
#include <gtest/gtest.h>

#include "errors/vx_exception.h"
#include "objects/unit/unit_create_parts.h"

namespace {

// The expected error text is taken from the exception that throwCode raises, so the tests do not
// depend on the wording.
std::string errorText(CliError code) {
    try {
        throwCode(code);
    } catch (const VX_Exception& e) {
        return e.text();
    }
}

// The group as text, or the error text.
template <typename F>
std::string outcome(F f) {
    // Numbers and errors both become text, so one EXPECT_EQ can compare either outcome.
    try {
        return std::to_string(f());
    } catch (const VX_Exception& e) {
        return e.text();
    }
}

// By default a group of 3 is passed but not marked as given, so the drive count decides.
std::string group(size_t drives, int group = 3, bool given = false) {
    return outcome([&] { return raid50GroupOf(drives, group, given); });
}

TEST(Raid50Groups, TheDriveCountChoosesTheGroupWhenNoneIsGiven) {
    // Each expected group lies in 3..16 and divides its count into at least two groups. For
    // example, 28 drives gives 7, which makes four groups.
    const std::pair<size_t, int> cases[] = {
        {6, 3},   {8, 4},   {9, 3},   {10, 5},  {12, 4},  {14, 7},  {15, 5},  {16, 8},  {18, 9},  {20, 10},
        {21, 7},  {22, 11}, {24, 12}, {26, 13}, {27, 9},  {28, 7},  {30, 15}, {32, 16},
    };
    for (const auto& [drives, expected] : cases) EXPECT_EQ(group(drives), std::to_string(expected)) << drives;
}

TEST(Raid50Groups, CountsThatDoNotSplitAreRefused) {
    // Fewer than six, a count no group size divides, and counts whose
    // default group of three does not divide them.
    for (size_t drives : {0u, 3u, 5u, 7u, 11u, 19u, 23u, 25u, 29u, 31u})
        EXPECT_EQ(group(drives), errorText(CliError::BadDriveCount)) << drives;
}

// With 12 drives, 5 does not divide the count and 12 would make a single group, so both are
// refused.
TEST(Raid50Groups, AGivenGroupMustSplitIntoTwoOrMore) {
    EXPECT_EQ(group(12, 3, true), "3");
    EXPECT_EQ(group(12, 6, true), "6");
    EXPECT_EQ(group(12, 5, true), errorText(CliError::BadDriveCount));
    EXPECT_EQ(group(12, 12, true), errorText(CliError::BadDriveCount));
    EXPECT_EQ(group(32, 16, true), "16");
    // A migration from a unit without groups brings none.
    EXPECT_EQ(group(6, 0, true), errorText(CliError::BadDriveCount));
    EXPECT_EQ(group(6, 0, false), errorText(CliError::BadDriveCount));
}

TEST(CreateValues, StripeSizesInKb) {
    // A trailing k is accepted, as in 64k.
    EXPECT_EQ(outcome([] { return stripeCodeOfText("16"); }), "5");
    EXPECT_EQ(outcome([] { return stripeCodeOfText("64k"); }), "7");
    EXPECT_EQ(outcome([] { return stripeCodeOfText("1024"); }), "11");
    // Sizes outside the accepted set, such as 48 and 2048, are refused. So is a number too long to
    // hold; it does not wrap to a valid one.
    for (const char* text : {"", "abc", "48", "2048", "99999999999999999999"})
        EXPECT_EQ(outcome([&] { return stripeCodeOfText(text); }), errorText(CliError::BadStripeSize)) << text;
}

TEST(CreateValues, GroupsAreThreeToSixteen) {
    EXPECT_EQ(outcome([] { return groupOfText("3"); }), "3");
    EXPECT_EQ(outcome([] { return groupOfText("16"); }), "16");
    // Unlike decimalNumber, this reader refuses the leading zero in 03.
    for (const char* text : {"", "2", "17", "03", "4x"})
        EXPECT_EQ(outcome([&] { return groupOfText(text); }), errorText(CliError::BadRaid50Group)) << text;
}

// The volume sizes in GB, or the error text.
std::string volumes(const std::string& value, bool first = false) {
    std::vector<uint64_t> sizes;
    try {
        // The first flag switches to the reader of a single first volume, which has its own
        // limits.
        first ? readFirstVolume(value, sizes) : readVolumes(value, sizes);
    } catch (const VX_Exception& e) {
        return e.text();
    }
    std::string text;
    // The listing stops at the first zero entry. Each stored size is divided by 1048576 to give
    // back the GB that were typed.
    for (size_t i = 0; i < sizes.size() && sizes[i] != 0; ++i)
        text += (text.empty() ? "" : " ") + std::to_string(sizes[i] / 1048576);
    return text;
}

TEST(CreateValues, VolumeSizes) {
    EXPECT_EQ(volumes("10", true), "10");
    EXPECT_EQ(volumes("32768", true), "32768");
    // A first volume must lie in 1..32768: 0 and 32769 are refused as bad sizes, while 1x is a
    // syntax error.
    EXPECT_EQ(volumes("0", true), errorText(CliError::BadLunSize));
    EXPECT_EQ(volumes("32769", true), errorText(CliError::BadLunSize));
    EXPECT_EQ(volumes("1x", true), errorText(CliError::Syntax));
    EXPECT_EQ(volumes("10:20:30:40"), "10 20 30 40");
    EXPECT_EQ(volumes("7"), "7");
    // An empty list is a bad command. An empty item at either end is a syntax error, while an
    // empty item between two colons is a bad size.
    EXPECT_EQ(volumes(""), errorText(CliError::BadCommand));
    EXPECT_EQ(volumes(":10"), errorText(CliError::Syntax));
    EXPECT_EQ(volumes("10:"), errorText(CliError::Syntax));
    EXPECT_EQ(volumes("10:a"), errorText(CliError::Syntax));
    EXPECT_EQ(volumes("10::20"), errorText(CliError::BadLunSize));
    // At most four volumes are accepted.
    EXPECT_EQ(volumes("10:20:30:40:50"), errorText(CliError::TooManyVolumes));
    EXPECT_EQ(volumes("99999999999999999999"), errorText(CliError::BadLunSize));
}

}  // namespace
