// One collecting pass: the JSON displays run in the shell, into one report.
#include "monitor/collector.h"

#include <iostream>
#include <sstream>

#include "console/report.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/command_reads.h"
#include "shell/shell.h"

namespace {

// The registry tells of a controller it cannot build on standard error as
// well; the model holds that error, and a monitoring run's own output must
// stay what its reader parses.
class QuietErrors {
public:
    QuietErrors() : saved_(std::cerr.rdbuf(sink_.rdbuf())) {}
    ~QuietErrors() { std::cerr.rdbuf(saved_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    std::ostringstream sink_;
    std::streambuf* saved_;
};

// The JSON mode of the shell's console for the pass: what the displays
// print goes to a buffer, what they show to `report`.
class JsonMode {
public:
    JsonMode(Shell& shell, Report& report) : shell_(shell), out_(shell.out()) {
        shell_.beginJson(&report, &captured_);
    }
    ~JsonMode() { shell_.endJson(out_); }
    JsonMode(const JsonMode&) = delete;
    JsonMode& operator=(const JsonMode&) = delete;

private:
    Shell& shell_;
    std::ostream& out_;
    std::ostringstream captured_;
};

void runLine(Shell& shell, const std::string& line) {
    std::istringstream words(line);
    shell.executeLine(words);
}

}  // namespace

bool PathFilter::excludes(const std::string& path) const {
    for (const std::string& out : excluded_) {
        if (path == out) return true;
        if (path.size() > out.size() && path.compare(0, out.size(), out) == 0 &&
            (out.back() == '/' || path[out.size()] == '/'))
            return true;
    }
    return false;
}

Json collectModel(Shell& shell, const PathFilter& filter) {
    // Every display of the pass answers from one read memory: a fact the
    // host's listing read is not asked again by the controller's display.
    CommandReads reads;
    QuietErrors quiet;
    Report report;
    JsonMode mode(shell, report);
    runLine(shell, "show");

    Json listed = Json::object();
    report.addData(listed);
    for (const Json& controller : listed["controllers"].items()) {
        if (controller.find("status")->asString() != "ok") continue;
        const std::string& path = controller.find("path")->asString();
        if (filter.excludes(path)) continue;
        int index = static_cast<int>(controller.find("index")->asSigned());
        try {
            runLine(shell, path + " show all");
        } catch (const VX_Exception& e) {
            report.controllerFailed(index, e);
        }
    }

    Json model = Json::object();
    report.addData(model);
    model["errors"] = report.errors();
    // A controller that does not even answer its serial number read is in
    // no listing (it gets no number); the driver still lists its device.
    uint32_t silent = 0;
    api_get_silent_controller_count(&silent);
    model["silent_controllers"] = silent;
    return model;
}
