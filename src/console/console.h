// The output conventions shared by every object: column padding, the size
// text, confirmation before destructive commands, paging, and the settings
// that choose between the older and newer layouts.
//
// The one Console of the process is the Shell; object classes reach it
// through `console()`. Tests install their own over string streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

class Help;
class Report;

class Console {
public:
    Console(std::istream& in, std::ostream& out) : in_(in), out_(&out) {}
    virtual ~Console() = default;

    std::istream& in() { return in_; }
    std::ostream& out() { return *out_; }

    bool isInteractive() const { return interactive_; }
    // The JSON output style does not change with VX_CLI_STYLE: what the
    // displays fill is always the newer layout's.
    bool outputStyleNew() const { return outputStyleNew_ || report_ != nullptr; }
    bool inputStyleNew() const { return inputStyleNew_; }
    bool logEnabled() const { return logEnabled_; }

    // What the shell learned of the host, for reports that name it: the
    // host name as learned and the operating system's version text.
    virtual std::string hostNameText() const { return ""; }
    virtual std::string osVersionText() const { return ""; }

    // The command reference; throws ObjectNotCreated when none is installed.
    Help& help();
    void setHelp(Help* help) { help_ = help; }

    // Fits `text` to `width`: a longer text keeps width-1 characters and a
    // blank; a shorter one is filled with blanks.
    static std::string padText(const std::string& text, int width);
    static std::string padText(const char* text, int width);
    // Decimal numbers followed by blanks up to `width`; never cut.
    static std::string padInt(int32_t value, int width);
    static std::string padUnsigned(uint32_t value, int width);
    static std::string padUnsigned64(uint64_t value, int width);

    // Capacity text of `sectors` 512-byte sectors ("%d.%02d %s" with MB, GB
    // or TB). Writes at most `size` bytes; -1 when `buffer` is null.
    static int formatSize(uint64_t sectors, char* buffer, size_t size = 32);
    static std::string formatSize(uint64_t sectors);

    // Old-style names of a unit type code and a unit status byte; -1 when
    // `buffer` is null. Buffers hold at least 64 and 32 bytes.
    static int unitTypeName(int typeCode, char* buffer);
    static int unitStatusName(int statusByte, char* buffer);

    // Replaces every `c` in `text` by a blank.
    static void blankOut(std::string& text, char c);

    // True for the words that ask for help instead of a command: "help", "?".
    static bool isHelpWord(const std::string& word);

    // True when words remain in `words` after blanks.
    static bool wordsLeft(std::istringstream& words);

    // True when `words` holds the word "quiet": the command goes ahead
    // without asking.
    static bool hasQuiet(const std::vector<std::string>& words);

    // --- The JSON output. While a command runs in that mode, `report` is
    // the document's data the displays fill (null in the text mode) and
    // `out` is a buffer the shell reads the command's sentences from.
    Report* report() const { return report_; }
    void beginJson(Report* report, std::ostream* captured) {
        report_ = report;
        out_ = captured;
    }
    void endJson(std::ostream& out) {
        report_ = nullptr;
        out_ = &out;
    }

    // Prints `warning` and asks "Do you want to continue ? Y|N [N]: " until
    // the answer is yes or no. An empty answer or the end of input declines.
    // In the JSON mode nothing is asked: the command is refused (see
    // `refuseQuestion`).
    bool confirm(const std::string& warning, const char* skipWord = "quiet");
    bool confirm(const std::ostringstream& warning) { return confirm(warning.str()); }
    // A program reading the JSON output cannot answer a question, so a
    // command that would ask one does nothing and fails with the error
    // "confirmation_required", naming the word that goes ahead without
    // asking. Does nothing in the text mode.
    void refuseQuestion(const std::string& warning, const char* skipWord);

    // Paging: call before each row; after every `rowsPerPage` rows it asks
    // to continue. False when the user typed quit, exit or q. Nothing pages
    // in the JSON mode.
    class Pager {
    public:
        Pager(Console& console, int rowsPerPage) : console_(console), rowsPerPage_(rowsPerPage) {}
        bool nextRow();

    private:
        Console& console_;
        int rowsPerPage_;
        int rows_ = 0;
    };

    // Reads one answer line of at most 254 characters; false at end of input.
    bool readAnswer(std::string& answer);

protected:
    bool interactive_ = false;
    bool outputStyleNew_ = true;
    bool inputStyleNew_ = true;
    bool logEnabled_ = true;

private:
    Help* help_ = nullptr;
    Report* report_ = nullptr;
    std::istream& in_;
    std::ostream* out_;
};

// Folds a word's case in place: all lower case, except that a word starting
// with "fw" (either case) folds only those two letters, so a firmware path
// keeps its case.
void foldWord(std::string& word);

// The process-wide console (the Shell once it exists).
Console& console();
void setConsole(Console* c);
