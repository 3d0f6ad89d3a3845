// The file-system side of the lab's state store: what differs between a
// POSIX host and Windows (the lock between processes, the version stamp of
// a file, atomic replacement). The store's logic above it is the same on
// both.
#pragma once

#include <cstdint>
#include <string>

namespace labfile {

// What identifies one version of a file: equal stamps mean the same bytes.
struct Stamp {
    bool valid = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp& other) const = default;
};

// A failure of a file operation; `what` is the text after the file's name,
// such as "cannot read: Permission denied".
struct Failure {
    std::string what;
};

// Holds the lab's lock between processes for as long as it lives. The lock
// sits on its own file (the state path's target plus ".lock") because the
// state file is replaced on every write. Throws Failure.
class Lock {
public:
    explicit Lock(const std::string& statePath);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    intptr_t handle_ = -1;
    std::string lockPath_;
};

// A lock between processes that one process holds from one call to another
// for as long as it likes: the controllers' configuration locks. Unlike
// Lock, taking it waits only so long. The system gives it back when the
// process ends, however it ends.
class HeldLock {
public:
    HeldLock() = default;
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Takes the lock on the file `lockPath` (created when missing), waiting
    // up to `milliseconds` while another process holds it; false when it is
    // still held then. Throws Failure.
    bool take(const std::string& lockPath, uint32_t milliseconds);
    void release();
    bool held() const { return handle_ != -1; }

private:
    intptr_t handle_ = -1;
};

// The stamp of `path`; false when it does not exist. Throws Failure.
bool probe(const std::string& path, Stamp& stamp);

// Reads `path` whole, at most `limit` bytes, with the stamp of exactly
// what was read; false when it does not exist. Throws Failure (also for a
// path that is not a regular file, or a file above the limit: `tooLarge`).
bool read(const std::string& path, int64_t limit, const std::string& tooLarge, std::string& text,
          Stamp& stamp);

// Replaces `target` by `text` atomically: a temporary file beside it,
// flushed to disk, then moved over it. The new file keeps the permissions
// (and on POSIX the owner) of the one it replaces and gets a stamp that
// differs from the old one. Returns the new file's stamp. Throws Failure;
// a failed write leaves the old file as it was.
Stamp writeAtomically(const std::string& target, const std::string& text);

// The file a lab path stands for: the path itself, or where its symbolic
// links lead (the file need not exist yet).
std::string targetPath(const std::string& path);

// Appends `line` to `file` (created when missing) in one write, so that
// lines of several processes never mix; failures are ignored, and so is a
// link at the name, which is never followed.
void appendLine(const std::string& file, const std::string& line);

// The folder separator of state paths on this host.
char separator();

// The host's machine-wide data folder with `subfolder` appended and created
// (the same folder the command log lives in).
std::string dataFolder(const std::string& subfolder);

}  // namespace labfile
