// The three ways to run the tool: interactive prompt, command file, and one
// command from the argument line.
#include <fstream>
#include <vector>

#include "errors/vx_exception.h"
#include "library/host.h"
#include "shell/json_output.h"
#include "shell/shell.h"

namespace {

bool isQuitWord(const std::string& line) {
    return line == "quit" || line == "exit" || line == "q";
}

// The longest line a command file may hold, in bytes: no command comes near
// it, and a file without line ends must not grow one line without bound.
constexpr std::streamsize kMostCommandFileLine = 1 << 20;

// Reads the next line of `file` (without its line end) into `line`, like
// std::getline; false when the line is longer than kMostCommandFileLine.
bool readCommandFileLine(std::istream& file, std::vector<char>& buffer, std::string& line) {
    buffer.resize(kMostCommandFileLine + 1);
    file.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize taken = file.gcount();
    // A full buffer without a line end fails the stream short of its end.
    if (file.fail() && !file.eof() && taken == kMostCommandFileLine) return false;
    // The line end, when one was read, is counted but not stored.
    if (file.good() && taken > 0) --taken;
    line.assign(buffer.data(), static_cast<size_t>(taken));
    return true;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

void Shell::runInteractive() {
    interactive_ = true;
    std::istream& input = in();
    bool goOn = true;
    while (input.good() && goOn) {
        out() << std::flush << promptText() << std::flush;
        // At most 254 characters are taken; a longer line leaves the stream
        // failed, so the loop ends after running what was taken.
        char buffer[255] = {};
        input.getline(buffer, sizeof buffer);
        try {
            std::string line = prepareLine(buffer);
            if (isQuitWord(line)) return;
            if (line.empty()) continue;
            std::istringstream words(line);
            goOn = executeLine(words) == Next::GoOn;
        } catch (const VX_Exception& e) {
            err_ << e.messageLine() << "\n";
        }
    }
}

void Shell::runCommandFile(const std::string& path) {
    std::ifstream file;
    // Only a regular file or a pipe is read: a folder opens as a stream on
    // some systems, and a device (/dev/zero) may never end.
    if (api_is_file(path)) file.open(path);
    if (!file.is_open()) throw VX_Exception("Failed to open input command file");
    std::vector<char> buffer;
    bool goOn = true;
    for (size_t number = 1; file.good() && goOn; ++number) {
        std::string line;
        if (!readCommandFileLine(file, buffer, line))
            throw VX_Exception("Input command file " + path + ": line " + std::to_string(number) +
                               " is longer than " + std::to_string(kMostCommandFileLine) + " bytes");
        normalizeLine(line);
        std::vector<std::string> argv = wordsOf(line);
        std::istringstream words(line);
        if (json_ != nullptr) {
            // A line that runs no command (blank, a comment, quit) has no
            // document of its own.
            if (argv.empty() || argv[0] == "#") continue;
            if (isQuitWord(argv[0])) return;
        } else {
            out() << promptText() << line << "\n";
        }
        goOn = runLine(words, argv) == Next::GoOn;
    }
}

void Shell::runArgumentLine(int argc, const char* const argv[]) {
    std::string joined;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        joined += argv[i];
        joined += " ";
        given.push_back(argv[i]);
    }
    std::istringstream words(prepareLine(joined));
    runLine(words, given);
}
