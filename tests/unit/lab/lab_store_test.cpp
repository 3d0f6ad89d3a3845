// The lab's state store: cached reads, atomic locked writes, damaged files, its path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>

#include "platform/sim/lab_store.h"
#include "platform/sim/lab_text.h"

namespace {

// Each test gets its own fresh folder from mkdtemp, with path naming the state file inside it;
// TearDown removes the whole folder, so lock files, temporary files, links and FIFOs made by a
// test go with it.
class LabStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array
        // rather than a string literal; on success it holds the name of the folder just made.
        char pattern[] = "/tmp/vx_lab_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/vx_sim.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads the state file in binary so tests compare exact bytes, down to indentation and the
    // final newline.
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream is flushed and closed at the end of the statement, so the whole text is
    // on disk before the next line runs; any earlier content is truncated.
    void put(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    // The folder's files besides the lock: the state file and nothing else,
    // no temporary file left behind.
    std::vector<std::string> files() const {
        // Directory order is unspecified, but every caller compares against a single name, so
        // order never matters here.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != "vx_sim.json.lock") names.push_back(entry.path().filename());
        return names;
    }

    // Expects `action` to throw LabError with exactly `message`.
    template <typename F>
    void expectLabError(const std::string& message, F action) {
        // Only LabError is caught: any other exception escapes and fails the test as an uncaught
        // exception, and a normal return is recorded as a non-fatal failure so the test goes on.
        try {
            action();
            ADD_FAILURE() << "no error, expected: " << message;
        } catch (const LabError& e) {
            EXPECT_EQ(message, e.what());
        }
    }

    // Set in SetUp; path is always folder + "/vx_sim.json", the name the lock filter in files() is
    // built from.
    std::string folder, path;
};

// Treats a missing counter as 0, so the first call on a fresh lab writes 1; returning true tells
// modify to write the change.
bool bump(LabJson& state) {
    state["counter"] = state.value("counter", 0) + 1;
    return true;
}

// With no file at path, reading creates one: both the in-memory state and the file's bytes must
// equal the default scenario.
TEST_F(LabStoreTest, MissingFileIsCreatedFromTheDefaultScenario) {
    LabStore store(path);
    EXPECT_EQ(builtinScenario("default"), store.state());
    EXPECT_EQ(labText(builtinScenario("default")), contents());
    // A find result of 0 means the file starts with this prefix: two-space indentation,
    // controllers as the first key and family as the first field of the first controller.
    EXPECT_EQ(0u, contents().find("{\n  \"controllers\": [\n    {\n      \"family\": 8,"));
    EXPECT_EQ('\n', contents().back());
}

TEST_F(LabStoreTest, DamagedFileIsReportedAndNeverTouched) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"controllers\": [\n    {\"family\": 8,}\n  ]\n}\n",
         "not valid JSON at line 3, column 18: unexpected '}'; expected string literal"},
        {"", "not valid JSON at line 1, column 1: unexpected end of input; expected '[', '{', or a literal"},
        {"{\"controllers\": []} x", "not valid JSON at line 1, column 21: invalid literal; expected end of input"},
        {"{\"controllers\": [{\"family\": 5}]}", "controllers[0].family: must be 3, 4, 6, 7 or 8"},
        {"{\"controllers\": [],\n \"note\": 1e400}", "number out of range at line 2, column 10: number overflow parsing '1e400'"},
        // Nesting that would make every write crash or explode.
        {"{\"controllers\": [], \"note\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than 64 levels at line 1, column 92"},
        {"{\"note\": \"[[[[\", \"controllers\": [{\"family\": 8, \"x\": " + std::string(63, '{') + std::string(63, '}') +
             "}]}",
         "nested deeper than 64 levels at line 1, column 114"},
    };
    // A new store for each case, so nothing cached from the previous case can hide the damage;
    // both reading and modifying must fail with the same message.
    for (const auto& [bytes, problem] : cases) {
        put(bytes);
        std::string message = "lab state file " + path + ": " + problem;
        LabStore store(path);
        expectLabError(message, [&] { store.state(); });
        expectLabError(message, [&] { store.modify(bump); });
        // The damaged bytes stay exactly as they were and no temporary file is left beside them.
        EXPECT_EQ(bytes, contents());
        EXPECT_EQ(std::vector<std::string>{"vx_sim.json"}, files());
    }
    // Putting a directory where the file was checks the file-type test on a path that exists but
    // cannot be read as a file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    expectLabError("lab state file " + path + ": not a regular file", [&] { LabStore(path).state(); });
}

TEST_F(LabStoreTest, DeepestNestingAllowedIsRead) {
    // 62 nested arrays inside the top-level object; the store must hand back the same value as
    // parsing the note on its own.
    std::string note = std::string(62, '[') + std::string(62, ']');
    put("{\"controllers\": [], \"note\": " + note + "}");
    EXPECT_EQ(LabJson::parse(note), LabStore(path).state()["note"]);
}

// What is no regular file is refused before a byte is read: a device that
// never ends, a FIFO that never answers, a file past the size limit.
TEST_F(LabStoreTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::string fifo = folder + "/fifo.json", big = folder + "/big.json";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    std::ofstream(big) << R"({"controllers": []})";
    // The file is padded with zero bytes to one past the limit; those bytes are not valid JSON, so
    // getting the size message proves the size check runs before any parsing.
    std::filesystem::resize_file(big, kMaxLabFileBytes + 1);
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {big, "larger than 16 MiB"},
    };
    // Reading and modifying must both refuse each case; a blocking read of the FIFO or an endless
    // read of /dev/zero would hang the test instead of failing it.
    for (const auto& item : cases) {
        const std::string &file = item.first, &problem = item.second;
        expectLabError("lab state file " + file + ": " + problem, [&] { LabStore(file).state(); });
        expectLabError("lab state file " + file + ": " + problem, [&] { LabStore(file).modify(bump); });
    }
    // On the write path the refusal carries the "cannot write:" prefix, unlike the read path's
    // bare problem text.
    expectLabError("lab state file " + fifo + ": cannot write: not a regular file",
                   [&] { LabStore(fifo).replace(builtinScenario("empty")); });
}

// A lab reached through a link is written where the link points, keeping
// the file's mode and owner; a file nobody may write is not replaced.
TEST_F(LabStoreTest, WritesThroughLinksAndKeepsModeAndOwner) {
    put(R"({"controllers": []})");
    const std::string link = folder + "/link.json";
    // The link target is relative, so it resolves against the link's own folder.
    std::filesystem::create_symlink("vx_sim.json", link);
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    // Changing the owner needs root, so the owner is set and checked only then; the mode check
    // runs for every user.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, chown(path.c_str(), 1, 1));
    }
    LabStore store(link);
    EXPECT_TRUE(store.modify(bump));
    // The link must still be a link after the write: the new file went to where it points and did
    // not take the link's place.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(1, LabStore(path).state()["counter"]);
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    // The write puts a new file in place, yet it must carry the old file's 0640 mode rather than a
    // default mode.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    if (root) {
        EXPECT_EQ(1u, st.st_uid);
        EXPECT_EQ(1u, st.st_gid);
    }

    // The folder stays writable, so putting a file in place would still work; the refusal must
    // come from the file's own read-only mode.
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    std::string before = contents();
    // The message names the path as the store was given it: the link here and the real path on the
    // next line.
    expectLabError("lab state file " + link + ": cannot write: the file is read-only", [&] { store.modify(bump); });
    expectLabError("lab state file " + path + ": cannot write: the file is read-only",
                   [&] { LabStore(path).replace(builtinScenario("empty")); });
    EXPECT_EQ(before, contents());
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 07777);
}

// Writers killed half-way leave their temporary files; the next write
// removes those of processes that are gone, and no other file.
TEST_F(LabStoreTest, TheNextWriteRemovesStaleTemporaryFiles) {
    put(R"({"controllers": []})");
    // A child that exits at once and is reaped leaves a process number that belongs to no running
    // process.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(gone, waitpid(gone, nullptr, 0));
    const std::string stale = path + ".tmp." + std::to_string(gone);
    // The test's parent is running for as long as the test is, so a temporary file named after it
    // must survive the cleanup.
    const std::string live = path + ".tmp." + std::to_string(getppid());
    // A suffix that is not a process number is never treated as stale.
    const std::string other = path + ".tmp.notes";
    // Each holds a lone "{", which is not valid JSON, so none of them could be mistaken for a
    // sound state.
    for (const std::string& file : {stale, live, other}) std::ofstream(file) << "{";
    LabStore store(path);
    EXPECT_TRUE(store.modify(bump));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Links planted beside the lab where it writes (its temporary file, whose
// name holds the writer's process number, and its lock) are never
// followed: the files they point to keep their content, and a link to
// nothing makes no file there.
TEST_F(LabStoreTest, PlantedLinksAreNotFollowed) {
    put(R"({"controllers": []})");
    const std::string precious = folder + "/precious.txt", nowhere = folder + "/nowhere.txt";
    std::ofstream(precious) << "keep me";
    // The temporary name this process's own write will use: the state path, ".tmp." and the
    // process number.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    ASSERT_EQ(0, symlink(precious.c_str(), temp.c_str()));
    LabStore store(path);
    EXPECT_TRUE(store.modify(bump));
    EXPECT_EQ(1, store.state()["counter"]);
    // The planted link is gone after the write, and the file it pointed to is checked at the end.
    EXPECT_FALSE(std::filesystem::exists(temp));
    std::filesystem::remove(path + ".lock");
    // A dangling link in the lock's place: opening the lock through it would create the file it
    // names.
    ASSERT_EQ(0, symlink(nowhere.c_str(), (path + ".lock").c_str()));
    // The expected text is the system's message for ELOOP, the error an open that refuses to
    // follow a final link gives. The modify fails here even though the state file itself is sound,
    // since the lock is needed before anything is written.
    expectLabError("lab state file " + path + ": cannot lock " + path + ".lock: Too many levels of symbolic links",
                   [&] { store.modify(bump); });
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    std::ifstream in(precious);
    EXPECT_EQ("keep me", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

TEST_F(LabStoreTest, RereadsOnlyWhenTheFileChanged) {
    // The clock value is a single digit, so the next write keeps the size unchanged as well as the
    // inode.
    put(R"({"clock": 1, "controllers": []})");
    LabStore store(path);
    EXPECT_EQ(1, store.state()["clock"]);
    struct stat before {};
    ASSERT_EQ(0, stat(path.c_str(), &before));

    // Same inode, same size, same modification time: the cache stands.
    put(R"({"clock": 2, "controllers": []})");
    // put changed the modification time; setting the old access and modification times back leaves
    // inode, size and time all as they were when the file was cached.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    EXPECT_EQ(1, store.state()["clock"]);

    // A newer modification time makes it read the file again.
    timespec later[2] = {before.st_atim, before.st_mtim};
    // One second later is enough to count as a change and force a fresh read.
    later[1].tv_sec += 1;
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), later, 0));
    EXPECT_EQ(2, store.state()["clock"]);
}

TEST_F(LabStoreTest, ModifyReplacesTheFileAndKeepsFieldOrder) {
    // Keys are deliberately out of order, zeta before alpha and b before a, to show they are not
    // sorted on rewrite.
    put(R"({"zeta": true, "controllers": [], "alpha": {"b": 1, "a": 2}})");
    struct stat before {};
    ASSERT_EQ(0, stat(path.c_str(), &before));
    LabStore store(path);
    EXPECT_TRUE(store.modify([](LabJson& s) { s["clock"] = 7; return true; }));

    // The new key is appended after the existing ones, and the rest keep their order.
    LabJson expected = LabJson::parse(R"({"zeta": true, "controllers": [], "alpha": {"b": 1, "a": 2}, "clock": 7})");
    EXPECT_EQ(labText(expected), contents());
    EXPECT_EQ(expected, store.state());
    EXPECT_EQ(expected, LabStore(path).state());
    struct stat after {};
    ASSERT_EQ(0, stat(path.c_str(), &after));
    // A different inode shows the file was replaced by a new one rather than rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed into place
    EXPECT_EQ(std::vector<std::string>{"vx_sim.json"}, files());
}

TEST_F(LabStoreTest, FailedChangesWriteNothing) {
    put(R"({"controllers": []})");
    LabStore store(path);
    // A change function that returns false makes modify return false and write nothing.
    EXPECT_FALSE(store.modify([](LabJson& s) { s["clock"] = 1; return false; }));
    // An exception from the change function leaves modify with its own type, not wrapped in
    // LabError.
    EXPECT_THROW(store.modify([](LabJson& s) -> bool {
        s["clock"] = 2;
        throw std::runtime_error("firmware says no");
    }),
                 std::runtime_error);
    // Adds a controller with no family; validation after the change must refuse it with the
    // "change refused:" prefix and the validator's path.
    auto addBareController = [](LabJson& s) {
        s["controllers"].push_back(LabJson::object());
        return true;
    };
    expectLabError("lab state file " + path + ": change refused: controllers[0].family: missing",
                   [&] { store.modify(addBareController); });
    expectLabError("lab state file " + path + ": change refused: top level: must be an object",
                   [&] { store.replace(LabJson::array()); });
    // The bytes are still put's compact text; any rewrite through labText would have reformatted
    // them.
    EXPECT_EQ(R"({"controllers": []})", contents());
    // The cached state shows none of the refused edits, so the changes made to s by the four
    // refused calls were not kept.
    EXPECT_EQ(LabJson::parse(R"({"controllers": []})"), store.state());
}

TEST_F(LabStoreTest, WriteFailureKeepsTheOldFile) {
    put(R"({"controllers": []})");
    LabStore store(path);
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // Soft file-size limit of 64 bytes, so writing the default scenario must run past it for the
    // expected error.
    rlimit small = saved;
    small.rlim_cur = 64;
    // Past the limit a write raises SIGXFSZ, whose default action ends the process; ignoring it
    // makes the write fail with EFBIG instead, whose message is "File too large".
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    expectLabError("lab state file " + path + ": cannot write: File too large",
                   [&] { store.replace(builtinScenario("default")); });
    // Both are restored before the checks, so later writes in this process are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(R"({"controllers": []})", contents());
    // The failed write leaves no temporary file behind.
    EXPECT_EQ(std::vector<std::string>{"vx_sim.json"}, files());
    EXPECT_EQ(LabJson::parse(R"({"controllers": []})"), store.state());
}

TEST_F(LabStoreTest, ReplaceRepairsADamagedLab) {
    // replace does not need the old file to parse: it writes the given state over damaged content.
    put("{ broken");
    LabStore store(path);
    store.replace(builtinScenario("families"));
    EXPECT_EQ(labText(builtinScenario("families")), contents());
    EXPECT_EQ(builtinScenario("families"), LabStore(path).state());
}

TEST_F(LabStoreTest, TwoProcessesLoseNoChange) {
    put(R"({"counter": 0, "controllers": []})");
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        // Each child does 200 bumps and leaves with _exit so it runs none of the parent's exit
        // handlers; exit status 1 reports any exception.
        if (child == 0) {
            try {
                LabStore store(path);
                for (int i = 0; i < 200; ++i) store.modify(bump);
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 400 is 2 × 200: it holds only if every read-modify-write takes the lock and starts from the
    // latest file, not from a stale cache.
    EXPECT_EQ(400, LabStore(path).state()["counter"]);
}

// Writers killed at any moment: the file always reads as a sound state, old
// or new (the counter never goes back), and the next write leaves no
// temporary file behind.
TEST_F(LabStoreTest, KilledWritersLeaveOldOrNewStateAndNoTemporaryFile) {
    put(R"({"counter": 0, "controllers": []})");
    // Fixed seed, so every run kills the writers at the same sequence of moments.
    std::mt19937 moments(20261214);  // fixed, so that a failure repeats
    int64_t seen = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LabStore store(path);
            // The child writes until it is killed; it never leaves the loop otherwise.
            for (;;) store.modify(bump);
        }
        // Sleep 0 to 20000 microseconds, so the kill lands at varied points within a write.
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(moments));
        kill(child, SIGKILL);
        ASSERT_EQ(child, waitpid(child, nullptr, 0));
        LabStore reader(path);
        // state() throws on a damaged file, which fails the test as an uncaught exception.
        int64_t counter = reader.state()["counter"];
        EXPECT_GE(counter, seen) << "round " << round;
        seen = counter;
    }
    // This write also removes the temporary files of the killed children, whose processes are
    // gone, so only the state file remains.
    EXPECT_TRUE(LabStore(path).modify(bump));
    EXPECT_EQ(std::vector<std::string>{"vx_sim.json"}, files());
    EXPECT_EQ(seen + 1, LabStore(path).state()["counter"]);
}

TEST_F(LabStoreTest, StatePath) {
    // VX_SIM_STATE, when set, is the path itself.
    setenv("VX_SIM_STATE", path.c_str(), 1);
    EXPECT_EQ(path, labStatePath());
    // An empty VX_SIM_STATE counts as unset: the path then comes from VX_DATA_DIR plus
    // "/Qelt/vx_sim.json".
    setenv("VX_SIM_STATE", "", 1);
    setenv("VX_DATA_DIR", folder.c_str(), 1);
    EXPECT_EQ(folder + "/Qelt/vx_sim.json", labStatePath());
    // Both are removed so later tests in this process see neither variable.
    unsetenv("VX_SIM_STATE");
    unsetenv("VX_DATA_DIR");
}

}  // namespace
