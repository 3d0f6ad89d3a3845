// The host services of a POSIX system (Linux).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class PosixHost {
public:
    // Effective user id 0.
    bool isAdministrator();
    // `hostname -f` when fully qualified, else the name before the first dot.
    bool hostName(bool fullyQualified, std::string& name);
    // $VX_DATA_DIR or /var/lib, with `subfolder` created; "/" on failure.
    std::string commonDataFolder(const std::string& subfolder);
    // From uname and the os-release file.
    std::string osDescription(int level);
    // strerror's text; "" for codes it does not know.
    std::string systemErrorText(uint32_t code);
    // stat() finds a regular file or a FIFO.
    bool isFile(const std::string& path);
    // localtime_r, so TZ applies.
    std::tm localTime(std::time_t when);
};
