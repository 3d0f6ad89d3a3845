// Localized message files: sections, fallbacks and malformed files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/catalog/api_message_catalog.h"

namespace {

// Language indexes passed to lookup. Index 1 reads "vx_msg_de" and 7 reads "vx_msg_it" from the
// folder. No file is written for 2, so it falls back to the built-in text.
constexpr int kGerman = 1, kJapanese = 2, kItalian = 7;

// Each test gets a fresh folder for lookup to read files from; TearDown removes it even after a
// failed assertion.
class LocalizedFile : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_catalog_test.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode writes "\r\n" and embedded NUL bytes exactly as given.
    void write(const std::string& name, const std::string& content) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    }

    std::string dir_;
    ApiMessageCatalog catalog_;
};

TEST_F(LocalizedFile, SectionsOfTheWantedTypeAndTheirFallbacks) {
    // A header "#0xTT:N" opens a section of N lines for type TT. The two lines after "#0x03:2"
    // belong to type 3, so the "#0x0B:1" among them is no header. In a type-11 lookup, 0x000A lies
    // past the three lines of "#0x0B:3", behind "kaputt".
    write("vx_msg_de",
          "#0x03:2\n"
          "#0x0B:1\n"                      // inside the type-3 section: skipped
          "0x0002:\"Verborgen\"\n"
          "#0x0F:2\n"
          "0x0002:\"1Einheit herabgestuft\"\n"
          "0x0009:\"Ohne Ziffer\"\n"
          "#0x0B:3\n"
          "0x0001:\"Kein Controller\"\n"
          "0x0008:\"Ungueltige \"Controller\"-ID\" ignoriert\n"
          "0x0009:\"\"\n"
          "kaputt\n"
          "0x000A:\"Nie erreicht\"\n");
    // Not read for index 1, so its text for code 8 never shows.
    write("vx_msg_en", "#0x0B:1\n0x0008:\"Not used\"\n");
    // The "wmc_" file serves types 12 and 19. Type 19 texts come back without the "(0xTT:0xCCCC):
    // " prefix.
    write("wmc_msg_de", "#0x0C:1\n0x0001:\"Web-Fehler\"\n#0x13:1\n0x0001:\"Seite\"\n");
    struct {
        int type;
        uint32_t code;
        int language;
        const char* text;
    } cases[] = {
        {11, 0x0001, kGerman, "(0x0B:0x0001): Kein Controller"},
        {11, 0x0008, kGerman, "(0x0B:0x0008): Ungueltige \"Controller\"-ID"},
        // An empty localized text, a code behind a malformed line and a code
        // the section lacks: the built-in text.
        {11, 0x0009, kGerman, "(0x0B:0x0009): Invalid unit ID"},
        {11, 0x000A, kGerman, "(0x0B:0x000A): Invalid drive ID"},
        {11, 0x0010, kGerman, "(0x0B:0x0010): Failed to get unit status"},
        {11, 0x0002, kGerman, "(0x0B:0x0002): Feature not supported"},
        {11, 0x0004, kGerman, ""},
        {15, 0x0002, kGerman, "1(0x0F:0x0002): Einheit herabgestuft"},
        {15, 0x0009, kGerman, "(0x0F:0x0009): Ohne Ziffer"},
        {4, 0x0000, kGerman, "(0x04:0x0000): AEN queue empty"},  // no section
        {12, 0x0001, kGerman, "(0x0C:0x0001): Web-Fehler"},
        {19, 0x0001, kGerman, "Seite"},
        // No file for the language, index 0 and indexes past 7: built in.
        {11, 0x0008, kJapanese, "(0x0B:0x0008): Invalid controller ID"},
        {11, 0x0008, 0, "(0x0B:0x0008): Invalid controller ID"},
        {11, 0x0008, 8, "(0x0B:0x0008): Invalid controller ID"},
    };
    // A text runs from the first quote to the last quote on its line, so inner quotes stay and "
    // ignoriert" is dropped. For type 15, a leading digit moves ahead of the bracket, while "Ohne
    // Ziffer" gets none.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.text, catalog_.lookup(c.type, c.code, dir_, c.language)) << c.type << " " << c.code;
    }
}

TEST_F(LocalizedFile, MalformedFilesGiveTheBuiltInText) {
    const std::string builtIn = "(0x0B:0x0003): Controller not supported";
    // The eight characters of 0x0003:" plus the closing quote make 9, so 1014 k's fill the line to
    // exactly 1023 characters, which is still read whole.
    const std::string exact(1023 - 9, 'k');  // makes a line of 1023 characters
    // sizeof less one drops only the terminator, so the NUL inside reaches the file. The text then
    // ends at that NUL, giving "A".
    const char withNul[] = "#0x0B:1\n0x0003:\"A\0B\"\n";
    // A type-11 section placed after the section under test. It is found only when the preceding
    // header's count is read as taking no lines, as with -5. A count too large to parse gives the
    // built-in text instead.
    const std::string tail = "#0x0B:1\n0x0003:\"Versteckt\"\n";
    struct {
        std::string content;
        std::string text;
    } cases[] = {
        {"", builtIn},
        {"#0x0B:1\r\n0x0003:\"Windows-Zeilen\"\r\n", "(0x0B:0x0003): Windows-Zeilen"},
        {"#0x0B:1\n0x0003:\"" + exact + "\"\n", "(0x0B:0x0003): " + exact},
        // The rest of an overlong line is no line of its own.
        {"#0x03:1\n0x0001:\"" + std::string(1015, 'x') + tail, builtIn},
        // An overlong line loses its closing quote and ends the search.
        {"#0x0B:2\n0x0003:\"" + std::string(2000, 'y') + "\"\n0x0003:\"Zweite\"\n", builtIn},
        {"#0x0B:1\n0x0003:\"offen\n", builtIn},
        {"#0x0B:1\n0x0003:Ohne\"\n", builtIn},
        {"#0x0B:1\n0x03\n", builtIn},
        {"#0x00B:1\n0x0003:\"Drei Ziffern\"\n", builtIn},
        {"#0x0B:\n0x0003:\"Ohne Zahl\"\n", builtIn},
        {"#0x03:-5\n" + tail, "(0x0B:0x0003): Versteckt"},
        {"#0x03:99999999999999999999\n" + tail, builtIn},
        {std::string(withNul, sizeof withNul - 1), "(0x0B:0x0003): A"},
        {"\xff\xfe#0x0B\n\n\n", builtIn},
    };
    // One file is rewritten for each case, so no case sees an earlier one's contents. Removing it
    // afterwards shows that a missing file also gives the built-in text.
    for (const auto& c : cases) {
        write("vx_msg_it", c.content);
        EXPECT_EQ(c.text, catalog_.lookup(11, 3, dir_, kItalian)) << c.content.substr(0, 40);
    }
    std::filesystem::remove(dir_ + "/vx_msg_it");
    EXPECT_EQ(builtIn, catalog_.lookup(11, 3, dir_, kItalian));
}

}  // namespace
