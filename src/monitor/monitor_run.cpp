// Parsing a monitoring run's options and running it.
#include "monitor/monitor_run.h"

#include <iostream>
#include <memory>
#include <sstream>

#include "errors/vx_exception.h"
#include "library/host.h"
#include "monitor/check.h"
#include "monitor/collector.h"
#include "monitor/watchdog.h"
#include "shell/shell.h"

namespace {

// The default time limit of a check, as monitoring systems give plugins.
constexpr int kDefaultTimeoutSeconds = 30;
constexpr int kMostTimeoutSeconds = 86400;

struct MonitorOptions {
    bool check = false;
    int timeoutSeconds = kDefaultTimeoutSeconds;
    std::vector<std::string> excluded;
};

class BadArguments {
public:
    explicit BadArguments(std::string why) : why_(std::move(why)) {}
    const std::string& why() const { return why_; }

private:
    std::string why_;
};

// A whole number of seconds from 1 to kMostTimeoutSeconds.
int seconds(const std::string& option, const std::string& value) {
    bool digits = !value.empty() && value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos;
    int n = digits ? std::stoi(value) : 0;
    if (n < 1 || n > kMostTimeoutSeconds)
        throw BadArguments(option + " takes a number of seconds from 1 to " + std::to_string(kMostTimeoutSeconds) +
                           ", not \"" + value + "\"");
    return n;
}

// An object path as the displays write it: "/c0", "/c0/u1", "/e1" (lower
// case, no trailing slash).
std::string objectPath(const std::string& value) {
    std::string path = value;
    foldWord(path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.size() < 2 || path[0] != '/' || path[1] == '/')
        throw BadArguments("--exclude takes an object path such as /c0/u1, not \"" + value + "\"");
    return path;
}

// The options, each with a value but --check.
using OptionSetter = void (*)(MonitorOptions& options, const std::string& option, const std::string& value);
struct OptionRow {
    const char* word;
    bool takesValue;
    OptionSetter set;
};
const OptionRow kOptions[] = {
    {"--check", false, [](MonitorOptions& o, const std::string&, const std::string&) { o.check = true; }},
    {"-t", true, [](MonitorOptions& o, const std::string& w, const std::string& v) { o.timeoutSeconds = seconds(w, v); }},
    {"--timeout", true,
     [](MonitorOptions& o, const std::string& w, const std::string& v) { o.timeoutSeconds = seconds(w, v); }},
    {"--exclude", true,
     [](MonitorOptions& o, const std::string&, const std::string& v) { o.excluded.push_back(objectPath(v)); }},
};

MonitorOptions parse(const std::vector<std::string>& args) {
    MonitorOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (args[i] == r.word) row = &r;
        if (row == nullptr) throw BadArguments("unknown option \"" + args[i] + "\"");
        std::string value;
        if (row->takesValue) {
            if (i + 1 == args.size()) throw BadArguments(std::string(row->word) + " needs a value");
            value = args[++i];
        }
        row->set(options, args[i - (row->takesValue ? 1 : 0)], value);
    }
    return options;
}

const char* const kCheckUsage = "Usage: vx_cli --check [-t SECONDS] [--exclude PATH]...\n";

// One pass of the collector with a Shell of its own, whose printing goes
// nowhere: a monitoring run prints only what it renders.
Json collect(const PathFilter& filter) {
    std::istringstream in;
    std::ostringstream out, err;
    Shell shell(in, out, err);
    return collectModel(shell, filter);
}

bool listsNoController(const Json& model) {
    const Json* controllers = model.find("controllers");
    return controllers == nullptr || controllers->items().empty();
}

// The check's judgement of a fresh pass; its output in `printed`.
int judgeNow(const MonitorOptions& options, std::string& printed) {
    if (!api_is_administrator()) {
        printed = unknownOutput(VX_Exception(CliError::NotAdministrator).text());
        return static_cast<int>(CheckState::Unknown);
    }
    try {
        PathFilter filter(options.excluded);
        Json model = collect(filter);
        if (listsNoController(model)) {
            printed = unknownOutput("No controller found.");
            return static_cast<int>(CheckState::Unknown);
        }
        CheckResult result = judgeModel(model, filter);
        printed = checkOutput(result);
        return static_cast<int>(result.state);
    } catch (const VX_Exception& e) {
        printed = unknownOutput(e.text());
    } catch (const std::exception& e) {
        printed = unknownOutput(e.what());
    }
    return static_cast<int>(CheckState::Unknown);
}

int runCheck(const MonitorOptions& options, std::ostream& out) {
    std::string printed;
    int status;
    {
        Watchdog limit(options.timeoutSeconds,
                       unknownOutput("no answer within " + std::to_string(options.timeoutSeconds) + " seconds"),
                       static_cast<int>(CheckState::Unknown));
        status = judgeNow(options, printed);
    }
    out << printed;
    return status;
}

}  // namespace

bool isMonitoringRun(const std::vector<std::string>& args) {
    return !args.empty() && args[0] == "--check";
}

int runMonitoring(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    MonitorOptions options;
    try {
        options = parse(args);
    } catch (const BadArguments& bad) {
        out << unknownOutput(bad.why()) << kCheckUsage;
        return static_cast<int>(CheckState::Unknown);
    }
    return runCheck(options, out);
}
