// Shell error lines and the exception texts built from codes and library errors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "errors/message_catalog.h"
#include "errors/vx_exception.h"
#include "library/last_error.h"

namespace {

TEST(ErrorLine, FormatsTheCodeInThreeDigits) {
    struct Case {
        int code;
        const char* line;
    } cases[] = {
        {2, "Error: (CLI:002) Syntax Error."},
        {41, "Error: (CLI:041) Invalid shell command."},
        {168, "Error: (CLI:168) Invalid set PCI Reset policy input [valid: hard|soft|default]."},
        {23, "Error: (CLI:023) No controller detected.\nMake sure respective device drivers are loaded."},
        {151, "Error: (CLI:151) Invalid input for drive coercion factor.\n"
              "       Valid range is [1..50], default: 1 if < 45GB, 5 if >= 45GB."},
        {0, "Error: (CLI:\?\?\?)"},
        {169, "Error: (CLI:169) Specified unit name holds a control character or is not valid UTF-8."},
        {170, "Error: (CLI:\?\?\?)"},
        {-5, "Error: (CLI:\?\?\?)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, MessageCatalog::instance().errorLine(c.code));
}

// substr(16) skips the 16 characters of "Error: (CLI:067)", so only the texts are compared. Codes
// 67 and 91 share a text but keep their own numbers.
TEST(ErrorLine, CodesWithEqualTextsStaySeparate) {
    auto& catalog = MessageCatalog::instance();
    EXPECT_EQ(catalog.errorLine(67).substr(16), catalog.errorLine(91).substr(16));
    EXPECT_EQ("Error: (CLI:008) Invalid ID specified.  Found a specified ID already in use.",
              catalog.errorLine(8));
}

// Lines that do not start "Error: (CLI:" continue the line above. The three digits at offset 12
// must run 001, 002 and so on, and ending at 170 means codes 1..169 each appeared once, in order.
TEST(PrintAll, ListsEveryCodeInOrder) {
    std::ostringstream out;
    MessageCatalog::instance().printAll(out);
    std::istringstream lines(out.str());
    int expected = 1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Error: (CLI:", 0) != 0) continue;  // continuation of a two-line text
        char code[4];
        std::snprintf(code, sizeof code, "%03d", expected++);
        EXPECT_EQ(code, line.substr(12, 3));
    }
    EXPECT_EQ(170, expected);
}

// A null text and an empty text each get a fixed message. messageLine adds a newline to the text.
TEST(VxException, TextsFromCodesAndFromTexts) {
    EXPECT_EQ("Error: (CLI:003) Specified controller does not exist.", VX_Exception(CliError::NoSuchController).text());
    EXPECT_EQ("Invalid Error Message.", VX_Exception(static_cast<const char*>(nullptr)).text());
    EXPECT_EQ("An Unknown Error Occurred.", VX_Exception("").text());
    EXPECT_EQ("Failed to open input command file\n",
              VX_Exception("Failed to open input command file").messageLine());
}

// FAIL is reached only if throwCode returns instead of throwing.
TEST(ThrowCode, ThrowsTheErrorLine) {
    try {
        throwCode(CliError::NoRemoteServices);
        FAIL();
    } catch (const VX_Exception& e) {
        EXPECT_EQ("Error: (CLI:054) Remote services are not supported with this software.", e.text());
    }
}

// The record's message is set directly, and throwLibraryError carries it as the exception text
// unchanged.
TEST(ThrowLibraryError, CarriesTheLibrarysComposedMessage) {
    api_last_error& record = last_error::record();
    const char* message = "(0x0B:0x0001): No controller";
    std::strcpy(record.message, message);
    record.message_length = std::strlen(message);
    try {
        throwLibraryError();
        FAIL();
    } catch (const VX_Exception& e) {
        EXPECT_EQ(message, e.text());
    }
}

// Each lambda records a different failure. All three must read as a missing unit, both through
// libraryUnitGone and as CLI error 006. A "no controller" refusal afterwards must not.
TEST(ThrowLibraryError, AUnitThatIsNotThereIsNoSuchUnit) {
    // The library's "No unit", the newer firmware's "Logical unit not
    // present", the oldest series' packet status of the same code.
    const std::function<void()> failures[] = {
        [] { last_error::refuse(ApiError::NoUnitPresent); },
        [] { last_error::startRequest(); last_error::firmware(0x010A, "(unit 1)", ""); },
        [] { last_error::startRequest(); last_error::driver(0x0A, last_error::Series::Oldest); },
    };
    for (const auto& fail : failures) {
        fail();
        EXPECT_TRUE(libraryUnitGone());
        try {
            throwLibraryError();
            FAIL();
        } catch (const VX_Exception& e) {
            EXPECT_EQ("Error: (CLI:006) Specified unit does not exist.", e.text());
        }
    }
    last_error::refuse(ApiError::NoController);
    EXPECT_FALSE(libraryUnitGone());
}

}  // namespace
