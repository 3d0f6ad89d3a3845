// A new file at a user's name on a POSIX host: O_EXCL and O_NOFOLLOW on a
// temporary name beside it, then rename(2), which never follows a link at
// its target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/new_file.h"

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
        std::string name = temporaryName(path_);
        // 0666 less the umask: what any new file of the user gets.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            handle_ = fd;
            temp_ = name;
            return true;
        }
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
    if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    temp_.clear();
    return true;
}
