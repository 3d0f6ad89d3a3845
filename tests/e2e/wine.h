// Running the Windows build's executables under Wine for the end-to-end
// cases: chosen when VX_E2E_WINDOWS names the Windows build folder (see
// tests/e2e/wine/run.sh, which also keeps one wineserver running).
#pragma once

#include <string>
#include <vector>

// The Windows build folder, or "" when the cases run the Linux binaries.
std::string windowsBuild();

// The command line start that runs `program` (vx_cli or vx_sim) of the
// Windows build.
std::vector<std::string> wineCommand(const std::string& program);

// The environment a Wine run needs besides the case's own: the prefix,
// quiet debug output.
std::vector<std::string> wineEnvironment();

// `path` of this machine as Windows programs under Wine name it ("Z:\...").
std::string windowsPath(const std::string& path);

// `text` with every CR LF read as LF.
std::string withoutCarriageReturns(std::string text);
