// The JSON output: with `--json` every command prints one JSON document on
// standard output instead of its text (with `-f`, one compact document per
// command line: JSON Lines). The human error line stays on standard error.
//
// The document's envelope, its keys in this order: schema_version, tool,
// host, time, command, status, exit_status, errors, messages, operations,
// then the data the displays filled (docs/json.md describes every key).
// While a command runs, everything it prints goes to a buffer; afterwards
// each progress sentence ("... Done." or "... Failed.") becomes an
// operation and every other line a message, so that no action needs a
// JSON form of its own.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/json.h"

class Console;
class Report;

// The schema the documents follow: a new key is a minor step, a key
// renamed, removed or given another type a major one.
inline constexpr int kJsonSchemaMajor = 1;
inline constexpr int kJsonSchemaMinor = 0;

// One command as the document's "command" and status keys tell it.
struct JsonCommand {
    std::vector<std::string> argv;  // the command's words as given
    std::string path;               // the object addressed ("/c0/u1", "/" the host); "" when none
    std::string action;             // its action word; "" when none
    int exitStatus = 0;
    Json error;                     // the error that ended it, or null
};

// The document of a finished command: `captured` is what it printed,
// `report` what its displays filled (null: nothing).
Json makeJsonDocument(const std::string& host, const std::string& time, const JsonCommand& command,
                      const std::string& captured, const Report* report);

// The progress sentences of `captured` as operations, the other lines as
// messages. A sentence without an object path of its own is about
// `object`; every operation's action is `action`.
void splitCaptured(const std::string& captured, const std::string& object, const std::string& action,
                   Json& messages, Json& operations);

// The current time in UTC as RFC 3339 says it: "2025-12-01T08:30:00Z".
std::string utcNow();

class JsonOutput {
public:
    // `pretty`: indented documents (never with `lines`); `lines`: one
    // document per line of a command file.
    JsonOutput(std::ostream& out, bool pretty) : out_(out), pretty_(pretty) {}

    void setHost(const std::string& host) { host_ = host; }
    void setLines(bool lines) { lines_ = lines; }

    // Runs `body` in the JSON mode of `console` and writes the document of
    // `command`, which the body may complete (path, action). What the body
    // throws is recorded in the document and thrown on.
    void run(Console& console, JsonCommand command, const std::function<void(JsonCommand&)>& body);

    // The document of a failure outside any command (start-up, a command
    // file that cannot be read), unless a command's document has already
    // told of it.
    void writeFailure(const JsonCommand& command, const Json& error);
    int documentsWritten() const { return written_; }

private:
    void write(const JsonCommand& command, const std::string& captured, const Report* report);

    std::ostream& out_;
    bool pretty_;
    bool lines_ = false;
    std::string host_;
    int written_ = 0;
};
