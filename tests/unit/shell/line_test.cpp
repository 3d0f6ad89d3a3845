// Line preparation: normalizing blanks and "=", and folding words.
#include <gtest/gtest.h>

#include "shell/shell.h"

namespace {

// Blank runs collapse and ends are trimmed, blanks around "=" between words vanish, an "=" at
// either end stays, "\r" is dropped and other bytes are kept.
TEST(NormalizeLine, JoinsEqualsAndCollapsesBlanks) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"show", "show"},
        {"  /c0   show \t all  ", "/c0 show all"},
        {"/c0/u0 set name = db01", "/c0/u0 set name=db01"},
        {"a=b", "a=b"},
        {"a =   b c", "a=b c"},
        {"=show", "=show"},
        {"show=", "show="},
        {"=", "="},
        {"a==b", "a== b"},
        {"a=b=c", "a=b=c"},
        {"name = x   quiet", "name=x quiet"},
        {"show\r", "show"},
        {"\x01 \xff", "\x01 \xff"},
    };
    for (const Case& c : cases) {
        std::string line = c.in;
        normalizeLine(line);
        EXPECT_EQ(c.out, line) << "from \"" << c.in << "\"";
    }
}

TEST(NormalizeLine, SurvivesVeryLongLines) {
    // A line of nothing but "=" comes back unchanged, whatever its length.
    std::string line(100000, '=');
    normalizeLine(line);
    EXPECT_EQ(std::string(100000, '='), line);
}

// Paths, commands and keys are lower-cased, while the value after "name=" or "fw=" keeps its case;
// a blank line becomes empty.
TEST(PrepareLine, FoldsWordsButKeepsUnitNamesAndFirmwarePaths) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/C0/U1 SHOW", "/c0/u1 show"},
        {"/c0/u1 set Name = MyUnit", "/c0/u1 set name=MyUnit"},
        {"/c0/u1 SET NAME=Db01", "/c0/u1 set name=Db01"},
        {"/c0 update FW=/Images/New.BIN force", "/c0 update fw=/Images/New.BIN force"},
        {"  ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Shell::prepareLine(c.in)) << c.in;
}

}  // namespace
