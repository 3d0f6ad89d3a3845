// The command log: the installed log, its line format and the appending write.
#include "library/command_log.h"

#include <cstdio>

#include "platform/platform.h"

namespace {
std::unique_ptr<CommandLog> installed;
}

CommandLog* CommandLog::instance() {
    return installed.get();
}

void CommandLog::install(std::unique_ptr<CommandLog> log) {
    installed = std::move(log);
}

std::string CommandLog::formatLine(std::time_t when, const std::string& message) const {
    std::tm local = platform().localTime(when);
    // "Www Mmm dd hh:mm:ss yyyy", the day of the month padded with a blank
    // (by hand: the Windows C library knows no %e).
    char names[16], day[8], rest[32];
    std::strftime(names, sizeof names, "%a %b", &local);
    std::snprintf(day, sizeof day, "%2d", local.tm_mday);
    std::strftime(rest, sizeof rest, "%H:%M:%S %Y", &local);
    return std::string(names) + " " + day + " " + rest + " " + source_ + " [" + message + "]\n";
}

void CommandLog::write(const std::string& message) const {
    if (!enabled_) return;
    std::string line = formatLine(std::time(nullptr), message);
    std::FILE* file = std::fopen(path_.c_str(), "a");
    if (file == nullptr) {
        std::fflush(stdout);  // keep the error in order with normal output
        std::fprintf(stderr, "Error: Could not open file %s\n", path_.c_str());
        return;
    }
    bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error: Could not write to file %s\n", path_.c_str());
    }
}
