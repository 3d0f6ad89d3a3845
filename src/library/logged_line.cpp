// Composing and writing one command-log line, and the renderings lines share.
#include "library/logged_line.h"

#include <cstdarg>
#include <cstdio>

#include "library/command_log.h"
#include "library/ids.h"

namespace logged {

// Returns `result` whether or not anything was written, so callers can end with `return line(r,
// ...)`. With no log instance, or a disabled one, nothing is formatted.
int line(int result, const char* format, ...) {
    CommandLog* log = CommandLog::instance();
    if (log == nullptr || !log->enabled()) return result;
    // vsnprintf cuts longer messages to 1023 characters and always terminates, so an oversized
    // line is shortened rather than overrunning.
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    log->write(message);
    return result;
}

// Codes 1 and 2 both read "RAID 1", and 12 and 14 both read "DISK"; any code not listed, including
// -1, is "UNKNOWN".
const char* typeName(int type) {
    switch (type) {
    case 0: return "RAID 0";
    case 1: case 2: return "RAID 1";
    case 5: return "RAID 5";
    case 6: return "RAID 10";
    case 7: return "RAID 6";
    case 8: return "RAID 50";
    case 11: return "SINGLE DISK";
    case 12: case 14: return "DISK";
    case 13: return "SPARE";
    case 15: return "JBOD";
    default: return "UNKNOWN";
    }
}

std::string stripeText(int type, int code) {
    bool striped = type == 0 || type == 5 || type == 6 || type == 7 || type == 8;
    // The code is log2 of the size plus one: code 1 gives "1" and code 7 gives "64". Codes outside
    // 1..31 would shift out of range, so they show "n/a", as do the non-striped types.
    if (!striped || code <= 0 || code > 31) return "n/a";
    return std::to_string(1u << (code - 1));
}

std::string driveText(const api_id_list* drives) {
    std::string text;
    // A null list gives an empty string; only the first 128 entries are rendered, separated by
    // single spaces, e.g. "0 3 5".
    for (uint32_t i = 0; drives && i < drives->count && i < 128; ++i)
        text += (i ? " " : "") + std::to_string(ids::byteOf(drives->ids[i], 2));
    return text;
}

}  // namespace logged
