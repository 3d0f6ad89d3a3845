// Host services for the layers above the library, passed through from the
// platform so that nothing above the library reaches the platform itself.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Opens each closed standard stream (input, output, error) on the null
// device, so that no file the tool opens takes its place; false when one
// cannot be opened. Called first thing at start-up.
bool api_open_standard_streams();
bool api_is_administrator();
// False when the system cannot tell the name.
bool api_get_host_name(bool fullyQualified, std::string& name);
// `subfolder` under the machine-wide data folder, created when missing.
std::string api_get_common_data_folder(const std::string& subfolder);
std::string api_get_os_description(int level);
char api_path_separator();
// True when `path` names a regular file or a pipe (not a folder, not a
// device).
bool api_is_file(const std::string& path);

class NewFile;

// A file the tool makes at a name the user gave (the event capture file):
// written beside the name and put in its place by place(), so that nothing
// the name already holds, a planted link above all, is ever written
// through. A file never placed is removed. Failures give the system's text.
class OutputFile {
public:
    // `published`: a file other programs read while it is replaced (a
    // metrics file, a snapshot): named FILE.tmp.PID while it is written,
    // readable by everyone and on the disk before it takes the name.
    explicit OutputFile(const std::string& path, bool published = false);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open();
    bool write(const void* data, size_t size);
    bool place();
    std::string error() const;

private:
    std::unique_ptr<NewFile> file_;
};
