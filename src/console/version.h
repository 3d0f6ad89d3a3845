// The tool's own version, as `show ver`, the help overview and --version print
// it; the build reads it from here for vx_sim and the package too.
#pragma once

inline constexpr const char* kCliVersion = "1.04.07.002";
