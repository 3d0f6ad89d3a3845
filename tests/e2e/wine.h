// Running the Windows build's executables under Wine for the end-to-end
// cases: chosen when VX_E2E_WINDOWS names the Windows build folder (see
// tests/e2e/wine/run.sh, which also keeps one wineserver running).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "run_process.h"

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

// Wine's own failure in a run of a program under Wine, named by what it
// left, or "" when the run shows none: Wine did not start the program
// (status 1 and not a byte of output; the programs never fail without
// saying why), or the Linux loader of the Wine process failed its own
// consistency check at the process's exit ("Inconsistency detected by
// ld.so:", status 127), after the program had done its work.
std::string wineFailure(const ProcessResult& run);

// Runs `attempt` (a whole case from a fresh start), which answers Wine's own
// failure in it or "", and when there was one runs it once more, saying so
// on `note`. Answers the failure of the last attempt: "" when that ran clean.
std::string runAgainAfterWineFailure(const std::string& what, const std::function<std::string()>& attempt,
                                     std::ostream& note);
