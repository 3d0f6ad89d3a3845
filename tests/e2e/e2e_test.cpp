// Runs the real vx_cli binary for every case file under the cases folder
// and compares standard output, standard error and exit status exactly.
//
// With VX_E2E_TRACE_DIR naming a folder, every case also runs with the lab's
// request trace on, and the case's requests (its "before" steps included)
// are written sorted to FOLDER/CASE.trace: a record of what each case asks
// of the device, independent of order, for scripts/trace-cases.sh to compare
// before and after a change that must not change a single request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "case_file.h"
#include "library/host.h"
#include "run_process.h"
#include "wine.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

// The host name as the tool shows it in prompts and paths.
std::string longHostName() {
    std::string name;
    if (!api_get_host_name(true, name) || name.empty()) return "localhost";
    if (name.substr(0, name.find('.')).find_first_of(" \t") != std::string::npos) return "localhost";
    return name;
}

std::vector<fs::path> caseFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(VX_E2E_CASES))
        if (entry.path().extension() == ".case") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string caseName(const fs::path& path) {
    std::string name = fs::relative(path, VX_E2E_CASES).replace_extension().string();
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The command line start of a program a case names.
std::vector<std::string> binaryOf(const std::string& program) {
    if (!windowsBuild().empty()) return wineCommand(program);
    if (program == "vx_sim") return {VX_SIM_BINARY};
    return {VX_CLI_BINARY};
}

class EndToEnd : public ::testing::TestWithParam<fs::path> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_e2e.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        chmod(folder_.c_str(), 0777);  // reachable for cases run as another user
    }
    void TearDown() override {
        fs::remove_all(folder_);
        if (!traceFolder_.empty()) fs::remove_all(traceFolder_);
    }

    // The VX_SIM_TRACE setting of a traced run ("" when tracing is off). The
    // raw trace sits in a folder of its own, writable by a case run as another
    // user and out of sight of commands that look at the case's folder.
    std::string traceSetting() {
        const char* dir = std::getenv("VX_E2E_TRACE_DIR");
        if (!dir || !*dir) return "";
        char pattern[] = "/tmp/vx_e2e_trace.XXXXXX";
        if (!mkdtemp(pattern)) return "";
        traceFolder_ = pattern;
        chmod(traceFolder_.c_str(), 0777);
        return "VX_SIM_TRACE=" + traceFolder_ + "/requests";
    }

    // Writes the traced requests sorted to the trace folder, one file a case.
    void saveTrace(const std::string& name) const {
        if (traceFolder_.empty()) return;
        std::ifstream in(traceFolder_ + "/requests");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        std::ofstream out(std::string(std::getenv("VX_E2E_TRACE_DIR")) + "/" + name + ".trace");
        for (const auto& line : lines) out << line << "\n";
    }

    // What one run of a case left: the result of its program, a "before"
    // step that failed, and Wine's own failure in any of its programs.
    struct CaseRun {
        ProcessResult result;
        std::string stepProblem;
        std::string wineFailure;
    };

    // Runs the case from a fresh start: an empty folder with the case's
    // files, the "before" steps, then its program; `trace` is the
    // VX_SIM_TRACE setting ("" for none). It stops at Wine's own failure.
    CaseRun runCase(const CaseFile& c, bool wine, const std::string& trace) {
        CaseRun run;
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        for (const auto& [name, content] : c.files) {
            fs::create_directories(fs::path(folder_ + "/" + name).parent_path());
            std::ofstream out(folder_ + "/" + name, std::ios::binary);
            out << expand(content);
        }
        for (const auto& [name, target] : c.links) {
            std::string to = expand(target);
            fs::create_symlink(to.substr(0, to.find('\n')), folder_ + "/" + name);
        }
        if (!c.files.count("lab.json")) std::ofstream(folder_ + "/lab.json") << "{\"controllers\": []}\n";
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder_,
                                        "VX_DATA_DIR=" + (wine ? windowsPath(folder_) : folder_),
                                        "VX_SIM_STATE=" + folder_ + "/lab.json"};
        if (wine)
            for (const auto& e : wineEnvironment()) env.push_back(e);
        for (const auto& e : c.env) env.push_back(expand(e));
        if (!trace.empty()) env.push_back(trace);
        for (const auto& command : c.before) {
            std::vector<std::string> step = binaryOf(command[0]);
            for (size_t i = 1; i < command.size(); ++i) step.push_back(expand(command[i]));
            ProcessResult r = runProcess(step, env, folder_, "", false);
            if (wine && !(run.wineFailure = wineFailure(r)).empty()) return run;
            if (r.status != 0) {
                run.stepProblem = "step " + command[0] + " of " + c.name + ": " + r.out + r.err;
                return run;
            }
        }
        std::vector<std::string> argv;
        if (!c.user.empty())
            argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        for (const auto& part : binaryOf(c.program)) argv.push_back(part);
        for (const auto& a : c.args) argv.push_back(expand(a));
        run.result = runProcess(argv, env, folder_, expand(c.stdinText), c.outputText.has_value(), c.closed);
        if (wine) run.wineFailure = wineFailure(run.result);
        return run;
    }

    std::string expand(std::string text) const {
        std::string fqdn = longHostName();
        replaceAll(text, "@FQDN@", fqdn);
        replaceAll(text, "@HOST@", fqdn.substr(0, fqdn.find('.')));
        replaceAll(text, "@DIR@", folder_);
        return text;
    }

    std::string folder_;
    std::string traceFolder_;
};

// The command log of a case's run with its time stamps (local time of the
// call, "Www Mmm dd hh:mm:ss yyyy") written as @TIME@; "" when there is none.
std::string commandLog(const std::string& folder) {
    static const std::regex kStamp(R"(^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] \d\d:\d\d:\d\d \d{4} )",
                                   std::regex::multiline);
    return std::regex_replace(withoutCarriageReturns(readFile(folder + "/Qelt/vx_mgmt.log")), kStamp, "@TIME@ ");
}

// Output with the diagnostic report's two host-dependent lines written as
// @NOW@ (the local time of the run) and @OS@ (this machine's system), and
// the time of a JSON document as @NOW@ too.
std::string hostNeutral(const std::string& text) {
    static const std::regex kNow(R"(^### Time Stamp:        \d\d:\d\d:\d\d \d\d-[A-Z][a-z]{2}-\d{4}$)",
                                 std::regex::multiline);
    static const std::regex kOs(R"(^### OS Version:        .*$)", std::regex::multiline);
    static const std::regex kJsonTime(R"re(("time": ?)"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")re");
    std::string out = std::regex_replace(text, kNow, "### Time Stamp:        @NOW@");
    out = std::regex_replace(out, kJsonTime, "$1\"@NOW@\"");
    return std::regex_replace(out, kOs, "### OS Version:        @OS@");
}

TEST_P(EndToEnd, Matches) {
    CaseFile c = parseCaseFile(GetParam().string(), readFile(GetParam()));
    bool wine = !windowsBuild().empty();
    if (wine && !c.notOnWindows.empty()) GTEST_SKIP() << "not on Windows: " << c.notOnWindows;
    if (wine && !c.user.empty()) GTEST_SKIP() << "not on Windows: Wine runs every program as one user";
    std::string trace = wine ? "" : traceSetting();
    CaseRun run;
    auto attempt = [&] {
        run = runCase(c, wine, trace);
        return run.wineFailure;
    };
    // Wine's own failures (a start that never happened, its loader failing
    // at exit) are no verdict on the program: the case runs once more from
    // a fresh start, and only a second failure of Wine fails it.
    std::string failure = wine ? runAgainAfterWineFailure(c.name, attempt, std::cout) : attempt();
    ASSERT_TRUE(failure.empty()) << c.name << ": " << failure << ", twice in a row";
    ASSERT_TRUE(run.stepProblem.empty()) << run.stepProblem;
    ProcessResult& r = run.result;
    if (wine) {
        r.out = withoutCarriageReturns(r.out);
        r.err = withoutCarriageReturns(r.err);
    }
    if (c.outputText.has_value()) {
        EXPECT_EQ(expand(*c.outputText), hostNeutral(r.out)) << "output of " << c.name;
    } else {
        EXPECT_EQ(expand(c.stdoutText), hostNeutral(r.out)) << "standard output of " << c.name;
        EXPECT_EQ(expand(c.stderrText), r.err) << "standard error of " << c.name;
    }
    EXPECT_EQ(c.status, r.status) << "exit status of " << c.name;
    for (const auto& [name, content] : c.madeFiles) {
        EXPECT_TRUE(fs::exists(folder_ + "/" + name)) << name << " not made by " << c.name;
        EXPECT_EQ(expand(content), readFile(folder_ + "/" + name)) << "file " << name << " of " << c.name;
    }
    if (c.logText) {
        EXPECT_EQ(expand(*c.logText), commandLog(folder_)) << "command log of " << c.name;
    }
    saveTrace(caseName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(caseFiles()),
                         [](const auto& param) { return caseName(param.param); });

}  // namespace
