// What a read-only command costs on the large lab: through the lab's
// request trace, no command sends the same request twice, and its JSON
// output sends no request its text does not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"

namespace fs = std::filesystem;

namespace {

class RequestTrace : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_trace.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        env_ = {"PATH=/usr/bin:/bin", "HOME=" + folder_, "VX_DATA_DIR=" + folder_, "VX_CLI_LOG=off",
                "VX_SIM_STATE=" + folder_ + "/lab.json"};
        ProcessResult r = runProcess({VX_SIM_BINARY, "init", "large"}, env_, folder_, "", false);
        ASSERT_EQ(0, r.status) << r.err;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The trace lines of `vx_cli ARGS...`, which must succeed.
    std::vector<std::string> traceOf(const std::vector<std::string>& args) {
        std::string trace = folder_ + "/trace";
        fs::remove(trace);
        std::vector<std::string> argv = {VX_CLI_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = env_;
        env.push_back("VX_SIM_TRACE=" + trace);
        ProcessResult r = runProcess(argv, env, folder_, "", false);
        EXPECT_EQ(0, r.status) << r.err;
        std::ifstream in(trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string folder_;
    std::vector<std::string> env_;
};

std::string joined(const std::vector<std::string>& args) {
    std::string command;
    for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
    return command;
}

TEST_F(RequestTrace, ReadOnlyCommandsSendNoRequestTwice) {
    const std::vector<std::vector<std::string>> commands = {
        {"show"}, {"/c0", "show", "all"}, {"/c0/u0", "show", "all"}, {"/c0/p0", "show", "all"}};
    for (const auto& args : commands) {
        std::string command;
        for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
        std::vector<std::string> lines = traceOf(args);
        EXPECT_FALSE(lines.empty()) << command;
        std::map<std::string, int> seen;
        for (const std::string& line : lines) ++seen[line];
        std::ostringstream repeated;
        for (const auto& [line, count] : seen)
            if (count > 1) repeated << count << "x " << line << "\n";
        EXPECT_EQ("", repeated.str()) << "requests sent more than once by vx_cli " << command;
    }
}

// The JSON document is made from the very reads of the text display: the
// same requests, none more.
TEST_F(RequestTrace, JsonSendsNoMoreRequestsThanText) {
    const std::vector<std::vector<std::string>> commands = {
        {"show"},
        {"/c0", "show"},
        {"/c0", "show", "all"},
        {"/c7", "show", "unitstatus", "drivestatus", "bbustatus"},
        // A RAID-5, a RAID-10 and a RAID-6 unit: their tables and every word.
        {"/c0/u0", "show", "all"},
        {"/c0/u1", "show", "all"},
        {"/c3/u2", "show", "all"},
        {"/c0/u3", "show", "identify", "parity", "writedpo", "rebuildstatus"},
        // A port's row and every word, and the phy table.
        {"/c0/p0", "show"},
        {"/c0/p0", "show", "all"},
        {"/c0/p5", "show", "lspeed", "ncq", "identify", "temperature", "wwn"},
        {"/c0", "show", "phy"},
        {"/c0/phy1", "show"},
        {"show", "alarms"},
        {"/c1", "show", "events", "reverse"}};
    for (const auto& args : commands) {
        std::vector<std::string> text = traceOf(args);
        std::vector<std::string> jsonArgs = {"--json"};
        jsonArgs.insert(jsonArgs.end(), args.begin(), args.end());
        std::vector<std::string> json = traceOf(jsonArgs);
        EXPECT_LE(json.size(), text.size()) << joined(args);
        std::multiset<std::string> sent(text.begin(), text.end());
        std::ostringstream more;
        for (const std::string& line : json) {
            auto found = sent.find(line);
            if (found == sent.end())
                more << line << "\n";
            else
                sent.erase(found);
        }
        EXPECT_EQ("", more.str()) << "requests of vx_cli --json " << joined(args) << " that its text does not send";
    }
}

}  // namespace
