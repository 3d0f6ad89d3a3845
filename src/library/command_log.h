// The command log: one line per configuration change, appended to a plain
// text file with the time, the source and the operation's outcome.
#pragma once

#include <ctime>
#include <memory>
#include <string>

class CommandLog {
public:
    CommandLog(std::string source, std::string path, bool enabled)
        : source_(std::move(source)), path_(std::move(path)), enabled_(enabled) {}

    const std::string& source() const { return source_; }
    const std::string& path() const { return path_; }
    bool enabled() const { return enabled_; }

    // Appends "<time> <source> [<message>]" (opened, written, closed). A
    // failure is reported on standard error and changes nothing else.
    void write(const std::string& message) const;

    // The line for `message` at `when`, local time, with its line end.
    std::string formatLine(std::time_t when, const std::string& message) const;

    // The log of the process, installed by the shell at start-up and kept
    // until the process ends; null before that.
    static CommandLog* instance();
    static void install(std::unique_ptr<CommandLog> log);

private:
    std::string source_;
    std::string path_;
    bool enabled_;
};
