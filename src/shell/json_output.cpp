// Running a command in the JSON mode and writing its document.
#include "shell/json_output.h"

#include <ctime>
#include <regex>
#include <sstream>

#include "console/console.h"
#include "console/report.h"
#include "console/version.h"
#include "errors/vx_exception.h"
#include "objects/utc_text.h"

namespace {

// An empty text becomes JSON null, so a document shows a missing host, path or action as null
// rather than as "".
Json textOrNull(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}


// Cuts blanks, tabs and carriage returns from both ends; a line made only of them gives "", which
// splitCaptured skips.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Only the first path in the sentence counts, and group 2 holds it without its slash: "Deleting
// unit c0/u1 ..." gives "/c0/u1". The path must start the sentence or follow a blank, "[" or "/",
// so a word such as "spec0" is not taken for one. With no path, `fallback` is returned.
std::string objectOf(const std::string& sentence, const std::string& fallback) {
    // An object path in a sentence: "/c0/u1", "/c0/e0/slt3", "/e1/fan0", or
    // the same without its leading slash ("unit c0/u1").
    static const std::regex kObjectPath(R"((^|[\s\[/])/?((?:c|e)\d+(?:/[a-z]+\d*)*))");
    std::smatch found;
    if (std::regex_search(sentence, found, kObjectPath)) return "/" + found[2].str();
    return fallback;
}

}  // namespace

void splitCaptured(const std::string& captured, const std::string& object, const std::string& action,
                   Json& messages, Json& operations) {
    // A progress sentence: the sentence up to its points, the result word,
    // and what may follow on the same line ("Done. The new unit is
    // /c0/u2."). The patterns are made on first use: the text mode never
    // needs them.
    static const std::regex kSentence(R"(^(.*\.\.\.)\s*(Done|Failed)\.\s*(.*)$)");
    std::istringstream lines(captured);
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty()) continue;
        std::smatch parts;
        if (!std::regex_match(line, parts, kSentence)) {
            messages.push(line);
            continue;
        }
        // For "Creating unit /c0/u2 ... Done. The new unit is /c0/u2.", group 1 is "Creating unit
        // /c0/u2 ...", group 2 "Done" and group 3 "The new unit is /c0/u2.".
        bool done = parts[2].str() == "Done";
        Json& operation = operations.push(Json::object());
        operation["object"] = textOrNull(objectOf(parts[1].str(), object));
        operation["action"] = textOrNull(action);
        operation["result"] = done ? "done" : "failed";
        // The operation's text is the line without group 3: the sentence, its result word and the
        // blanks after it. The tail becomes a message of its own.
        operation["text"] = line.substr(0, line.size() - parts[3].length());
        if (parts[3].length() > 0) messages.push(parts[3].str());
    }
}

std::string utcNow() {
    // The seconds since the epoch are narrowed to 32 bits for utcText.
    return utcText(static_cast<uint32_t>(std::time(nullptr)), "%Y-%m-%dT%H:%M:%SZ");
}

Json makeJsonDocument(const std::string& host, const std::string& time, const JsonCommand& command,
                      const std::string& captured, const Report* report) {
    Json document = Json::object();
    Json& version = document["schema_version"] = Json::array();
    version.push(kJsonSchemaMajor);
    version.push(kJsonSchemaMinor);
    Json& tool = document["tool"] = Json::object();
    tool["name"] = "vx_cli";
    tool["version"] = kCliVersion;
    document["host"] = textOrNull(host);
    document["time"] = time;
    Json& about = document["command"] = Json::object();
    Json& argv = about["argv"] = Json::array();
    for (const std::string& word : command.argv) argv.push(word);
    about["path"] = textOrNull(command.path);
    about["action"] = textOrNull(command.action);
    bool partial = report != nullptr && report->partial();
    // A nonzero exit status makes the status "error" even when the report is partial; only a clean
    // exit reaches "partial" or "ok".
    document["status"] = command.exitStatus != 0 ? "error" : partial ? "partial" : "ok";
    document["exit_status"] = command.exitStatus;
    Json& errors = document["errors"] = Json::array();
    // The displays' errors come first and the error that ended the command comes last.
    if (report != nullptr)
        for (const Json& error : report->errors().items()) errors.push(error);
    if (!command.error.isNull()) errors.push(command.error);
    Json& messages = document["messages"] = Json::array();
    Json& operations = document["operations"] = Json::array();
    splitCaptured(captured, command.path, command.action, messages, operations);
    // The displays add their data only after every envelope key is set.
    if (report != nullptr) report->addData(document);
    return document;
}

void JsonOutput::run(Console& console, JsonCommand command, const std::function<void(JsonCommand&)>& body) {
    Report report;
    std::ostringstream captured;
    std::ostream& out = console.out();
    console.beginJson(&report, &captured);
    // finish ends the JSON mode, giving back the stream the console printed to before, and then
    // writes the document. Any error makes the exit status 1. finish runs once on each path: after
    // the body returns, or in a catch before the rethrow. So a failed command still gets its
    // document, and the caller still sees the exception.
    auto finish = [&](Json error) {
        console.endJson(out);
        command.exitStatus = error.isNull() ? 0 : 1;
        command.error = std::move(error);
        write(command, captured.str(), &report);
    };
    try {
        body(command);
    } catch (const VX_Exception& e) {
        finish(errorEntry(e, command.path));
        throw;
    } catch (const std::exception& e) {
        finish(errorEntry(VX_Exception(std::string("std::exception: ") + e.what()), command.path));
        throw;
    } catch (...) {
        finish(errorEntry(VX_Exception("Error: Unexpected exception was caught!"), command.path));
        throw;
    }
    finish(Json());
}

void JsonOutput::writeFailure(const JsonCommand& command, const Json& error) {
    // Any document already written, even one for a command that succeeded, keeps this failure
    // document from being written.
    if (written_ > 0) return;
    JsonCommand failed = command;
    failed.exitStatus = 1;
    failed.error = error;
    write(failed, "", nullptr);
}

void JsonOutput::write(const JsonCommand& command, const std::string& captured, const Report* report) {
    Json document = makeJsonDocument(host_, utcNow(), command, captured, report);
    // Indenting is dropped whenever lines_ is set, so JSON Lines stays one document per line. The
    // flush sends each document out as soon as its command ends.
    out_ << document.dump(pretty_ && !lines_) << "\n" << std::flush;
    ++written_;
}
