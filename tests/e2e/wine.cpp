// Running the Windows build's executables under Wine.
#include "wine.h"

#include <cstdlib>

// An unset variable gives "", which the cases take to mean the Linux binaries.
std::string windowsBuild() {
    const char* folder = std::getenv("VX_E2E_WINDOWS");
    return folder ? folder : "";
}

std::vector<std::string> wineCommand(const std::string& program) {
    // Any name but "vx_sim" picks vx_cli.exe.
    std::string exe = program == "vx_sim" ? "/src/platform/sim/vx_sim.exe" : "/src/shell/vx_cli.exe";
    return {"/usr/bin/wine", windowsBuild() + exe};
}

std::vector<std::string> wineEnvironment() {
    std::vector<std::string> env = {"WINEDEBUG=-all", "WINEARCH=win64"};
    // WINEPREFIX is passed on only when the test's own environment sets it.
    if (const char* prefix = std::getenv("WINEPREFIX")) env.push_back(std::string("WINEPREFIX=") + prefix);
    return env;
}

// Example: "/tmp/a" becomes "Z:\tmp\a".
std::string windowsPath(const std::string& path) {
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

namespace {

struct WineSignature {
    const char* name;
    bool (*seen)(const ProcessResult& run);
};

bool holds(const ProcessResult& run, const char* text) {
    return run.out.find(text) != std::string::npos || run.err.find(text) != std::string::npos;
}

// Signatures are tried in order, and the first that matches names the failure.
const WineSignature kWineSignatures[] = {
    {"Wine did not start the program",
     [](const ProcessResult& r) { return r.status == 1 && r.out.empty() && r.err.empty(); }},
    {"the Linux loader of the Wine process failed at its exit (Inconsistency detected by ld.so)",
     [](const ProcessResult& r) { return holds(r, "Inconsistency detected by ld.so: "); }},
};

}  // namespace

std::string wineFailure(const ProcessResult& run) {
    for (const WineSignature& signature : kWineSignatures)
        if (signature.seen(run)) return signature.name;
    return "";
}

// There are at most two attempts, and the second one's answer is returned as it stands.
std::string runAgainAfterWineFailure(const std::string& what, const std::function<std::string()>& attempt,
                                     std::ostream& note) {
    std::string failure = attempt();
    if (failure.empty()) return failure;
    note << what << ": " << failure << "; Wine's own failure, so it runs once more\n";
    return attempt();
}

std::string withoutCarriageReturns(std::string text) {
    size_t to = 0;
    for (size_t from = 0; from < text.size(); ++from) {
        // A CR is dropped only right before an LF. Compaction happens in place, since `to` never
        // passes `from`. Example: "a\r\r\nb" becomes "a\r\nb", keeping the first CR.
        if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n') continue;
        text[to++] = text[from];
    }
    text.resize(to);
    return text;
}
