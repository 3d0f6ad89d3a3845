#include "library/logged_line.h"

#include <cstdarg>
#include <cstdio>

#include "library/command_log.h"

namespace logged {

int line(int result, const char* format, ...) {
    CommandLog* log = CommandLog::instance();
    if (log == nullptr || !log->enabled()) return result;
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    log->write(message);
    return result;
}

}  // namespace logged
