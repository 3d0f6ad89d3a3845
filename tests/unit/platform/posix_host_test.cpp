// The Linux host services and installing a platform over them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/new_file.h"
#include "platform/platform.h"
#include "support/fake_platform.h"

namespace {

TEST(PosixHost, CommonDataFolderIsCreatedWithItsParents) {
    char pattern[] = "/tmp/vx_host_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = std::string(pattern) + "/a/b";
    setenv("VX_DATA_DIR", root.c_str(), 1);
    EXPECT_EQ(root + "/Qelt", hostPlatform().commonDataFolder("Qelt"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Qelt"));
    // An existing folder is kept as it is.
    EXPECT_EQ(root + "/Qelt", hostPlatform().commonDataFolder("Qelt"));
    // A folder that cannot be made gives the root path.
    std::ofstream(std::string(pattern) + "/file") << "x";
    setenv("VX_DATA_DIR", (std::string(pattern) + "/file").c_str(), 1);
    EXPECT_EQ("/", hostPlatform().commonDataFolder("Qelt"));
    unsetenv("VX_DATA_DIR");
    std::filesystem::remove_all(pattern);
}

TEST(PosixHost, HostNames) {
    std::string shortName, longName;
    ASSERT_TRUE(hostPlatform().hostName(false, shortName));
    ASSERT_TRUE(hostPlatform().hostName(true, longName));
    EXPECT_FALSE(shortName.empty());
    EXPECT_EQ(std::string::npos, shortName.find('.'));
    EXPECT_EQ(0u, longName.rfind(shortName, 0)) << longName;
}

TEST(PosixHost, OperatingSystemDescriptionLevels) {
    utsname uts{};
    ASSERT_EQ(0, uname(&uts));
    std::string level0 = hostPlatform().osDescription(0);
    std::string level1 = hostPlatform().osDescription(1);
    std::string level2 = hostPlatform().osDescription(2);
    EXPECT_EQ(std::string(uts.machine) + " ", level0.substr(level0.size() - strlen(uts.machine) - 1));
    EXPECT_EQ(0u, level1.rfind(std::string(uts.sysname) + " ", 0));
    EXPECT_EQ(level1 + "(Kernel " + uts.release + ")\n", level2);
}

TEST(PosixHost, SystemErrorTexts) {
    EXPECT_EQ("No such file or directory", hostPlatform().systemErrorText(2));
    EXPECT_EQ("", hostPlatform().systemErrorText(0));
    EXPECT_EQ("", hostPlatform().systemErrorText(3999));
}

// What a command file may be: something read to its end, a regular file or
// a pipe the user made on purpose; neither a folder nor a device.
TEST(PosixHost, FilesAreRegularFilesAndPipes) {
    char pattern[] = "/tmp/vx_host_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    std::ofstream(folder + "/file") << "x";
    ASSERT_EQ(0, mkfifo((folder + "/pipe").c_str(), 0600));
    const struct {
        std::string path;
        bool file;
    } cases[] = {
        {folder + "/file", true}, {folder + "/pipe", true}, {folder, false},
        {"/dev/zero", false},     {"/dev/null", false},     {folder + "/missing", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.file, hostPlatform().isFile(c.path)) << c.path;
    std::filesystem::remove_all(folder);
}

// A new file at a user's name: in place only once placed, through nothing
// the name held before, and nothing left beside it either way.
TEST(PosixHost, NewFilesArePutInPlaceWhole) {
    char pattern[] = "/tmp/vx_host_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern, name = folder + "/out.dat", precious = folder + "/precious.txt";
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto entries = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.path() != precious;
        return n;
    };
    std::ofstream(precious) << "keep me";
    {
        NewFile file(name);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("abc", 3));
        EXPECT_FALSE(std::filesystem::exists(name));  // nothing at the name before place()
        ASSERT_TRUE(file.place());
    }
    EXPECT_EQ("abc", read(name));
    EXPECT_EQ(1u, entries());
    {
        NewFile file(name);  // never placed: the old file stays, no temporary remains
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("xyz", 3));
    }
    EXPECT_EQ("abc", read(name));
    EXPECT_EQ(1u, entries());
    std::filesystem::remove(name);
    ASSERT_EQ(0, symlink(precious.c_str(), name.c_str()));
    {
        NewFile file(name);
        ASSERT_TRUE(file.open() && file.write("new", 3) && file.place());
    }
    EXPECT_FALSE(std::filesystem::is_symlink(name));
    EXPECT_EQ("new", read(name));
    EXPECT_EQ("keep me", read(precious));
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
    NewFile file(name);
    EXPECT_FALSE(file.open());
    EXPECT_EQ("Is a directory", file.error());
    std::filesystem::remove_all(folder);
}

// A published file: FILE.tmp.PID while it is written, readable by everyone
// whatever the umask, then in place; a leftover at that name is never
// written through.
TEST(PosixHost, PublishedFilesAreNamedByProcessAndReadableByAll) {
    char pattern[] = "/tmp/vx_host_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern, name = folder + "/vx.prom";
    std::string temporary = name + ".tmp." + std::to_string(getpid());
    mode_t saved = umask(077);
    {
        NewFile file(name, NewFileKind::Published);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("vx 1\n", 5));
        EXPECT_TRUE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(name));
        ASSERT_TRUE(file.place());
    }
    umask(saved);
    struct stat st {};
    ASSERT_EQ(0, stat(name.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    ASSERT_EQ(0, symlink(name.c_str(), temporary.c_str()));
    {
        NewFile file(name, NewFileKind::Published);
        EXPECT_FALSE(file.open());
        EXPECT_EQ("File exists", file.error());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(temporary));
    std::filesystem::remove_all(folder);
}

TEST(Platform, InstalledPlatformReplacesTheHost) {
    EXPECT_EQ(&hostPlatform(), &platform());
    FakePlatform fake;
    fake.separator = '\\';
    setPlatform(&fake);
    EXPECT_EQ('\\', platform().pathSeparator());
    setPlatform(nullptr);
    EXPECT_EQ('/', platform().pathSeparator());
}

}  // namespace
