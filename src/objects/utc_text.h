// A time stamp of the controller's clock as text in UTC, whatever the
// host's zone: events and drive statistics print their stamps this way.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// `stamp` (seconds since 1970) through strftime's `format`.
inline std::string utcText(uint32_t stamp, const char* format) {
    std::time_t when = static_cast<std::time_t>(stamp);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &when);
#else
    gmtime_r(&when, &utc);
#endif
    char text[64] = {};
    std::strftime(text, sizeof text, format, &utc);
    return text;
}
