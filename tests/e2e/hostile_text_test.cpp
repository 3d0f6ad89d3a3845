// Text from a controller, a drive, a battery, an enclosure, the event queue,
// a firmware image or the lab file never reaches the terminal raw: one
// hostile byte string (escape sequences, BEL, an OSC title, CR, a line feed
// that would forge a line, a C1 character, a backslash, bytes that are not
// UTF-8) is put in every such field and each display that shows it is run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_process.h"

namespace fs = std::filesystem;

namespace {

// 15 bytes: it fits the controller's 16-byte text fields whole.
const std::string kHostile = "\x1b]0;x\a\x1b[2J\r\n\xc2\x9b\\";
// The same as every display shows it.
const std::string kShown = "\\x1B]0;x\\x07\\x1B[2J\\x0D\\x0A\\xC2\\x9B\\\\";
// A 32-byte buffer of the library holds 31 bytes: the escapes that fit whole.
const std::string kShownIn31 = "\\x1B]0;x\\x07\\x1B[2J\\x0D\\x0A";
// The event parameter tries to add a line of its own to the event list.
const std::string kForgedLine = "\nc0   [Mon Jan 01 2026 00:00:00]  ERROR     forged";
// A firmware image's 16-byte version: bytes that are not UTF-8 too.
const std::string kImageVersion = "\xff\a\x1b[2J\\\xc0";
// The lab keeps only UTF-8 (a byte that is not becomes U+FFFD) and reports
// the version it took in use from then on.
const std::string kImageVersionKept = "\xef\xbf\xbd\\x07\\x1B[2J\\\\\xef\xbf\xbd";

struct Display {
    const char* what;
    std::vector<std::vector<std::string>> before;  // vx_sim or vx_cli first
    std::vector<std::string> argv;                  // vx_sim or vx_cli
    std::string shows;                              // a piece of the output
};

// Nothing in `output` can drive a terminal: valid UTF-8 with no control
// character but the line feed.
std::string firstUnsafeByte(const std::string& output) {
    for (size_t at = 0; at < output.size();) {
        unsigned char c = static_cast<unsigned char>(output[at]);
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            ++at;
            continue;
        }
        size_t length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = length != 0 && at + length <= output.size();
        for (size_t i = 1; ok && i < length; ++i) ok = (static_cast<unsigned char>(output[at + i]) & 0xC0) == 0x80;
        // U+0080..U+009F, the C1 controls.
        if (ok && c == 0xC2 && static_cast<unsigned char>(output[at + 1]) < 0xA0) ok = false;
        if (!ok) return "byte " + std::to_string(c) + " at " + std::to_string(at);
        at += length;
    }
    return "";
}

class HostileText : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vx_hostile.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        env_ = {"PATH=/usr/bin:/bin", "HOME=" + folder_, "VX_DATA_DIR=" + folder_, "VX_CLI_LOG=off",
                "VX_SIM_STATE=" + folder_ + "/lab.json"};
        ASSERT_EQ(0, run({VX_SIM_BINARY, "init", "default"}).status);
        ProcessResult exported = run({VX_SIM_BINARY, "export"});
        ASSERT_EQ(0, exported.status);
        nlohmann::json lab = nlohmann::json::parse(exported.out);
        nlohmann::json& c = lab["controllers"][0];
        for (const char* field : {"model", "serial", "firmware", "bios", "monitor"}) c[field] = kHostile;
        for (const char* field : {"pcb", "pchip", "achip"}) c[field] = kHostile.substr(0, 8);
        nlohmann::json& drive = c["drives"][0];
        drive["model"] = kHostile;
        drive["serial"] = kHostile;
        drive["firmware"] = kHostile.substr(0, 8);
        c["bbu"]["serial"] = kHostile;
        c["settings"]["error_log"] = "first line\n" + kHostile + "\nlast line\n";
        c["settings"]["error_log_ext"] = kHostile;
        c["enclosures"][0]["help_text"] = "help\n" + kHostile;
        c["units"][0]["name"] = kHostile;
        c["events"] = nlohmann::json::array(
            {{{"id", 1}, {"time", 1767226600}, {"code", 5}, {"severity", 3}, {"param", kForgedLine},
              {"message", kHostile}}});
        std::ofstream(folder_ + "/hostile.json") << lab.dump();
    }
    void TearDown() override { fs::remove_all(folder_); }

    ProcessResult run(const std::vector<std::string>& argv) {
        return runProcess(argv, env_, folder_, "", false);
    }
    static std::vector<std::string> binary(std::vector<std::string> argv) {
        argv[0] = argv[0] == "vx_sim" ? VX_SIM_BINARY : VX_CLI_BINARY;
        return argv;
    }

    std::string folder_;
    std::vector<std::string> env_;
};

TEST_F(HostileText, EveryDisplayShowsTheTextEscaped) {
    const std::string image = "fw.img";
    const std::vector<std::string> makeImage = {"vx_sim", "image", "/c0", image, "version=" + kImageVersion};
    const Display displays[] = {
        {"controller model", {}, {"vx_cli", "/c0", "show", "model"}, "/c0 Model = " + kShown + "\n"},
        {"controller serial", {}, {"vx_cli", "/c0", "show", "serial"}, "/c0 Serial Number = " + kShownIn31 + "\n"},
        {"controller firmware", {}, {"vx_cli", "/c0", "show", "firmware"}, "/c0 Firmware Version = " + kShownIn31 + "\n"},
        {"controller BIOS", {}, {"vx_cli", "/c0", "show", "bios"}, "/c0 Bios Version = " + kShownIn31 + "\n"},
        {"controller boot loader", {}, {"vx_cli", "/c0", "show", "monitor"}, kShownIn31 + "\n"},
        {"controller board", {}, {"vx_cli", "/c0", "show", "pcb"}, "\\x1B]0;x\\x07\\x1B[\n"},
        {"controller chips", {}, {"vx_cli", "/c0", "show", "pchip", "achip"}, "\\x1B]0;x\\x07\\x1B[\n"},
        {"controller summary", {}, {"vx_cli", "show"}, "c0    \\x1B]0;x\\x07 6 "},
        {"controller identity in JSON", {}, {"vx_cli", "--json", "/c0", "show", "model"},
         "\"model\":\"\\\\x1B]0;x\\\\x07\\\\x1B[2J\\\\x0D\\\\x0A\\\\xC2\\\\x9B\\\\\\\\\""},
        {"drive model", {}, {"vx_cli", "/c0/p0", "show", "model"}, "/c0/p0 Model = " + kShown + "\n"},
        {"drive serial", {}, {"vx_cli", "/c0/p0", "show", "serial"}, "/c0/p0 Serial = " + kShownIn31 + "\n"},
        {"drive firmware", {}, {"vx_cli", "/c0/p0", "show", "firmware"},
         "/c0/p0 Firmware Version = \\x1B]0;x\\x07\\x1B[\n"},
        {"drive in the port list", {}, {"vx_cli", "/c0", "show"}, "/c0/e0/slt0  \\x1B]0;x\\x07\\x1B[2J \n"},
        {"battery serial", {}, {"vx_cli", "/c0/bbu", "show", "serial"}, "= " + kShownIn31 + "\n"},
        {"unit name", {}, {"vx_cli", "/c0/u0", "show", "name"}, "/c0/u0 name = \\x1B]0;x\\x07\\x1B[2J\\ \n"},
        {"diagnostic log, its lines kept",
         {},
         {"vx_cli", "/c0", "show", "diag"},
         "\nfirst line\n\\x1B]0;x\\x07\\x1B[2J\\x0D\n\\xC2\\x9B\\\\\nlast line\n"},
        {"controller log", {}, {"vx_cli", "/c0", "show", "diag"}, "\n\\x1B]0;x\\x07\\x1B[2J\\x0D\n\\xC2\\x9B\\\\\n"},
        {"enclosure help text",
         {},
         {"vx_cli", "/c0/e0", "show", "diag"},
         "Diagnostic Help Text = \nhelp\n\\x1B]0;x\\x07\\x1B[2J\\x0D\n\\xC2\\x9B\\\\"},
        {"event message and parameter",
         {},
         {"vx_cli", "/c0", "show", "alarms"},
         "INFO      " + kShown + ": \\x0Ac0   [Mon Jan 01 2026 00:00:00]  ERROR     forged\n"},
        {"event posted by vx_sim",
         {{"vx_sim", "post", "/c0", "5", "1", kForgedLine, kHostile}},
         {"vx_cli", "/c0", "show", "events"},
         "ERROR     " + kShown + ": \\x0Ac0   [Mon Jan 01 2026 00:00:00]  ERROR     forged\n"},
        {"image version in the recommendation table",
         {makeImage},
         {"vx_cli", "/c0", "update", "fw=" + image},
         "\n\\xFF\\x07\\x1B[2J "},
        {"image version once running",
         {makeImage, {"vx_cli", "/c0", "update", "fw=" + image, "force"}, {"vx_sim", "reset", "/c0"}},
         {"vx_cli", "/c0", "show", "firmware"},
         "/c0 Firmware Version = " + kImageVersionKept + "\n"},
        {"lab summary", {}, {"vx_sim", "show"}, ", model " + kShown + ", serial " + kShown + ", "},
        {"lab summary of a unit", {}, {"vx_sim", "show"}, ", name " + kShown + "\n"},
        {"lab summary of a pending image",
         {makeImage, {"vx_cli", "/c0", "update", "fw=" + image, "force"}},
         {"vx_sim", "show"},
         "  firmware " + kImageVersionKept + " pending until reset\n"},
    };
    for (const Display& d : displays) {
        ASSERT_EQ(0, run({VX_SIM_BINARY, "init", "hostile.json"}).status) << d.what;
        for (const auto& before : d.before) {
            ProcessResult r = run(binary(before));
            ASSERT_EQ(0, r.status) << d.what << ": " << r.out << r.err;
        }
        ProcessResult r = run(binary(d.argv));
        std::string output = r.out + r.err;
        EXPECT_NE(std::string::npos, output.find(d.shows)) << d.what << ":\n" << output;
        EXPECT_EQ("", firstUnsafeByte(output)) << d.what << ":\n" << output;
        EXPECT_EQ(std::string::npos, output.find("\nc0   [Mon Jan 01 2026")) << d.what;
    }
}

}  // namespace
