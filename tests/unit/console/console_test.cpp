// The console conventions: padding, size texts, names, word folding, confirmation and paging.
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace {

// A text wider than the field is cut to one less than the width and ends in a blank: 16 letters at
// width 13 give 12 and a blank. A text that fits exactly gets no blank, and null gives all blanks.
TEST(PadText, CutsLongTextsAndFillsShortOnes) {
    EXPECT_EQ("ABCDEFGHIJKL ", Console::padText("ABCDEFGHIJKLMNOP", 13));
    EXPECT_EQ("ABC   ", Console::padText("ABC", 6));
    EXPECT_EQ("ABCDEF", Console::padText("ABCDEF", 6));
    EXPECT_EQ("       ", Console::padText(static_cast<const char*>(nullptr), 7));
}

// Numbers are left-aligned with blanks after them. One wider than the field, like 1234567 at width
// 5, is printed whole.
TEST(PadNumbers, FillButNeverCut) {
    EXPECT_EQ("1234567", Console::padInt(1234567, 5));
    EXPECT_EQ("-12  ", Console::padInt(-12, 5));
    EXPECT_EQ("4294967295", Console::padUnsigned(UINT32_MAX, 4));
    EXPECT_EQ("7    ", Console::padUnsigned(7, 5));
    EXPECT_EQ("18446744073709551615", Console::padUnsigned64(UINT64_MAX, 8));
}

// Sizes are in 512-byte sectors, so 2048 make 1 MB and 2097152 make 1 GB. 2097151 stays in MB and
// shows 1024.00. The fraction is counted in thousandths before it is cut to two places: 115
// thousandths show .11, 119 show .12, and 999 carry into the whole part. UINT64_MAX sectors are
// exactly 2^33 TB.
TEST(FormatSize, UnitsAndRounding) {
    struct Case {
        uint64_t sectors;
        const char* text;
    } cases[] = {
        {0, "0.00 MB"},
        {2097151, "1024.00 MB"},       // one sector short of 1 GiB
        {2097152, "1.00 GB"},
        {3221225472ull, "1.50 TB"},    // 1.5 TiB
        {2147483648ull, "1.00 TB"},
        {2048 + 236, "1.11 MB"},       // 115 thousandths: .11
        {2048 + 244, "1.12 MB"},       // 119 thousandths: rounds up to .12
        {2048 * 2 - 1, "2.00 MB"},     // 999 thousandths carry into the whole part
        {1953525168, "931.51 GB"},     // a "1 TB" drive
        {UINT64_MAX, "8589934592.00 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, Console::formatSize(c.sectors)) << c.sectors;
    // The buffer form rejects a null buffer with -1.
    EXPECT_EQ(-1, Console::formatSize(1, nullptr));
}

// Each code is passed to both name functions. Type names exist only for 0, 2, 11, 12 and 14, and
// the rest give "UNKNOWN". Status names exist for 0 and the listed high codes, and the rest, 191
// among them, give "UNKNOWN MODE". Both write into the caller's buffer.
TEST(OldStyleNames, TypesAndStatuses) {
    char buffer[64];
    struct Case {
        int code;
        const char* type;
        const char* status;
    } cases[] = {
        {0, "RAID 0", "INOPERABLE"}, {2, "RAID 1", "UNKNOWN MODE"}, {11, "Single Disk", "UNKNOWN MODE"},
        {12, "CBOD", "UNKNOWN MODE"}, {14, "RAID SUBUNIT", "UNKNOWN MODE"},
        {175, "UNKNOWN", "MIGRATING"}, {223, "UNKNOWN", "REBUILDING"}, {239, "UNKNOWN", "DEGRADED"},
        {247, "UNKNOWN", "INITIALIZING"}, {251, "UNKNOWN", "VERIFYING"}, {255, "UNKNOWN", "OK"},
        {191, "UNKNOWN", "UNKNOWN MODE"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, Console::unitTypeName(c.code, buffer));
        EXPECT_STREQ(c.type, buffer) << c.code;
        ASSERT_EQ(0, Console::unitStatusName(c.code, buffer));
        EXPECT_STREQ(c.status, buffer) << c.code;
    }
    EXPECT_EQ(-1, Console::unitTypeName(0, nullptr));
    EXPECT_EQ(-1, Console::unitStatusName(0, nullptr));
}

// ASCII letters are lowercased, but the value after a leading "fw=" keeps its case. "wF=X" is not
// that key, so it is folded whole. Bytes above 0x7F are left as they are.
TEST(FoldWord, FirmwareWordsKeepTheirCase) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"SHOW", "show"}, {"FW=/Images/New.BIN", "fw=/Images/New.BIN"},
        {"Fw", "fw"}, {"F", "f"}, {"wF=X", "wf=x"}, {"", ""}, {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        std::string word = c.in;
        foldWord(word);
        EXPECT_EQ(c.out, word);
    }
}

TEST(BlankOut, ReplacesEveryOccurrence) {
    std::string text = "//vm/c0/u1";
    Console::blankOut(text, '/');
    EXPECT_EQ("  vm c0 u1", text);
}

// hasQuiet matches only the whole word "quiet", not "quietly".
TEST(Quiet, IsAWholeWord) {
    EXPECT_TRUE(Console::hasQuiet({"del", "quiet"}));
    EXPECT_FALSE(Console::hasQuiet({"quietly", "noscan"}));
}

struct ConfirmCase {
    const char* input;
    bool accepted;
    int questions;
};

class Confirm : public ::testing::TestWithParam<ConfirmCase> {};

// Each question is the warning, a newline and the Y|N prompt; a counted match is one question.
// Answers starting with y or Y accept, and n or an empty line decline. Other text asks again, and
// end of input declines, so "maybe\n" asks twice. The abort line appears only on a decline.
TEST_P(Confirm, AsksUntilYesOrNo) {
    std::istringstream in(GetParam().input);
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(GetParam().accepted, console.confirm("Deleting /c0/u1."));
    std::string text = out.str();
    int questions = 0;
    // p moves one past each match, so the next search starts after it and no question is counted
    // twice.
    for (size_t p = 0; (p = text.find("Deleting /c0/u1.\nDo you want to continue ? Y|N [N]: ", p)) !=
                       std::string::npos;
         ++p)
        ++questions;
    EXPECT_EQ(GetParam().questions, questions) << text;
    bool aborted = text.find("The command is aborted.\n") != std::string::npos;
    EXPECT_EQ(!GetParam().accepted, aborted);
}

INSTANTIATE_TEST_SUITE_P(Answers, Confirm,
                         ::testing::Values(ConfirmCase{"y\n", true, 1}, ConfirmCase{"Y\n", true, 1},
                                           ConfirmCase{"YES\n", true, 1}, ConfirmCase{"n\n", false, 1},
                                           ConfirmCase{"\n", false, 1}, ConfirmCase{"maybe\nno\n", false, 2},
                                           ConfirmCase{"x\ny\n", true, 2},
                                           // The end of input declines instead of asking forever.
                                           ConfirmCase{"", false, 1}, ConfirmCase{"maybe\n", false, 2}));

// The stream overload prints the stream's text as the warning, followed by the same prompt.
TEST(ConfirmWithStream, TakesTheStreamText) {
    std::istringstream in("y\n");
    std::ostringstream out;
    Console console(in, out);
    std::ostringstream warning;
    warning << "Removing /c0/u" << 2 << " will take the unit offline.";
    EXPECT_TRUE(console.confirm(warning));
    EXPECT_EQ("Removing /c0/u2 will take the unit offline.\nDo you want to continue ? Y|N [N]: ", out.str());
}

// With two rows to a page, nextRow prints the prompt and reads a line before rows 2 and 4. The
// empty line continues, and "Q" ends paging, so only four rows are printed; an upper-case q also
// quits.
TEST(Pager, AsksAfterEveryPageAndStopsOnQuit) {
    std::istringstream in("\nQ\n");
    std::ostringstream out;
    Console console(in, out);
    Console::Pager pager(console, 2);
    int rows = 0;
    while (rows < 10 && pager.nextRow()) {
        out << "row" << rows << "\n";
        ++rows;
    }
    EXPECT_EQ(4, rows);
    const char* prompt = "\n<CR> to continue, q to quit...\n";
    EXPECT_EQ(std::string("row0\nrow1\n") + prompt + "row2\nrow3\n" + prompt, out.str());
}

// At end of input paging continues, so with one row to a page only the loop bound of 3 stops it.
TEST(Pager, EndOfInputContinues) {
    std::istringstream in("");
    std::ostringstream out;
    Console console(in, out);
    Console::Pager pager(console, 1);
    int rows = 0;
    while (rows < 3 && pager.nextRow()) ++rows;
    EXPECT_EQ(3, rows);
}

}  // namespace
