// Command files too large to keep as case files: lines at and beyond the
// longest a command file may hold (1 MiB), made here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/host.h"
#include "run_process.h"

namespace fs = std::filesystem;

namespace {

// 1 << 20 is 1048576 bytes, the same limit the refusal message names.
constexpr size_t kMostLine = 1 << 20;

// Falls back to "localhost" when the host name call fails or returns an empty name.
std::string hostName() {
    std::string name;
    if (!api_get_host_name(false, name) || name.empty()) return "localhost";
    return name;
}

struct LongLineCase {
    const char* what;
    std::string file;    // the command file's content
    std::string out;     // expected standard output, "@" for the prompt
    std::string err;     // expected standard error
    int status;
};

// Swaps each '@' for the prompt, so with host "localhost", "@# one\n" becomes "//localhost> #
// one\n".
std::string withPrompts(const std::string& text) {
    std::string prompt = "//" + hostName() + "> ", result;
    for (char c : text) result += c == '@' ? prompt : std::string(1, c);
    return result;
}

TEST(CommandFile, LinesAreBoundedAtOneMebibyte) {
    // "# " plus kMostLine - 2 bytes is exactly 1048576 bytes without its line end; beyond is one
    // byte longer.
    const std::string atLimit = "# " + std::string(kMostLine - 2, 'x');
    const std::string beyond = "# " + std::string(kMostLine - 1, 'x');
    const std::string refused = "Input command file cmds.txt: line 2 is longer than 1048576 bytes\n\n";
    const std::vector<LongLineCase> cases = {
        {"a line of exactly the limit runs", "# one\n" + atLimit + "\n", "@# one\n@" + atLimit + "\n@\n", "", 0},
        {"the limit without a line end runs", "# one\n" + atLimit, "@# one\n@" + atLimit + "\n", "", 0},
        {"one byte more stops the file there", "# one\n" + beyond + "\nshow\n", "@# one\n", refused, 1},
        {"and so without a line end", "# one\n" + beyond, "@# one\n", refused, 1},
        {"a file without any line end is refused at its first line", std::string(3 * kMostLine, 'x'), "",
         "Input command file cmds.txt: line 1 is longer than 1048576 bytes\n\n", 1},
    };
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/vx_cmdfile.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder, "VX_DATA_DIR=" + folder,
                                    "VX_CLI_LOG=off", "VX_SIM_STATE=" + folder + "/lab.json"};
    std::ofstream(folder + "/lab.json") << "{\"controllers\": []}\n";
    for (const LongLineCase& c : cases) {
        // Each case overwrites cmds.txt; binary mode keeps the bytes exactly as given.
        std::ofstream(folder + "/cmds.txt", std::ios::binary) << c.file;
        // The process runs inside the folder, so the relative name cmds.txt resolves there.
        ProcessResult r = runProcess({VX_CLI_BINARY, "-f", "cmds.txt"}, env, folder, "", false);
        EXPECT_EQ(withPrompts(c.out), r.out) << c.what;
        EXPECT_EQ(c.err, r.err) << c.what;
        EXPECT_EQ(c.status, r.status) << c.what;
    }
    fs::remove_all(folder);
}

}  // namespace
