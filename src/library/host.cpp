// The host services passed through from the platform to the layers above.
#include "library/host.h"

#include "platform/new_file.h"
#include "platform/platform.h"
#include "platform/standard_streams.h"

bool api_open_standard_streams() {
    return openStandardStreams();
}

bool api_is_administrator() {
    return platform().isAdministrator();
}

bool api_get_host_name(bool fullyQualified, std::string& name) {
    return platform().hostName(fullyQualified, name);
}

std::string api_get_common_data_folder(const std::string& subfolder) {
    return platform().commonDataFolder(subfolder);
}

std::string api_get_os_description(int level) {
    return platform().osDescription(level);
}

char api_path_separator() {
    return platform().pathSeparator();
}

bool api_is_file(const std::string& path) {
    return platform().isFile(path);
}

// Picks NewFileKind::Published when `published` is set and Private otherwise, and holds the
// NewFile that every member below forwards to.
OutputFile::OutputFile(const std::string& path, bool published)
    : file_(std::make_unique<NewFile>(path, published ? NewFileKind::Published : NewFileKind::Private)) {}

// Defaulted here rather than in the header because the header only forward-declares NewFile, and
// unique_ptr needs the complete type to delete it.
OutputFile::~OutputFile() = default;

bool OutputFile::open() {
    return file_->open();
}

bool OutputFile::write(const void* data, size_t size) {
    return file_->write(data, size);
}

bool OutputFile::place() {
    return file_->place();
}

// Forwards the NewFile's own text, meant to be read after open(), write() or place() has returned
// false.
std::string OutputFile::error() const {
    return file_->error();
}
