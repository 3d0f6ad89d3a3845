// The three ways to run the tool: interactive prompt, command file, and one
// command from the argument line.
#include <fstream>

#include "errors/vx_exception.h"
#include "library/host.h"
#include "shell/shell.h"

namespace {

bool isQuitWord(const std::string& line) {
    return line == "quit" || line == "exit" || line == "q";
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
            goOn = executeLine(words) != 0;
        } catch (const VX_Exception& e) {
            err_ << e.messageLine() << "\n";
        }
    }
}

void Shell::runCommandFile(const std::string& path) {
    std::ifstream file;
    // A folder opens as a stream on some systems; only a file is read.
    if (api_is_file(path)) file.open(path);
    if (!file.is_open()) throw VX_Exception("Failed to open input command file");
    bool goOn = true;
    while (file.good() && goOn) {
        std::string line;
        std::getline(file, line);
        normalizeLine(line);
        out() << promptText() << line << "\n";
        std::istringstream words(line);
        goOn = executeLine(words) != 0;
    }
}

void Shell::runArgumentLine(int argc, const char* const argv[]) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        joined += argv[i];
        joined += " ";
    }
    std::istringstream words(prepareLine(joined));
    executeLine(words);
}
