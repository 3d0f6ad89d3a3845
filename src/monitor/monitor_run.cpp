// Parsing a monitoring run's options and running it.
#include "monitor/monitor_run.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "errors/vx_exception.h"
#include "library/host.h"
#include "monitor/check.h"
#include "monitor/collector.h"
#include "monitor/follow.h"
#include "monitor/json_reading.h"
#include "monitor/metrics.h"
#include "monitor/snapshot.h"
#include "monitor/watchdog.h"
#include "objects/utc_text.h"
#include "shell/shell.h"

namespace {

// The default time limit, as monitoring systems give their plugins.
constexpr int kDefaultTimeoutSeconds = 30;
constexpr int kMostSeconds = 86400 * 366;
// A snapshot is the model of at most 8 controllers: far below this.
constexpr std::streamsize kMostSnapshotBytes = 64 << 20;

enum class Mode { Check, Metrics, Follow };
// The follower's default pause between passes.
constexpr int kDefaultIntervalSeconds = 60;

struct MonitorOptions {
    Mode mode = Mode::Check;
    int timeoutSeconds = kDefaultTimeoutSeconds;
    std::vector<std::string> excluded;
    std::string metricsFile;
    std::string snapshotFile;
    int maxAgeSeconds = 0;  // 0: not given
    bool oneshot = false;
    bool test = false;
    int intervalSeconds = kDefaultIntervalSeconds;
    std::string stateFile;
};

class BadArguments {
public:
    explicit BadArguments(std::string why) : why_(std::move(why)) {}
    const std::string& why() const { return why_; }

private:
    std::string why_;
};

// A whole number of seconds from 1 to `most`.
int seconds(const std::string& option, const std::string& value, int most) {
    bool digits = !value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string::npos;
    int n = digits ? std::stoi(value) : 0;
    if (n < 1 || n > most)
        throw BadArguments(option + " takes a number of seconds from 1 to " + std::to_string(most) + ", not \"" +
                           value + "\"");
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

std::string fileName(const std::string& option, const std::string& value) {
    if (value.empty()) throw BadArguments(option + " needs a file name");
    return value;
}

// The options: the mode words first, then the rest, each with a value
// but the follower's switches.
using OptionSetter = void (*)(MonitorOptions& options, const std::string& option, const std::string& value);
struct OptionRow {
    const char* word;
    OptionSetter set;
    bool takesValue = true;
};
const OptionRow kOptions[] = {
    {"--oneshot", [](MonitorOptions& o, const std::string&, const std::string&) { o.oneshot = true; }, false},
    {"--test", [](MonitorOptions& o, const std::string&, const std::string&) { o.test = true; }, false},
    {"--interval", [](MonitorOptions& o, const std::string& w, const std::string& v) {
         o.intervalSeconds = seconds(w, v, 86400);
     }},
    {"--state", [](MonitorOptions& o, const std::string& w, const std::string& v) { o.stateFile = fileName(w, v); }},
    {"--metrics", [](MonitorOptions& o, const std::string& w, const std::string& v) { o.metricsFile = fileName(w, v); }},
    {"-t", [](MonitorOptions& o, const std::string& w, const std::string& v) {
         o.timeoutSeconds = seconds(w, v, 86400);
     }},
    {"--timeout", [](MonitorOptions& o, const std::string& w, const std::string& v) {
         o.timeoutSeconds = seconds(w, v, 86400);
     }},
    {"--exclude",
     [](MonitorOptions& o, const std::string&, const std::string& v) { o.excluded.push_back(objectPath(v)); }},
    {"--snapshot",
     [](MonitorOptions& o, const std::string& w, const std::string& v) { o.snapshotFile = fileName(w, v); }},
    {"--max-age", [](MonitorOptions& o, const std::string& w, const std::string& v) {
         o.maxAgeSeconds = seconds(w, v, kMostSeconds);
     }},
};

MonitorOptions parse(const std::vector<std::string>& args) {
    MonitorOptions options;
    options.mode = args[0] == "--check" ? Mode::Check : args[0] == "--follow" ? Mode::Follow : Mode::Metrics;
    for (size_t i = options.mode == Mode::Metrics ? 0 : 1; i < args.size(); ++i) {
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (args[i] == r.word) row = &r;
        if (row == nullptr || (i > 0 && args[i] == "--metrics")) throw BadArguments("unknown option \"" + args[i] + "\"");
        if (!row->takesValue) {
            row->set(options, args[i], "");
            continue;
        }
        if (i + 1 == args.size()) throw BadArguments(args[i] + " needs a value");
        row->set(options, args[i], args[i + 1]);
        ++i;
    }
    bool followOnly = options.oneshot || options.test || !options.stateFile.empty() ||
                      options.intervalSeconds != kDefaultIntervalSeconds;
    if (options.mode != Mode::Follow && followOnly)
        throw BadArguments("--oneshot, --test, --interval and --state are for --follow");
    if (options.mode == Mode::Follow) {
        if (!options.excluded.empty() || !options.snapshotFile.empty() || options.maxAgeSeconds != 0)
            throw BadArguments("--exclude, --snapshot and --max-age are not for --follow");
    } else if (options.mode == Mode::Check) {
        if (!options.snapshotFile.empty() && options.maxAgeSeconds == 0)
            throw BadArguments("--snapshot needs --max-age: a check never trusts a snapshot of any age");
        if (options.snapshotFile.empty() && options.maxAgeSeconds != 0)
            throw BadArguments("--max-age is the age of a --snapshot");
    } else {
        if (!options.excluded.empty()) throw BadArguments("--exclude is for --check; the metrics list everything");
        if (options.maxAgeSeconds != 0) throw BadArguments("--max-age is for --check");
    }
    return options;
}

const char* const kCheckUsage =
    "Usage: vx_cli --check [-t SECONDS] [--exclude PATH]... [--snapshot FILE --max-age SECONDS]\n";
const char* const kMetricsUsage = "Usage: vx_cli --metrics FILE [--snapshot FILE] [-t SECONDS]\n";
const char* const kFollowUsage =
    "Usage: vx_cli --follow [--oneshot] [--interval SECONDS] [--state FILE] [-t SECONDS]\n"
    "       vx_cli --follow --test\n";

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

int64_t now() {
    return static_cast<int64_t>(std::time(nullptr));
}

int unknown(std::string& printed, const std::string& why) {
    printed = unknownOutput(why);
    return static_cast<int>(CheckState::Unknown);
}

int judged(const Json& model, const PathFilter& filter, std::string& printed) {
    if (listsNoController(model)) return unknown(printed, "No controller found.");
    CheckResult result = judgeModel(model, filter);
    printed = checkOutput(result);
    return static_cast<int>(result.state);
}

// The check's judgement of a fresh pass; its output in `printed`.
int judgeNow(const MonitorOptions& options, std::string& printed) {
    if (!api_is_administrator()) return unknown(printed, VX_Exception(CliError::NotAdministrator).text());
    try {
        PathFilter filter(options.excluded);
        return judged(collect(filter), filter, printed);
    } catch (const VX_Exception& e) {
        return unknown(printed, e.text());
    } catch (const std::exception& e) {
        return unknown(printed, e.what());
    }
}

// The check's judgement of the snapshot a metrics run left: a snapshot
// that is missing, damaged or older than allowed is UNKNOWN, never OK.
int judgeSnapshot(const MonitorOptions& options, std::string& printed) {
    const std::string& name = options.snapshotFile;
    std::ifstream file;
    if (api_is_file(name)) file.open(name, std::ios::binary);
    if (!file.is_open()) return unknown(printed, "snapshot " + name + " cannot be read");
    // Read as it comes, up to one byte past the bound: a snapshot is small,
    // and a file that never ends (a pipe) must not be read without end.
    std::string text;
    char chunk[65536];
    while (file && text.size() <= static_cast<size_t>(kMostSnapshotBytes)) {
        file.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<size_t>(file.gcount()));
    }
    if (file.bad()) return unknown(printed, "snapshot " + name + " cannot be read");
    if (text.size() > static_cast<size_t>(kMostSnapshotBytes))
        return unknown(printed, "snapshot " + name + " is damaged: longer than " +
                                    std::to_string(kMostSnapshotBytes) + " bytes");
    Snapshot snapshot;
    std::string why;
    if (!readSnapshot(text, snapshot, why)) return unknown(printed, "snapshot " + name + " is damaged: " + why);
    int64_t age = now() - snapshot.seconds;
    if (age < 0) return unknown(printed, "snapshot " + name + " is dated " + std::to_string(-age) + " seconds ahead of the clock");
    if (age > options.maxAgeSeconds)
        return unknown(printed, "snapshot " + name + " is " + std::to_string(age) + " seconds old, more than " +
                                    std::to_string(options.maxAgeSeconds));
    return judged(snapshot.model, PathFilter(options.excluded), printed);
}

int runCheck(const MonitorOptions& options, std::ostream& out) {
    std::string printed;
    int status;
    {
        Watchdog limit(options.timeoutSeconds,
                       unknownOutput("no answer within " + std::to_string(options.timeoutSeconds) + " seconds"),
                       static_cast<int>(CheckState::Unknown), stdout);
        status = options.snapshotFile.empty() ? judgeNow(options, printed) : judgeSnapshot(options, printed);
    }
    out << printed;
    return status;
}

// Writes `text` as the published file `name`; false, with why in `why`.
bool publish(const std::string& name, const std::string& text, std::string& why) {
    OutputFile file(name, true);
    if (file.open() && file.write(text.data(), text.size()) && file.place()) return true;
    why = "cannot write " + name + ": " + file.error();
    return false;
}

// A pass written as the metrics file, and as the snapshot when one is
// asked for; 0 when all was written. A controller that cannot be read is
// in the files as such; only a pass that could not be made at all writes
// nothing.
int runMetrics(const MonitorOptions& options, std::ostream& err) {
    std::string failure;
    {
        Watchdog limit(options.timeoutSeconds,
                       "vx_cli: no answer within " + std::to_string(options.timeoutSeconds) + " seconds\n", 1, stderr);
        if (!api_is_administrator()) {
            failure = VX_Exception(CliError::NotAdministrator).text();
        } else {
            try {
                Json model = collect(PathFilter());
                int64_t seconds = now();
                if (publish(options.metricsFile, metricsText(model, seconds), failure) &&
                    !options.snapshotFile.empty())
                    publish(options.snapshotFile, snapshotText(model, seconds), failure);
            } catch (const VX_Exception& e) {
                failure = e.text();
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
    }
    if (failure.empty()) return 0;
    err << (failure.rfind("Error:", 0) == 0 ? "" : "vx_cli: ") << failure << "\n";
    return 1;
}

// The follower's state file: under the tool's data folder unless given.
std::string stateFileOf(const MonitorOptions& options) {
    if (!options.stateFile.empty()) return options.stateFile;
    std::string folder = api_get_common_data_folder("Qelt");
    if (folder.empty() || folder.back() != api_path_separator()) folder += api_path_separator();
    return folder + "vx_follow.json";
}

// The remembered state; null when there is none yet. A state file that is
// there but cannot be read or is damaged is an error naming it: starting
// afresh would tell of everything as new and forget what was in flight.
Json readState(const std::string& name) {
    std::error_code missing;
    if (!std::filesystem::exists(name, missing) && !missing) return Json();
    std::ifstream file;
    if (api_is_file(name)) file.open(name, std::ios::binary);
    if (!file.is_open()) throw VX_Exception("vx_cli: state file " + name + " cannot be read");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json state;
    std::string why;
    if (!readJsonText(text, state, why) || state.kind() != Json::Kind::Object || state.find("controllers") == nullptr)
        throw VX_Exception("vx_cli: state file " + name + " is damaged" + (why.empty() ? "" : ": " + why));
    return state;
}

// One pass of the follower: the events since the state it remembered,
// printed one JSON line each, then the new state, written atomically only
// after every event was out. A pass cut short tells its events again
// next time: each is delivered at least once, never lost.
void followPass(const std::string& stateName, std::ostream& out) {
    Json previous = readState(stateName);
    Json model = collect(PathFilter());
    Json current = followState(model, previous);
    std::string time = utcText(static_cast<uint32_t>(now()), "%Y-%m-%dT%H:%M:%SZ");
    for (const FollowEvent& e : followEvents(previous, current)) out << eventLine(e, time) << std::flush;
    std::string text = current.dump() + "\n";
    OutputFile file(stateName);
    if (!(file.open() && file.write(text.data(), text.size()) && file.place()))
        throw VX_Exception("vx_cli: cannot write " + stateName + ": " + file.error());
}

int runFollow(const MonitorOptions& options, std::ostream& out, std::ostream& err) {
    if (options.test) {
        FollowEvent test{"test", "info", "", "", "", "", ""};
        out << eventLine(test, utcText(static_cast<uint32_t>(now()), "%Y-%m-%dT%H:%M:%SZ")) << std::flush;
        return 0;
    }
    if (!api_is_administrator()) {
        err << VX_Exception(CliError::NotAdministrator).text() << "\n";
        return 1;
    }
    std::string stateName = stateFileOf(options);
    for (;;) {
        try {
            Watchdog limit(options.timeoutSeconds,
                           "vx_cli: no answer within " + std::to_string(options.timeoutSeconds) + " seconds\n", 1,
                           stderr);
            followPass(stateName, out);
        } catch (const VX_Exception& e) {
            err << e.text() << "\n";
            return 1;
        }
        if (options.oneshot) return 0;
        // The state is saved before each pause: a stop here loses nothing.
        std::this_thread::sleep_for(std::chrono::seconds(options.intervalSeconds));
    }
}

}  // namespace

bool isMonitoringRun(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--check" || args[0] == "--metrics" || args[0] == "--follow");
}

int runMonitoring(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    MonitorOptions options;
    bool check = args[0] == "--check";
    try {
        options = parse(args);
    } catch (const BadArguments& bad) {
        if (check) {
            out << unknownOutput(bad.why()) << kCheckUsage;
            return static_cast<int>(CheckState::Unknown);
        }
        err << "vx_cli: " << bad.why() << "\n" << (args[0] == "--follow" ? kFollowUsage : kMetricsUsage);
        return 1;
    }
    switch (options.mode) {
    case Mode::Check: return runCheck(options, out);
    case Mode::Metrics: return runMetrics(options, err);
    case Mode::Follow: return runFollow(options, out, err);
    }
    return 1;
}
