// A new file at a user's name on Windows: the C runtime creates the
// temporary name beside it exclusively (so failures read as they did when
// the file was opened through the C library), and MoveFileEx puts it in
// place, replacing a link at the name rather than what it points to.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/new_file.h"
#include "platform/windows/windows_host.h"

namespace {

// Another program that has just looked at the old file (a virus scanner,
// an indexer) can hold it open for a moment; the replace is tried again
// for up to a second, as the lab's own writes are.
constexpr int kReplaceAttempts = 100;
constexpr DWORD kReplacePauseMs = 10;

}  // namespace

std::string NewFile::publishedName(const std::string& path) {
    return path + ".tmp." + std::to_string(_getpid());
}

NewFile::~NewFile() {
    if (handle_ >= 0) _close(static_cast<int>(handle_));
    if (!temp_.empty()) DeleteFileA(temp_.c_str());
}

bool NewFile::open() {
    DWORD attributes = GetFileAttributesA(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error_ = std::strerror(EACCES);  // what opening a folder for writing says here
        return false;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = nextTemporaryName();
        int fd = -1;
        errno_t code = _sopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (code == 0) {
            handle_ = fd;
            temp_ = name;
            return true;
        }
        errno = code;
        // The published name is the same at every attempt.
        if (code != EEXIST || kind_ == NewFileKind::Published) break;
    }
    error_ = std::strerror(errno);
    return false;
}

bool NewFile::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        unsigned chunk = static_cast<unsigned>(size - done < (1u << 20) ? size - done : (1u << 20));
        int n = _write(static_cast<int>(handle_), bytes + done, chunk);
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
    if (kind_ == NewFileKind::Published && _commit(fd) != 0) {
        error_ = std::strerror(errno);
        _close(fd);
        return false;
    }
    if (_close(fd) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    for (int attempt = 0; !MoveFileExA(temp_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
         ++attempt) {
        DWORD code = GetLastError();
        bool transient = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
        if (!transient || attempt == kReplaceAttempts) {
            error_ = win::systemErrorText(win::realWin32(), code);
            return false;
        }
        Sleep(kReplacePauseMs);
    }
    temp_.clear();
    return true;
}
