// The command log: line format, appending, a disabled log and files that fail.
#include "library/command_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Each test gets a fresh directory from mkdtemp and a log path inside it that does not exist yet.
// TearDown deletes the directory with all it holds, so no test sees another test's file.
class CommandLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // array. A null result stops SetUp before folder is set.
        char pattern[] = "/tmp/vx_log_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/vx_mgmt.log";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads the whole log into a string. A missing file gives an empty string, not an error.
    std::string contents() const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder, path;
};

TEST_F(CommandLogTest, LineFormat) {
    // Setting TZ and calling tzset makes the local-time conversion give the expected UTC strings
    // on any host.
    setenv("TZ", "UTC", 1);
    tzset();
    CommandLog log("CLI", path, true);
    // Thu Jan  1 00:00:00 2026 UTC: the day of the month is padded with a blank.
    EXPECT_EQ("Thu Jan  1 00:00:00 2026 CLI [Enable BBU(controller=0): Success]\n",
              log.formatLine(1767225600, "Enable BBU(controller=0): Success"));
    EXPECT_EQ("Sun Dec 13 18:36:05 2026 CLI [x]\n", log.formatLine(1797186965, "x"));
}

TEST_F(CommandLogTest, AppendsOneLinePerWrite) {
    CommandLog log("CLI", path, true);
    log.write("Rescan Controller(controller=0, make os aware=yes): Success (nothing found)");
    log.write("Delete Unit(controller=0, unit=1, make os aware=yes): Failed");
    // The stamps come from the real clock, so only the shape is checked. The day field allows a
    // leading blank for days 1 to 9.
    std::regex line(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] \d\d:\d\d:\d\d \d{4} CLI \[.*\]\n)");
    std::string text = contents();
    // The index just past the first newline splits the text into the two writes. Each half must
    // match the whole pattern, including its own newline, so a merged, missing or extra line
    // fails.
    size_t first = text.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(text.substr(0, first), line)) << text;
    EXPECT_TRUE(std::regex_match(text.substr(first), line)) << text;
    EXPECT_NE(std::string::npos, text.find("[Delete Unit(controller=0, unit=1, make os aware=yes): Failed]\n"));
}

TEST_F(CommandLogTest, DisabledLogTouchesNoFile) {
    CommandLog log("CLI", path, false);
    // Capturing stderr shows that a disabled log also reports nothing.
    testing::internal::CaptureStderr();
    log.write("Set Rebuild Rate(controller=0, rate=3): Success");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CommandLogTest, FileThatCannotBeOpened) {
    std::filesystem::create_directory(path);  // a folder where the file should be
    CommandLog log("CLI", path, true);
    testing::internal::CaptureStderr();
    log.write("Enable BBU(controller=0): Success");
    EXPECT_EQ("Error: Could not open file " + path + "\n", testing::internal::GetCapturedStderr());
}

TEST_F(CommandLogTest, FileThatCannotBeWritten) {
    // /dev/full opens but fails every write. This reaches the write-error message, not the
    // open-error one.
    CommandLog log("CLI", "/dev/full", true);
    testing::internal::CaptureStderr();
    log.write("Enable BBU(controller=0): Success");
    EXPECT_EQ("Error: Could not write to file /dev/full\n", testing::internal::GetCapturedStderr());
}

TEST_F(CommandLogTest, ReadOnlyFileForAnOrdinaryUser) {
    { std::ofstream(path) << "kept\n"; }
    // The file is read-only and the folder cannot be written by others, so an ordinary user can
    // neither open the file for writing nor replace it.
    chmod(path.c_str(), 0444);
    chmod(folder.c_str(), 0755);
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    // The child does the write, so the privilege drop leaves the test process alone. The child's
    // stderr goes into the pipe.
    pid_t pid = fork();
    if (pid == 0) {
        // As root the permission bits would not apply: drop to nobody first.
        dup2(pipeFds[1], 2);
        // If the drop fails, exit code 2 makes the WEXITSTATUS assertion fail instead of testing
        // as root.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        CommandLog("CLI", path, true).write("Enable BBU(controller=0): Success");
        _exit(0);
    }
    // Closing the parent's write end lets read return once the child exits, even if the child
    // wrote nothing.
    close(pipeFds[1]);
    char buffer[512];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ("Error: Could not open file " + path + "\n", std::string(buffer, n > 0 ? n : 0));
    // The old content is still there, so the failed open did not truncate the file.
    EXPECT_EQ("kept\n", contents());
}

}  // namespace
