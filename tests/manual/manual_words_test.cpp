// The manual pages cannot fall behind the tools: every command word of the
// tables the tool dispatches on, every VX_ variable its sources read and
// every verb vx_sim lists must appear in the page, as a word of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "objects/bbu/bbu.h"
#include "objects/controller/controller.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"
#include "objects/port/phy.h"
#include "objects/port/port.h"
#include "objects/unit/logical_disk.h"
#include "run_process.h"
#include "shell/legacy.h"
#include "shell/shell.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The page's text with the font escapes and escaped hyphens of the source
// taken out, so that "\fBset\fP" and "dpm\-stat" read as the words they print.
std::string pageText(const std::string& name) {
    std::string text = readFile(std::string(VX_MANUAL_DIR) + "/" + name);
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return text;
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// True when `word` stands in `text` with no letter, digit or "_" either side.
bool hasWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        size_t end = at + word.size();
        bool endsWord = end == text.size() || !isWordCharacter(text[end]) || !isWordCharacter(word.back());
        if (startsWord && endsWord) return true;
    }
    return false;
}

std::vector<std::string> missingWords(const std::string& page, const std::vector<std::string>& words) {
    std::string text = pageText(page);
    std::vector<std::string> missing;
    for (const std::string& word : words)
        if (!hasWord(text, word)) missing.push_back(word);
    return missing;
}

TEST(ManualWords, TheToolsPageNamesEveryCommandWord) {
    const std::pair<const char*, std::vector<std::string>> tables[] = {
        {"the host's actions", Shell::actionWords()},
        {"the older commands", legacyCommandWords()},
        {"the flat words", flatCommandWords()},
        {"maint", maintWords()},
        {"sched", scheduleKindWords()},
        {"controller actions", Controller::actionWords()},
        {"controller settings", Controller::setWords()},
        {"unit actions", LogicalDisk::actionWords()},
        {"unit settings", LogicalDisk::setWords()},
        {"unit creation", LogicalDisk::addWords()},
        {"port actions", Port::actionWords()},
        {"port settings", Port::setWords()},
        {"phy actions", Phy::actionWords()},
        {"battery actions", BBU::actionWords()},
        {"enclosure actions", Enclosure::actionWords()},
        {"element actions", EnclosureElement::actionWords()},
    };
    for (const auto& [table, words] : tables) {
        EXPECT_FALSE(words.empty()) << table;
        EXPECT_EQ(std::vector<std::string>{}, missingWords("vx_cli.8", words)) << table;
    }
}

// Every VX_ name in quotes in the sources is a variable some part of the tool
// reads (the lab's too, which vx_cli carries on Linux).
TEST(ManualWords, TheToolsPageNamesEveryEnvironmentVariable) {
    std::set<std::string> variables;
    const std::regex quoted("\"(VX_[A-Z0-9_]+)\"");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VX_SOURCE_DIR)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::string text = readFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
            variables.insert((*it)[1]);
    }
    ASSERT_TRUE(variables.count("VX_CLI_STYLE"));
    EXPECT_EQ(std::vector<std::string>{},
              missingWords("vx_cli.8", std::vector<std::string>(variables.begin(), variables.end())));
}

// vx_sim's verbs, as its own usage lists them ("  vx_sim VERB ...").
TEST(ManualWords, TheLabsPageNamesEveryVerb) {
    ProcessResult usage = runProcess({VX_SIM_BINARY, "--help"}, {}, ".", "", false);
    ASSERT_EQ(0, usage.status);
    std::vector<std::string> verbs;
    const std::regex line(R"(^  vx_sim ([a-z]+))");
    std::istringstream lines(usage.out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) verbs.push_back(match[1]);
    }
    ASSERT_GT(verbs.size(), 10u);
    EXPECT_EQ(std::vector<std::string>{}, missingWords("vx_sim.1", verbs));
}

// The check itself: a word inside another word, or one only in escapes, is
// not there.
TEST(ManualWords, AWordMustStandAlone) {
    EXPECT_TRUE(hasWord("set rebuild=enable", "rebuild"));
    EXPECT_TRUE(hasWord("(dcf),", "dcf"));
    EXPECT_FALSE(hasWord("autorebuild", "rebuild"));
    EXPECT_FALSE(hasWord("rebuildrate", "rebuild"));
    EXPECT_TRUE(hasWord("stripe=64", "stripe="));
}

}  // namespace
