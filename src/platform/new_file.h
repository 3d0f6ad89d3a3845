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
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class NewFile {
public:
    explicit NewFile(std::string path);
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

    std::string path_;
    std::string temp_;
    intptr_t handle_ = -1;
    std::string error_;
};
