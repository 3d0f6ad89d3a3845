// The lab's state file on Windows: LockFileEx, file-time stamps, and
// MoveFileEx over the old file.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/sim/lab_file.h"
#include "platform/windows/win32_api.h"
#include "platform/windows/windows_host.h"

namespace labfile {

namespace {

std::string errorText(DWORD code) {
    std::string text = win::systemErrorText(win::realWin32(), code);
    return text.empty() ? "error " + std::to_string(code) : text;
}

uint64_t ticks(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME fileTime(uint64_t ticks) {
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(ticks);
    t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return t;
}

// A file's version: its size, its creation time (a new file on every
// write, as an inode is on POSIX) and its last write time.
Stamp stampOf(uint64_t size, const FILETIME& created, const FILETIME& written) {
    Stamp s;
    s.valid = true;
    s.inode = ticks(created);
    s.size = static_cast<int64_t>(size);
    s.seconds = static_cast<int64_t>(ticks(written) / 10000000);
    s.nanoseconds = static_cast<int64_t>(ticks(written) % 10000000) * 100;
    return s;
}

bool missing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Removes the temporary files that writers killed half-way left next to
// `target`: "NAME.tmp.PID" of a process that no longer runs. The caller
// holds the lock, so no live writer of this lab is among them.
void removeStaleTemporaries(const std::string& target) {
    size_t slash = target.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp.";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string digits = std::string(found.cFileName).substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        DWORD pid = static_cast<DWORD>(std::stoul(digits));
        if (pid == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process) {
            bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
            if (running) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue;  // it may run under another user
        }
        DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

constexpr int kReplaceAttempts = 100;
constexpr DWORD kReplacePauseMs = 10;

}  // namespace

Lock::Lock(const std::string& statePath) : lockPath_(targetPath(statePath) + ".lock") {
    // A link at the lock's name is opened itself, never followed.
    HANDLE h = CreateFileA(lockPath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw Failure{"cannot lock " + lockPath_ + ": " + errorText(GetLastError())};
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        DWORD code = GetLastError();
        CloseHandle(h);
        throw Failure{"cannot lock " + lockPath_ + ": " + errorText(code)};
    }
    handle_ = reinterpret_cast<intptr_t>(h);
}

Lock::~Lock() {
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED whole{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
}

// Polls rather than blocks, so that the wait ends when it should. A link at
// the name is opened itself, never followed, as at the lab's own lock.
bool HeldLock::take(const std::string& lockPath, uint32_t milliseconds) {
    release();
    HANDLE h = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw Failure{"cannot lock " + lockPath + ": " + errorText(GetLastError())};
    ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        OVERLAPPED whole{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
            handle_ = reinterpret_cast<intptr_t>(h);
            return true;
        }
        DWORD code = GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
            CloseHandle(h);
            throw Failure{"cannot lock " + lockPath + ": " + errorText(code)};
        }
        if (GetTickCount64() >= deadline) {
            CloseHandle(h);
            return false;
        }
        Sleep(2);
    }
}

void HeldLock::release() {
    if (handle_ == -1) return;
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED whole{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
    handle_ = -1;
}

bool probe(const std::string& path, Stamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        DWORD code = GetLastError();
        if (missing(code)) return false;
        throw Failure{"cannot read: " + errorText(code)};
    }
    uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp = stampOf(size, data.ftCreationTime, data.ftLastWriteTime);
    return true;
}

bool read(const std::string& path, int64_t limit, const std::string& tooLarge, std::string& text, Stamp& stamp) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        if (missing(code)) return false;
        throw Failure{"cannot read: " + errorText(code)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw Failure{"not a regular file"};
    // Shared for deletion too, so that a writer can replace the file while
    // it is being read here.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (missing(code)) return false;
        throw Failure{"cannot read: " + errorText(code)};
    }
    // The stamp comes from the open file itself, so it describes exactly the
    // bytes read here even if the path is replaced meanwhile.
    std::string problem;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        problem = "not a regular file";
    } else if (!GetFileInformationByHandle(h, &info)) {
        problem = "cannot read: " + errorText(GetLastError());
    } else {
        uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        if (size > static_cast<uint64_t>(limit)) {
            problem = tooLarge;
        } else {
            text.reserve(static_cast<size_t>(size));
            char buffer[65536];
            for (;;) {
                DWORD n = 0;
                if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
                    problem = "cannot read: " + errorText(GetLastError());
                    break;
                }
                if (n == 0) break;
                text.append(buffer, n);
                if (text.size() > static_cast<size_t>(limit)) {
                    problem = tooLarge;  // it grew while being read
                    break;
                }
            }
            stamp = stampOf(size, info.ftCreationTime, info.ftLastWriteTime);
        }
    }
    CloseHandle(h);
    if (!problem.empty()) throw Failure{problem};
    return true;
}

Stamp writeAtomically(const std::string& target, const std::string& text) {
    std::string temp = target + ".tmp." + std::to_string(GetCurrentProcessId());
    removeStaleTemporaries(target);

    WIN32_FILE_ATTRIBUTE_DATA old;
    bool hadOld = GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &old);
    if (hadOld && (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) throw Failure{"cannot write: not a regular file"};
    if (hadOld && (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        throw Failure{"cannot write: the file is read-only"};

    // The new file's times are strictly later than the old one's, so that
    // two quick writes of equal size never leave a stamp that matches a
    // stale cache elsewhere.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t stampTicks = ticks(now);
    if (hadOld) {
        uint64_t floor = std::max(ticks(old.ftLastWriteTime), ticks(old.ftCreationTime));
        if (stampTicks <= floor) stampTicks = floor + 1;
    }
    FILETIME when = fileTime(stampTicks);

    // Created new, never through a link or into a file someone planted at
    // the name: what holds this process's number there now is no live
    // writer's (the caller holds the lock), so it goes and the create is
    // tried once more.
    auto create = [&] {
        return CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    HANDLE h = create();
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && DeleteFileA(temp.c_str())) h = create();
    if (h == INVALID_HANDLE_VALUE) throw Failure{"cannot write " + temp + ": " + errorText(GetLastError())};
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        DWORD n = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
        ok = WriteFile(h, text.data() + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    BY_HANDLE_FILE_INFORMATION info;
    ok = ok && SetFileTime(h, &when, nullptr, &when) && FlushFileBuffers(h) && GetFileInformationByHandle(h, &info);
    DWORD code = GetLastError();
    if (!CloseHandle(h) && ok) {
        ok = false;
        code = GetLastError();
    }
    // Another program that has just read the old file (a virus scanner, an
    // indexer, a process of ours still closing its handles as it exits) can
    // hold it open for a moment; Windows then refuses the replace, so it is
    // tried again for up to a second before it counts as a failure.
    for (int attempt = 0; ok && !MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING |
                                                                                 MOVEFILE_WRITE_THROUGH);
         ++attempt) {
        code = GetLastError();
        bool transient = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
        if (!transient || attempt == kReplaceAttempts) ok = false;
        else Sleep(kReplacePauseMs);
    }
    if (!ok) {
        DeleteFileA(temp.c_str());
        throw Failure{"cannot write: " + errorText(code)};
    }
    uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return stampOf(size, info.ftCreationTime, info.ftLastWriteTime);
}

std::string targetPath(const std::string& path) {
    return path;
}

void appendLine(const std::string& file, const std::string& line) {
    HANDLE h = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &n, nullptr);
    CloseHandle(h);
}

char separator() {
    return '\\';
}

std::string dataFolder(const std::string& subfolder) {
    const char* base = std::getenv("VX_DATA_DIR");
    return win::commonDataFolder(win::realWin32(), subfolder, base ? base : "");
}

}  // namespace labfile
