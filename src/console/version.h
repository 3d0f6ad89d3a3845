// The tool's own version, as `show ver` and the help overview print it.
#pragma once

inline constexpr const char* kCliVersion = "1.04.07.002";
