// The rule by which both tools show text from outside: what is escaped,
// what passes, and how a bounded text is cut.
#include <gtest/gtest.h>

#include <string>

#include "text/printable_text.h"

namespace {

// One input text with its expected output in each line-end mode.
struct Shown {
    const char* what;
    std::string text;
    std::string oneLine;   // LineEnds::Escaped
    std::string manyLines; // LineEnds::Kept
};

// Valid UTF-8 passes through. Control bytes, DEL, C1 characters and invalid bytes become uppercase
// \xHH per byte, and a backslash is doubled so an escape in the output cannot be mistaken for
// input.
TEST(PrintableText, EscapesWhatCanDriveATerminal) {
    const Shown cases[] = {
        {"ordinary text passes", "FE9X 4.10.00.027", "FE9X 4.10.00.027", "FE9X 4.10.00.027"},
        {"UTF-8 beyond ASCII passes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe"},
        {"a backslash doubles", "a\\b", "a\\\\b", "a\\\\b"},
        {"CSI and BEL", "\x1b[31mred\a", "\\x1B[31mred\\x07", "\\x1B[31mred\\x07"},
        {"OSC title", "\x1b]0;x\a", "\\x1B]0;x\\x07", "\\x1B]0;x\\x07"},
        {"CR is escaped even between lines", "a\r\nb", "a\\x0D\\x0Ab", "a\\x0D\nb"},
        {"LF and TAB stay only in a text of lines", "a\tb\nc", "a\\x09b\\x0Ac", "a\tb\nc"},
        {"DEL", "\x7f", "\\x7F", "\\x7F"},
        {"a C1 character shows both its bytes", "\xc2\x9b" "2J", "\\xC2\\x9B2J", "\\xC2\\x9B2J"},
        {"a lone C1 byte is no UTF-8", "\x9b", "\\x9B", "\\x9B"},
        {"invalid bytes one by one", "\xff\xfe", "\\xFF\\xFE", "\\xFF\\xFE"},
        {"a sequence cut short", "a\xe2\x82", "a\\xE2\\x82", "a\\xE2\\x82"},
        {"an overlong form", "\xc0\xaf", "\\xC0\\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
        {"a zero byte inside", std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
    };
    for (const Shown& c : cases) {
        EXPECT_EQ(c.oneLine, printableText(c.text)) << c.what;
        // Kept mode differs only in letting LF and TAB through. CR is escaped in both modes.
        EXPECT_EQ(c.manyLines, printableText(c.text, LineEnds::Kept)) << c.what;
    }
}

// The room counts output bytes, and an escape or a character is dropped rather than cut. For
// example, "ab" + \x1B needs 6 bytes, "c" needs 7, and é brings the total to 9.
TEST(PrintableText, ABoundedTextLeavesOutWhatDoesNotFitWhole) {
    const std::string text = "ab\x1b" "c\xc3\xa9";
    const std::pair<size_t, std::string> cuts[] = {
        {0, ""}, {2, "ab"}, {5, "ab"}, {6, "ab\\x1B"}, {7, "ab\\x1Bc"}, {8, "ab\\x1Bc"}, {9, "ab\\x1Bc\xc3\xa9"},
    };
    for (const auto& [room, shown] : cuts) EXPECT_EQ(shown, printableText(text, room)) << room;
    // The doubled backslash needs two bytes, which do not fit after "a" in a room of 2.
    EXPECT_EQ("a", printableText("a\\", 2));
}

// Returns the byte length of the printable character at the offset: 1, 2 or 4 here. It returns 0
// for a control byte, an encoded C1 character or an invalid byte.
TEST(PrintableText, PrintableCharacters) {
    EXPECT_EQ(1u, printableCharacterAt("a", 0));
    EXPECT_EQ(2u, printableCharacterAt("\xc3\xa9", 0));
    EXPECT_EQ(4u, printableCharacterAt("\xf0\x9f\x92\xbe", 0));
    EXPECT_EQ(0u, printableCharacterAt("\x1b", 0));
    EXPECT_EQ(0u, printableCharacterAt("\xc2\x9b", 0));
    EXPECT_EQ(0u, printableCharacterAt("\xff", 0));
}

}  // namespace
