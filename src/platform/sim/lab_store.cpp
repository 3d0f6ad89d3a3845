// The lab's state file: cached reads, locked atomic writes.
//
// Every simulated device request asks for the state, so the common path is
// one stat() and a comparison with the stamp of what was read last. Writers
// serialise on an advisory lock and replace the file by rename, so a reader
// sees either the old or the new document, never a half-written one.
#include "platform/sim/lab_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/posix/posix_host.h"
#include "platform/sim/lab_schedule.h"
#include "platform/sim/lab_text.h"

namespace {

std::string errorText(int code) {
    return std::strerror(code);
}

// Holds the lab's lock between processes for as long as it lives. The lock
// sits on its own file because the state file is replaced on every write;
// it is opened per use so that a forked child never shares a lock with its
// parent through an inherited descriptor.
class LabLock {
public:
    explicit LabLock(const std::string& statePath) {
        std::string lockPath = labTargetPath(statePath) + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        int rc = fd_ < 0 ? -1 : 0;
        while (rc == 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) rc = -1;
        }
        if (rc != 0) {
            int code = errno;
            if (fd_ >= 0) ::close(fd_);
            throw LabError("lab state file " + statePath + ": cannot lock " + lockPath + ": " +
                           errorText(code));
        }
    }
    ~LabLock() { ::close(fd_); }  // closing the last descriptor releases the lock
    LabLock(const LabLock&) = delete;
    LabLock& operator=(const LabLock&) = delete;

private:
    int fd_ = -1;
};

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

// What a lab file written before a field moved keeps in the older place
// goes to the current one whenever the lab is written: the schedule slots
// a controller kept itself move into its settings.
void adoptOlderPlaces(LabJson& state) {
    auto controllers = state.find("controllers");
    if (controllers == state.end() || !controllers->is_array()) return;
    for (LabJson& controller : *controllers) lab::adoptOlderSchedules(controller);
}

}  // namespace

std::string labStatePath() {
    const char* override = std::getenv("VX_SIM_STATE");
    if (override && override[0]) return override;
    // The host's own data folder: the lab serves the platform and so never
    // asks the platform (or a fake installed over it) where it lives.
    std::string folder = PosixHost().commonDataFolder("Qelt");
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "vx_sim.json";
}

std::string labTargetPath(const std::string& path) {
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

LabStore::LabStore(std::string path) : path_(std::move(path)) {}

bool LabStore::Stamp::matches(const struct stat& st) const {
    return valid && static_cast<uint64_t>(st.st_ino) == inode && static_cast<uint64_t>(st.st_dev) == device &&
           st.st_size == size && st.st_mtim.tv_sec == seconds && st.st_mtim.tv_nsec == nanoseconds;
}

void LabStore::Stamp::take(const struct stat& st) {
    valid = true;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    size = st.st_size;
    seconds = st.st_mtim.tv_sec;
    nanoseconds = st.st_mtim.tv_nsec;
}

LabError LabStore::fileError(const std::string& problem) const {
    return LabError("lab state file " + path_ + ": " + problem);
}

const LabJson& LabStore::state() {
    refresh(false);
    return state_;
}

void LabStore::refresh(bool locked) {
    for (;;) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) {
            if (stamp_.matches(st)) return;
            if (load()) return;
            continue;  // removed between the stat and the open: treat as missing
        }
        if (errno != ENOENT) throw fileError("cannot read: " + errorText(errno));
        if (!locked) {
            // Another process may be creating it at this moment; decide
            // under the lock, where exactly one of them writes the default.
            LabLock lock(path_);
            refresh(true);
            return;
        }
        LabJson fresh = builtinScenario("default");
        write(fresh);
        state_ = std::move(fresh);
        return;
    }
}

bool LabStore::load() {
    // Non-blocking, so that a FIFO in the file's place cannot stall the open;
    // anything but a regular file is refused before a byte is read.
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw fileError("cannot read: " + errorText(errno));
    }
    // The stamp comes from the open file itself, so it describes exactly the
    // bytes parsed here even if the path is replaced meanwhile.
    struct stat st {};
    std::string text;
    std::string problem;
    if (::fstat(fd, &st) != 0) {
        problem = "cannot read: " + errorText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else if (st.st_size > kMaxLabFileBytes) {
        problem = tooLarge();
    } else {
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = "cannot read: " + errorText(errno);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > static_cast<size_t>(kMaxLabFileBytes)) {
                problem = tooLarge();  // it grew while being read
                break;
            }
        }
    }
    ::close(fd);
    if (!problem.empty()) throw fileError(problem);

    LabJson parsed;
    problem = parseLabText(text, parsed);
    if (problem.empty()) problem = validateLab(parsed);
    if (!problem.empty()) throw fileError(problem);
    state_ = std::move(parsed);
    stamp_.take(st);
    return true;
}

std::string LabStore::tooLarge() {
    return "larger than " + std::to_string(kMaxLabFileBytes / (1024 * 1024)) + " MiB";
}

bool LabStore::modify(const std::function<bool(LabJson&)>& change) {
    LabLock lock(path_);
    refresh(true);
    LabJson changed = state_;
    if (!change(changed)) return false;
    adoptOlderPlaces(changed);
    std::string problem = validateLab(changed);
    if (!problem.empty()) throw fileError("change refused: " + problem);
    write(changed);
    state_ = std::move(changed);
    return true;
}

void LabStore::replace(const LabJson& state) {
    std::string problem = validateLab(state);
    if (!problem.empty()) throw fileError("change refused: " + problem);
    // The current file is not read: replacing is also how a damaged lab is
    // put right.
    LabJson copy = state;
    adoptOlderPlaces(copy);
    LabLock lock(path_);
    write(copy);
    state_ = std::move(copy);
}

void LabStore::write(const LabJson& state) {
    std::string text = labText(state);
    if (text.size() > static_cast<size_t>(kMaxLabFileBytes)) throw fileError("change refused: " + tooLarge());
    // A lab reached through a symbolic link is written where the link
    // points, so that the link stays a link.
    std::string target = labTargetPath(path_);
    std::string temp = target + ".tmp." + std::to_string(::getpid());
    removeStaleTemporaries(target);

    // The new file keeps the permissions and the owner of the one it
    // replaces, and gets a modification time strictly later than it: file
    // systems reuse inode numbers and keep coarse clocks, so without this two
    // quick writes of equal size could leave a stamp that matches a stale
    // cache elsewhere.
    struct stat old {};
    bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) throw fileError("cannot write: not a regular file");
    // A file its owner made read-only is not replaced, not even by root
    // (who may replace anything in a folder it can write).
    if (hadOld && ((old.st_mode & 0222) == 0 || (::geteuid() != 0 && ::access(target.c_str(), W_OK) != 0)))
        throw fileError("cannot write: the file is read-only");
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (hadOld && !laterThan(now, old.st_mtim)) {
        now = old.st_mtim;
        if (++now.tv_nsec == 1000000000) {
            now.tv_nsec = 0;
            ++now.tv_sec;
        }
    }

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw fileError("cannot write " + temp + ": " + errorText(errno));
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
        throw fileError("cannot write: " + errorText(code));
    }
    stamp_.take(written);  // rename keeps the inode and the times

    // The rename itself must reach the disk too. The new state is in place
    // already, so a folder that cannot be synced is no reason to fail.
    std::string folder = target.substr(0, target.find_last_of('/') + 1);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool LabStore::keepOwner(int fd, const struct stat& old, bool hadOld) {
    if (!hadOld) return true;
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0) return false;
    if (fresh.st_uid == old.st_uid && fresh.st_gid == old.st_gid) return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}
