// A file made at a name the user gave, put in place only once written.
//
// The name may lie in a folder others can write (root's current folder may
// be /tmp), where anyone can plant a symbolic link, or a file of their own,
// at it beforehand. So nothing is ever written through what the name holds:
// the bytes go to a new temporary file beside it, created exclusively (a
// name that exists, a link included, is never opened), and place() renames
// that file over the name, which replaces a link instead of following it.
// The file is new each time: it gets the permissions a new file gets, not
// those of the file it replaces. A file never placed is removed.
//
// A published file is one other programs read while it is replaced (the
// metrics file a collector scrapes, a snapshot an agent reads): its
// temporary name is FILE.tmp.PID, which such readers skip; it is readable
// by everyone (0644 whatever the umask; Windows keeps the folder's
// rights); and it is on the disk before it takes the name, so that after
// a crash the name holds the old file or the whole new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class NewFileKind { Private, Published };

class NewFile {
public:
    explicit NewFile(std::string path, NewFileKind kind = NewFileKind::Private);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the temporary file. A folder at the name is refused here, as
    // opening it for writing would be, before anything is written.
    bool open();
    bool write(const void* data, size_t size);
    // Closes the temporary file and renames it over the name.
    bool place();
    // The system's text for the last failure.
    const std::string& error() const { return error_; }

private:
    // A name beside the file's own that nobody can guess ahead: planting
    // files at every name that could come next must not be a way to make
    // the creation fail.
    static std::string temporaryName(const std::string& path);
    // FILE.tmp.PID: the published file's temporary name.
    static std::string publishedName(const std::string& path);
    std::string nextTemporaryName() const {
        return kind_ == NewFileKind::Published ? publishedName(path_) : temporaryName(path_);
    }

    std::string path_;
    NewFileKind kind_;
    std::string temp_;
    intptr_t handle_ = -1;
    std::string error_;
};
