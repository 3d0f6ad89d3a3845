// Fuzz target: any text as a typed command line, through line preparation
// and execution. Every input must end in output or an error line, never in
// a crash, a hang or undefined behaviour.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "errors/vx_exception.h"
#include "shell/shell.h"

namespace {

std::istringstream noInput;
std::ostringstream sink;
Shell* shell = nullptr;
std::string folder;

void removeData() {
    std::filesystem::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/vx_fuzz.XXXXXX";
    if (mkdtemp(pattern)) {
        folder = pattern;
        setenv("VX_DATA_DIR", pattern, 1);
        std::atexit(removeData);
    }
    setenv("VX_CLI_LOG", "off", 1);
    shell = new Shell(noInput, sink, sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string raw(reinterpret_cast<const char*>(data), size);
    sink.str("");
    try {
        std::istringstream typed(Shell::prepareLine(raw));
        shell->executeLine(typed);
        std::string line = raw;
        normalizeLine(line);
        std::istringstream filed(line);
        shell->executeLine(filed);
    } catch (const VX_Exception&) {
    }
    return 0;
}
