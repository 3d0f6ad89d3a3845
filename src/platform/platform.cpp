// The process-wide platform: the installed one, else the host's.
#include "platform/platform.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
// Null until setPlatform installs one. The pointer is only stored and never deleted, so the
// installed object must outlive every call to platform() made while it is installed.
Platform* installed = nullptr;
}

Platform& platform() {
    return installed ? *installed : hostPlatform();
}

void setPlatform(Platform* p) {
    installed = p;
}

// On every failure `bytes` ends empty and `size` ends zero. On success `size` is the full length
// the file system reports, even when only `most` bytes are read.
uint32_t Platform::readFile(const std::string& path, uint64_t most, std::vector<uint8_t>& bytes, uint64_t& size) {
    bytes.clear();
    size = 0;
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return static_cast<uint32_t>(error.value());
    if (std::filesystem::is_directory(status))
        return static_cast<uint32_t>(std::make_error_code(std::errc::is_a_directory).value());
    uint64_t length = std::filesystem::file_size(path, error);
    if (error) return static_cast<uint32_t>(error.value());
    // errno is cleared so that a stream that fails without setting errno reports EIO rather than a
    // stale code.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return static_cast<uint32_t>(errno ? errno : EIO);
    size = length;
    // With most 4096, a 100-byte file reads 100 bytes. An empty file, or most 0, reads nothing and
    // still returns 0.
    bytes.resize(static_cast<size_t>(most < length ? most : length));
    if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        bytes.clear();
        size = 0;
        return EIO;
    }
    return 0;
}
