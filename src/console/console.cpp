// The console conventions: padding, size texts, old-style names, confirmation and paging.
#include "console/console.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "errors/vx_exception.h"

namespace {

// Null until setConsole installs one; setConsole(nullptr) sends console() back to the fallback.
Console* installed = nullptr;

// One row of an old-style name table: a code and its printed text.
struct Name {
    int code;
    const char* text;
};

// Unit type and status names of the older output layouts.
const Name kOldTypeNames[] = {
    {0, "RAID 0"},       {1, "RAID 1"},   {2, "RAID 1"},        {5, "RAID 5"},
    {6, "RAID 10"},      {7, "RAID 6"},   {8, "RAID 50"},       {11, "Single Disk"},
    {12, "CBOD"},        {13, "SPARE"},   {14, "RAID SUBUNIT"}, {15, "JBOD"},
};

// Keyed by the whole status byte. Any byte not listed falls back to the caller's default text.
const Name kOldStatusNames[] = {
    {0, "INOPERABLE"},    {175, "MIGRATING"}, {223, "REBUILDING"}, {239, "DEGRADED"},
    {247, "INITIALIZING"}, {251, "VERIFYING"}, {255, "OK"},
};

// A linear search that returns the first row whose code matches. Codes 1 and 2 both give "RAID 1".
const char* lookup(const Name* table, size_t count, int code, const char* otherwise) {
    for (size_t i = 0; i < count; ++i)
        if (table[i].code == code) return table[i].text;
    return otherwise;
}

// Pads on the right only and never cuts: 12345 at width 3 stays "12345".
std::string padNumber(std::string digits, int width) {
    if (static_cast<int>(digits.size()) < width) digits.append(width - digits.size(), ' ');
    return digits;
}

}  // namespace

// Until a console is installed, calls go to a static fallback over std::cin and std::cout.
Console& console() {
    static Console fallback(std::cin, std::cout);
    return installed ? *installed : fallback;
}

void setConsole(Console* c) {
    installed = c;
}

// A null help_ is reported by throwing rather than by handing back a bad reference.
Help& Console::help() {
    if (help_ == nullptr) throwCode(CliError::ObjectNotCreated);
    return *help_;
}

std::string Console::padText(const std::string& text, int width) {
    if (width <= 0) return "";
    size_t w = static_cast<size_t>(width);
    // Example: "controller" at width 5 keeps 4 characters and a blank, giving "cont ".
    if (text.size() > w) return text.substr(0, w - 1) + " ";
    return text + std::string(w - text.size(), ' ');
}

std::string Console::padText(const char* text, int width) {
    return padText(std::string(text ? text : ""), width);
}

std::string Console::padInt(int32_t value, int width) {
    return padNumber(std::to_string(value), width);
}

std::string Console::padUnsigned(uint32_t value, int width) {
    return padNumber(std::to_string(value), width);
}

std::string Console::padUnsigned64(uint64_t value, int width) {
    return padNumber(std::to_string(value), width);
}

int Console::formatSize(uint64_t sectors, char* buffer, size_t size) {
    if (buffer == nullptr) return -1;
    // Work in sectors so that no sector count can overflow: a unit is 2^11
    // (MB), 2^21 (GB) or 2^31 (TB) sectors.
    const uint64_t kMB = 1ull << 11, kGB = 1ull << 21, kTB = 1ull << 31;
    // Below 2^21 sectors the unit is MB, so 0 sectors prints "0.00 MB".
    uint64_t unit = sectors >= kTB ? kTB : sectors < kGB ? kMB : kGB;
    const char* unitName = unit == kTB ? "TB" : unit == kMB ? "MB" : "GB";
    uint64_t whole = sectors / unit;
    // The remainder is below the unit, at most 2^31, so multiplying it by 1000 stays below 2^41.
    // Example: 3,000,000 sectors are 1 GB and a remainder of 902,848, which gives 430 thousandths
    // and the text "1.43 GB".
    uint64_t thousandths = (sectors % unit) * 1000 / unit;
    if (thousandths % 10 >= 5) ++thousandths;
    uint64_t hundredths = 0;
    // When 999 thousandths step up to 1000, the carry goes into the whole number and the
    // hundredths stay 0, as in "2.00 GB".
    if (thousandths < 1000)
        hundredths = thousandths / 10;
    else
        ++whole;
    std::snprintf(buffer, size, "%" PRIu64 ".%02" PRIu64 " %s", whole, hundredths, unitName);
    return 0;
}

std::string Console::formatSize(uint64_t sectors) {
    char buffer[64];
    formatSize(sectors, buffer, sizeof buffer);
    return buffer;
}

int Console::unitTypeName(int typeCode, char* buffer) {
    if (buffer == nullptr) return -1;
    // The 64 here is the buffer size the header requires of callers; for status names it is 32.
    std::snprintf(buffer, 64, "%s",
                  lookup(kOldTypeNames, std::size(kOldTypeNames), typeCode, "UNKNOWN"));
    return 0;
}

int Console::unitStatusName(int statusByte, char* buffer) {
    if (buffer == nullptr) return -1;
    std::snprintf(buffer, 32, "%s",
                  lookup(kOldStatusNames, std::size(kOldStatusNames), statusByte, "UNKNOWN MODE"));
    return 0;
}

void Console::blankOut(std::string& text, char c) {
    for (char& ch : text)
        if (ch == c) ch = ' ';
}

bool Console::isHelpWord(const std::string& word) {
    return word == "help" || word == "?";
}

// Consumes the leading blanks from the stream as a side effect.
bool Console::wordsLeft(std::istringstream& words) {
    return !(words >> std::ws).eof();
}

bool Console::hasQuiet(const std::vector<std::string>& words) {
    for (const auto& w : words)
        if (w == "quiet") return true;
    return false;
}

bool Console::readAnswer(std::string& answer) {
    char buffer[255];
    in_.getline(buffer, sizeof buffer);
    // An empty line still counts its line end in gcount(), so it yields an empty answer rather
    // than false. Only a read that extracted nothing reports the end of input.
    if (in_.fail() && in_.gcount() == 0) return false;
    answer = buffer;
    return true;
}

void Console::refuseQuestion(const std::string& warning, const char* skipWord) {
    if (report_ == nullptr) return;
    std::string question = warning;
    while (!question.empty() && (question.back() == '\n' || question.back() == ' ')) question.pop_back();
    throw VX_Exception("Error: This command asks for confirmation, which --json cannot give; add the word \"" +
                           std::string(skipWord) + "\" to go ahead without asking.\n" + question,
                       ErrorOrigin{"cli", -1, "confirmation_required"});
}

bool Console::confirm(const std::string& warning, const char* skipWord) {
    refuseQuestion(warning, skipWord);
    std::string answer = "?";
    // Any answer other than y, yes, n or no prints the warning and the prompt again.
    while (answer != "y" && answer != "yes" && answer != "n" && answer != "no") {
        out() << warning << "\n";
        out() << "Do you want to continue ? Y|N [N]: " << std::flush;
        // The end of input declines like an empty answer, so that a script
        // without "quiet" cannot hang here.
        if (!readAnswer(answer) || answer.empty()) answer = "n";
        // Folding lets "YES" or "No" match.
        foldWord(answer);
        if (answer == "n" || answer == "no") {
            out() << "The command is aborted.\n";
            return false;
        }
    }
    return true;
}

bool Console::Pager::nextRow() {
    // The prompt comes before a row whose count is a nonzero multiple of the page size. With 20
    // rows per page, the 21st call asks first. A page size of 0 or less never asks.
    if (console_.report() == nullptr && rowsPerPage_ > 0 && rows_ > 0 && rows_ % rowsPerPage_ == 0) {
        std::ostream& out = console_.out();
        out << "\n<CR> to continue, q to quit...\n" << std::flush;
        std::string answer;
        console_.readAnswer(answer);
        foldWord(answer);
        if (answer == "quit" || answer == "exit" || answer == "q") return false;
    }
    // A quit returns before this count, so the declined row is not counted.
    ++rows_;
    return true;
}

void foldWord(std::string& word) {
    // Only ASCII capitals are lowered, by adding 32; other bytes pass through unchanged.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (word.size() >= 2 && (word[0] == 'f' || word[0] == 'F') && (word[1] == 'w' || word[1] == 'W')) {
        word[0] = 'f';
        word[1] = 'w';
        return;
    }
    for (char& c : word) c = lower(c);
}
