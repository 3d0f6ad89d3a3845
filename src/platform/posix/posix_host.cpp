// Host services of a POSIX system (Linux).
#include <netdb.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "platform/posix/posix_host.h"

namespace {

// Creates `path` and every missing parent; true when it exists afterwards.
bool makeFolders(const std::string& path) {
    // Creates each prefix that ends before a '/' and finally the whole path, so "/var/lib/vx"
    // makes "/var", "/var/lib", then "/var/lib/vx". Starting at 1 skips the empty prefix of a
    // leading slash, and an existing prefix (EEXIST) is passed over.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes from a file that is not a folder, so the last check decides whether a
    // folder is really there.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// KEY=value pairs of the os-release file, quotes removed.
std::map<std::string, std::string> osRelease() {
    std::map<std::string, std::string> fields;
    std::ifstream in("/etc/os-release");
    // Lines without '=' and lines starting with '#' are skipped. A value quoted at both ends with
    // the same quote loses the quotes, and a later duplicate key overwrites an earlier one.
    if (!in) in.open("/usr/lib/os-release");
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#') continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        fields[line.substr(0, eq)] = value;
    }
    return fields;
}

}  // namespace


bool PosixHost::isAdministrator() { return geteuid() == 0; }

bool PosixHost::hostName(bool fullyQualified, std::string& name) {
        char buffer[256] = {};
        // One byte is held back, so the zero-filled buffer stays terminated even if gethostname
        // truncates the name.
        if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
        name = buffer;
        if (!fullyQualified) {
            // When there is no dot, find gives npos and substr keeps the whole name.
            name = name.substr(0, name.find('.'));
            return true;
        }
        // What `hostname -f` prints: the canonical name of the host's own name.
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_flags = AI_CANONNAME;
        addrinfo* result = nullptr;
        // If the lookup fails or gives no canonical name, the plain gethostname name stays and the
        // result is still true.
        if (getaddrinfo(buffer, nullptr, &hints, &result) == 0) {
            if (result && result->ai_canonname && result->ai_canonname[0])
                name = result->ai_canonname;
            freeaddrinfo(result);
        }
        return true;
    }

std::string PosixHost::commonDataFolder(const std::string& subfolder) {
        const char* root = std::getenv("VX_DATA_DIR");
        std::string base = root && root[0] ? root : "/var/lib";
        std::string path = base;
        // An unset or empty VX_DATA_DIR falls back to /var/lib. When the folders cannot be made,
        // "/" is returned.
        if (path.back() != '/') path += '/';
        path += subfolder;
        return makeFolders(path) ? path : std::string("/");
    }

std::string PosixHost::osDescription(int level) {
        utsname uts{};
        if (uname(&uts) != 0) return "";
        auto release = osRelease();
        std::string text;
        // Level 0 gives NAME (or the kernel's system name) and VERSION_ID. Levels 1 and 2 lead
        // with the system name and use PRETTY_NAME when present. Every part, the machine type
        // included, ends with a space, and level 2 adds the kernel release and a line end.
        if (level >= 1) text += std::string(uts.sysname) + " ";
        if (level == 0) {
            std::string name = release.count("NAME") ? release["NAME"] : uts.sysname;
            text += name + " ";
            if (release.count("VERSION_ID")) text += release["VERSION_ID"] + " ";
        } else if (release.count("PRETTY_NAME")) {
            text += release["PRETTY_NAME"] + " ";
        }
        text += std::string(uts.machine) + " ";
        if (level == 2) text += "(Kernel " + std::string(uts.release) + ")\n";
        return text;
    }

std::string PosixHost::systemErrorText(uint32_t code) {
        // strerror invents "Unknown error N" for codes it does not know;
        // those have no text of the system's own.
        if (code == 0 || code > 4095) return "";
        char buffer[256];
        // The result is taken as a char pointer, so this is the strerror_r form that may point at
        // its own static text rather than at `buffer`.
        const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
        std::string s = text ? text : "";
        if (s.rfind("Unknown error", 0) == 0) return "";
        return s;
    }

bool PosixHost::isFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file or a FIFO counts. Folders, devices and
    // sockets do not.
    return stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
}

std::tm PosixHost::localTime(std::time_t when) {
    std::tm local{};
    // The result is not checked; `local` starts zeroed.
    localtime_r(&when, &local);
    return local;
}
