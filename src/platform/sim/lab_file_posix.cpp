// The lab's state file on a POSIX host: flock, stat stamps, rename.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/posix/posix_host.h"
#include "platform/sim/lab_file.h"

namespace labfile {

namespace {

std::string errorText(int code) {
    return std::strerror(code);
}

Stamp stampOf(const struct stat& st) {
    Stamp s;
    s.valid = true;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = st.st_size;
    s.seconds = st.st_mtim.tv_sec;
    s.nanoseconds = st.st_mtim.tv_nsec;
    return s;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Removes the temporary files that writers killed half-way left next to
// `target`: "NAME.tmp.PID" of a process that no longer exists. The caller
// holds the lock, so no live writer of this lab is among them.
void removeStaleTemporaries(const std::string& target) {
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlink((slash == std::string::npos ? name : folder + name).c_str());
    }
    ::closedir(dir);
}

bool laterThan(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Gives the new file `fd` the owner and group of the file it replaces.
bool keepOwner(int fd, const struct stat& old, bool hadOld) {
    if (!hadOld) return true;
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0) return false;
    if (fresh.st_uid == old.st_uid && fresh.st_gid == old.st_gid) return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

}  // namespace

// Opened per use so that a forked child never shares a lock with its
// parent through an inherited descriptor. A link at the lock's name is not
// followed: it could make the lab create a file wherever it points.
Lock::Lock(const std::string& statePath) : lockPath_(targetPath(statePath) + ".lock") {
    int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    int rc = fd < 0 ? -1 : 0;
    while (rc == 0 && ::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) rc = -1;
    }
    if (rc != 0) {
        int code = errno;
        if (fd >= 0) ::close(fd);
        throw Failure{"cannot lock " + lockPath_ + ": " + errorText(code)};
    }
    handle_ = fd;
}

Lock::~Lock() {
    ::close(static_cast<int>(handle_));  // closing the last descriptor releases the lock
}

// Polls rather than blocks, so that the wait ends when it should without a
// timer signal. A link at the name is refused, as at the lab's own lock.
bool HeldLock::take(const std::string& lockPath, uint32_t milliseconds) {
    release();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw Failure{"cannot lock " + lockPath + ": " + errorText(errno)};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle_ = fd;
            return true;
        }
        int code = errno;
        if (code != EWOULDBLOCK && code != EINTR) {
            ::close(fd);
            throw Failure{"cannot lock " + lockPath + ": " + errorText(code)};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void HeldLock::release() {
    if (handle_ == -1) return;
    ::close(static_cast<int>(handle_));  // closing the descriptor releases the lock
    handle_ = -1;
}

bool probe(const std::string& path, Stamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        stamp = stampOf(st);
        return true;
    }
    if (errno == ENOENT) return false;
    throw Failure{"cannot read: " + errorText(errno)};
}

bool read(const std::string& path, int64_t limit, const std::string& tooLarge, std::string& text, Stamp& stamp) {
    // Non-blocking, so that a FIFO in the file's place cannot stall the open;
    // anything but a regular file is refused before a byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw Failure{"cannot read: " + errorText(errno)};
    }
    // The stamp comes from the open file itself, so it describes exactly the
    // bytes read here even if the path is replaced meanwhile.
    struct stat st {};
    std::string problem;
    if (::fstat(fd, &st) != 0) {
        problem = "cannot read: " + errorText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else if (st.st_size > limit) {
        problem = tooLarge;
    } else {
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = "cannot read: " + errorText(errno);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > static_cast<size_t>(limit)) {
                problem = tooLarge;  // it grew while being read
                break;
            }
        }
    }
    ::close(fd);
    if (!problem.empty()) throw Failure{problem};
    stamp = stampOf(st);
    return true;
}

Stamp writeAtomically(const std::string& target, const std::string& text) {
    std::string temp = target + ".tmp." + std::to_string(::getpid());
    removeStaleTemporaries(target);

    // The new file keeps the permissions and the owner of the one it
    // replaces, and gets a modification time strictly later than it: file
    // systems reuse inode numbers and keep coarse clocks, so without this two
    // quick writes of equal size could leave a stamp that matches a stale
    // cache elsewhere.
    struct stat old {};
    bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) throw Failure{"cannot write: not a regular file"};
    // A file its owner made read-only is not replaced, not even by root
    // (who may replace anything in a folder it can write).
    if (hadOld && ((old.st_mode & 0222) == 0 || (::geteuid() != 0 && ::access(target.c_str(), W_OK) != 0)))
        throw Failure{"cannot write: the file is read-only"};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (hadOld && !laterThan(now, old.st_mtim)) {
        now = old.st_mtim;
        if (++now.tv_nsec == 1000000000) {
            now.tv_nsec = 0;
            ++now.tv_sec;
        }
    }

    // Created new, never through a link or into a file someone planted at
    // the name: what holds this process's number there now is no live
    // writer's (the caller holds the lock), so it goes and the create is
    // tried once more.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), flags, 0644);
    if (fd < 0) throw Failure{"cannot write " + temp + ": " + errorText(errno)};
    const timespec times[2] = {now, now};
    struct stat written {};
    bool ok = (!hadOld || ::fchmod(fd, old.st_mode & 07777) == 0) && keepOwner(fd, old, hadOld) &&
              writeAll(fd, text) && ::futimens(fd, times) == 0 && ::fsync(fd) == 0 && ::fstat(fd, &written) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw Failure{"cannot write: " + errorText(code)};
    }

    // The rename itself must reach the disk too. The new state is in place
    // already, so a folder that cannot be synced is no reason to fail.
    std::string folder = target.substr(0, target.find_last_of('/') + 1);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return stampOf(written);  // rename keeps the inode and the times
}

std::string targetPath(const std::string& path) {
    std::string target = path;
    // A bounded walk, so that a loop of links ends.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        char link[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n <= 0) return target;
        std::string next(link, static_cast<size_t>(n));
        size_t slash = target.find_last_of('/');
        if (next[0] != '/' && slash != std::string::npos) next = target.substr(0, slash + 1) + next;
        target = next;
    }
    return target;
}

void appendLine(const std::string& file, const std::string& line) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

char separator() {
    return '/';
}

std::string dataFolder(const std::string& subfolder) {
    return PosixHost().commonDataFolder(subfolder);
}

}  // namespace labfile
