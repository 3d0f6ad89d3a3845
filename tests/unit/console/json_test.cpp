// JSON values as the machine-readable output writes them: key order, the
// number forms, and strings escaped by JSON's rules with bad UTF-8 replaced.
#include "console/json.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// dump() writes no blanks. A key keeps the place of its first assignment even when its value is
// replaced.
TEST(Json, ObjectsKeepTheirKeysInTheOrderFirstSet) {
    Json o = Json::object();
    o["status"] = "ok";
    o["exit_status"] = 0;
    o["errors"] = Json::array();
    o["status"] = "error";  // set again: keeps its place
    EXPECT_EQ(R"({"status":"error","exit_status":0,"errors":[]})", o.dump());
}

// Indexing a default Json makes it an object, and push on a new key makes that key an array.
// UINT64_MAX is written whole as an unsigned number.
TEST(Json, ScalarsAndEmptyCollections) {
    Json o;
    o["null"] = Json();
    o["yes"] = true;
    o["negative"] = -32768;
    o["bytes"] = UINT64_MAX;
    o["list"].push(1);
    o["list"].push(Json::object());
    EXPECT_EQ(R"({"null":null,"yes":true,"negative":-32768,"bytes":18446744073709551615,"list":[1,{}]})", o.dump());
}

// Pretty output indents two blanks per level and writes ": " after keys. An empty object stays
// "{}" on one line.
TEST(Json, PrettyIndentsByTwoBlanks) {
    Json o;
    o["a"].push(1);
    o["b"] = Json::object();
    EXPECT_EQ("{\n  \"a\": [\n    1\n  ],\n  \"b\": {}\n}", o.dump(true));
}

TEST(Json, StringsAreEscapedByJsonsRules) {
    struct Case {
        std::string given;
        const char* written;
    } cases[] = {
        {"plain", R"("plain")"},
        {"  VXD 1000G-7K    ", R"("VXD 1000G-7K")"},                 // padding dropped
        {"say \"hi\"\\", R"("say \"hi\"\\")"},
        {"line\none", R"("line\none")"},                              // a line end inside stays
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"tab\there", R"("tab\there")"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe\""},  // valid UTF-8 kept
        {"bad\xff", "\"bad\xef\xbf\xbd\""},                           // a byte that starts nothing
        {"cut\xe2\x82", "\"cut\xef\xbf\xbd\xef\xbf\xbd\""},           // a sequence cut short
        {"over\xc0\xaf", "\"over\xef\xbf\xbd\xef\xbf\xbd\""},         // an overlong form
        {"sur\xed\xa0\x80", "\"sur\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate
        {"big\xf4\x90\x80\x80", "\"big\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, Json(c.given).dump()) << c.given;
}

TEST(Json, KeysAreEscapedToo) {
    Json o;
    o["a\"b"] = 1;
    EXPECT_EQ(R"({"a\"b":1})", o.dump());
}

// Tokens are lower case. Blanks, hyphens, slashes and dots become "_", and "_" also goes where a
// capital follows a lower-case letter ("NoBattery"). A run of capitals stays joined ("PCIe" gives
// "pcie"), and a lone "-" gives "".
TEST(JsonToken, NamesTheTextModeShowsAsTokens) {
    struct Case {
        const char* text;
        const char* token;
    } cases[] = {
        {"NOT-PRESENT", "not_present"}, {"NoBattery", "no_battery"}, {"WeakBat", "weak_bat"},
        {"Low Latency", "low_latency"}, {"PCIe", "pcie"},            {"PCIX", "pcix"},
        {"SAF-TE", "saf_te"},           {"1.5 Gbps", "1_5_gbps"},     {"OK", "ok"},
        {"N/A", "n_a"},                 {"-", ""},                    {"Follow Unit Policy", "follow_unit_policy"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.token, jsonToken(c.text)) << c.text;
}

// Only the digits the text starts with are kept, as a number. A text that starts with no digit
// gives null.
TEST(JsonLeadingNumber, TheNumberAColumnStartsWith) {
    EXPECT_EQ("37", jsonLeadingNumber("37%(A)").dump());
    EXPECT_EQ("64", jsonLeadingNumber("64K").dump());
    EXPECT_EQ("2048", jsonLeadingNumber("2048 GB").dump());
    EXPECT_EQ("null", jsonLeadingNumber("-").dump());
    EXPECT_EQ("null", jsonLeadingNumber("N/A").dump());
    EXPECT_EQ("null", jsonLeadingNumber("").dump());
}

}  // namespace
