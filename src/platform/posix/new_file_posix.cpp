// A new file at a user's name on a POSIX host: O_EXCL and O_NOFOLLOW on a
// temporary name beside it, then rename(2), which never follows a link at
// its target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/new_file.h"

std::string NewFile::publishedName(const std::string& path) {
    return path + ".tmp." + std::to_string(::getpid());
}

namespace {

// The folder holding `path` written through, so that the rename that put
// a published file in place survives a crash as well.
void syncFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

NewFile::~NewFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool NewFile::open() {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error_ = std::strerror(EISDIR);
        return false;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = nextTemporaryName();
        // 0666 less the umask: what any new file of the user gets.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            handle_ = fd;
            temp_ = name;
            if (kind_ == NewFileKind::Published && ::fchmod(fd, 0644) != 0) {
                error_ = std::strerror(errno);
                return false;
            }
            return true;
        }
        // The published name is the same at every attempt.
        if (kind_ == NewFileKind::Published) break;
        if (errno != EEXIST) break;
    }
    error_ = std::strerror(errno);
    return false;
}

bool NewFile::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(static_cast<int>(handle_), bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool NewFile::place() {
    int fd = static_cast<int>(handle_);
    handle_ = -1;
    bool published = kind_ == NewFileKind::Published;
    if (published && ::fsync(fd) != 0) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    temp_.clear();
    if (published) syncFolderOf(path_);
    return true;
}
