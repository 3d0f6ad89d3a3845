// The one seam between the tool and the operating system.
//
// Everything the tool asks of the host goes through `Platform`: the host
// services the shell needs (administrator test, host name, common data
// folder, operating-system description) and, with the controller device
// side, enumeration and device-control calls. One implementation per
// operating system lives beside this file (posix/, windows/); the build
// picks one. Tests install a fake with `setPlatform`.
#pragma once

#include <cstdint>
#include <string>

class Platform {
public:
    virtual ~Platform() = default;

    // True when the current user may administer controllers.
    virtual bool isAdministrator() = 0;

    // The computer's DNS name: fully qualified when `fullyQualified` is set,
    // else the plain host name. False when the system cannot tell.
    virtual bool hostName(bool fullyQualified, std::string& name) = 0;

    // The machine-wide data folder with `subfolder` appended and created
    // (with its parents) when missing; the root path when that fails.
    virtual std::string commonDataFolder(const std::string& subfolder) = 0;

    // A description of the operating system: level 0 short, 1 with the
    // product name, 2 the full text ending in a line end.
    virtual std::string osDescription(int level) = 0;

    // The separator between the components of a file path.
    virtual char pathSeparator() const = 0;

    // The system's own text for an operating-system error code; "" when the
    // system has none.
    virtual std::string systemErrorText(uint32_t code) = 0;
};

// The process-wide platform: the one installed with `setPlatform`, else the
// host implementation of this build.
Platform& platform();

// Installs `p` (not owned) as the process-wide platform; null restores the
// host implementation.
void setPlatform(Platform* p);

// The host implementation of this build (defined in posix/ or windows/).
Platform& hostPlatform();
