// The host services of a Windows machine for the shell: the common data
// folder, the host name, the operating-system description, the
// administrator test and system error texts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/windows/win32_api.h"

namespace win {

// The machine-wide application-data folder (or, when `base` is not empty,
// `base` instead: the data folder override of tests and labs) with
// `subfolder` appended and created; the root of that folder when it cannot
// be created.
std::string commonDataFolder(Win32Api& api, const std::string& subfolder, const std::string& base);

// The computer's DNS name; false when Windows cannot tell.
bool hostName(Win32Api& api, bool fullyQualified, std::string& name);

// "Microsoft Windows Server 2003 R2 Enterprise x64 Edition Service Pack 2 (Build 3790)\n"
// at level 2; level 1 without "Microsoft " and the build, level 0 short.
std::string osDescription(Win32Api& api, int level);

// The system's text for a Windows error code without its line end; ""
// when the system has none.
std::string systemErrorText(Win32Api& api, uint32_t code);

}  // namespace win
