// Judging the collected model, and the plugin's output.
#include "monitor/check.h"

#include <algorithm>

#include "monitor/collector.h"
#include "monitor/model_facts.h"
#include "monitor/states.h"

namespace {

// This gives the sort order for problems: Unknown ranks above Ok but below Warning, so a warning
// sets the overall state over an unknown.
int severity(CheckState state) {
    switch (state) {
    case CheckState::Ok: return 0;
    case CheckState::Unknown: return 1;
    case CheckState::Warning: return 2;
    case CheckState::Critical: return 3;
    }
    return 0;
}

// An error's text on one line: a library error may hold several.
std::string oneLine(std::string text) {
    // Example: "bad\nread\n" becomes "bad read " and then "bad read".
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A perfdata label from an object path: "/c0/u1" "c0_u1".
std::string label(const std::string& path, const std::string& what) {
    // The first character is dropped before slashes become underscores, e.g. "/c0/u1" with "size"
    // gives "c0_u1_size".
    std::string name = path.substr(1);
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "_" + what;
}

// Walks the model's objects and adds every non-OK finding and count to the one CheckResult. Any
// path the filter excludes adds nothing.
class Judge {
public:
    Judge(const PathFilter& filter, CheckResult& result) : filter_(filter), result_(result) {}

    void controller(const Json& c) {
        const std::string& path = textAt(c, "path");
        if (filter_.excludes(path)) return;
        // Counted before the readability test, so a controller that cannot be read still counts.
        ++result_.controllers;
        // An unreadable controller contributes nothing more, neither units, ports nor BBU.
        if (unreadable(c, path)) return;
        if (const Json* units = c.find("units"))
            for (const Json& u : units->items()) unit(u);
        if (const Json* ports = c.find("ports"))
            for (const Json& p : ports->items()) port(p);
        // A null BBU entry is treated like an absent one.
        if (const Json* bbu = c.find("bbu"); bbu != nullptr && !bbu->isNull()) this->bbu(*bbu);
    }

    void enclosure(const Json& e) {
        const std::string& path = textAt(e, "path");
        if (filter_.excludes(path)) return;
        if (unreadable(e, path)) return;
        const Json* status = e.find("enclosure_status");
        if (status == nullptr || status->isNull()) return;
        // The state and its words come from the enclosure table, looked up by the status string.
        const StateRow& j = stateOf(enclosureStates(), status->asString());
        add(j.state, path + " " + j.words, "Status " + textAt(e, "enclosure_status_text"));
    }

    // An error met while a display read a controller that answered
    // otherwise: what it could not read is unknown, so it warns. A
    // controller that could not be read at all is told of already.
    void error(const Json& e) {
        const Json* object = e.find("object");
        std::string path = object != nullptr && !object->isNull() ? object->asString() : "";
        // An error without an object path cannot be excluded.
        if (!path.empty() && filter_.excludes(path)) return;
        std::string summary = (path.empty() ? "" : path + " ") + "read failed";
        // This skips a repeat of the same read failure, and any object already reported
        // unreadable. It relies on judgeModel handling controllers before errors.
        for (const Problem& p : result_.problems)
            if (p.summary == summary || p.summary == path + " cannot be read") return;
        add(CheckState::Warning, summary, oneLine(textAt(e, "text")));
    }

    // Controllers the driver lists that do not answer at all: they have no
    // path to name or exclude them by.
    void silent(int64_t count) {
        // The count is always above zero here, because judgeModel calls this only then.
        add(CheckState::Critical,
            count == 1 ? "1 controller does not answer" : std::to_string(count) + " controllers do not answer",
            "listed by the driver, no answer to the serial number read");
    }

private:
    // A controller or enclosure listed with status "error": critical, with
    // its error; nothing else of it is known.
    bool unreadable(const Json& object, const std::string& path) {
        if (textAt(object, "status") != "error") return false;
        const Json* error = object.find("error");
        // The reason is empty when the error or its text is missing.
        std::string why = error != nullptr && error->find("text") ? oneLine(textAt(*error, "text")) : "";
        add(CheckState::Critical, path + " cannot be read", why);
        return true;
    }

    void unit(const Json& u) {
        const std::string& path = textAt(u, "path");
        if (filter_.excludes(path)) return;
        ++result_.units;
        const StateRow& j = stateOf(unitStates(), textAt(u, "status"));
        std::string detail = textAt(u, "type_text") + " " + textAt(u, "status_text");
        // The rebuild and task percentages are appended to the detail only when they are numbers.
        if (hasNumberAt(u, "rebuild_percent")) detail += ", rebuild " + numberAt(u, "rebuild_percent") + "%";
        if (hasNumberAt(u, "progress_percent")) detail += ", task " + numberAt(u, "progress_percent") + "%";
        add(j.state, path + " " + j.words, detail);
        // Each item follows the plugin perfdata form label=value;warn;crit;min;max, here with no
        // thresholds and a minimum of 0.
        if (hasNumberAt(u, "size_bytes")) result_.perfdata.push_back(label(path, "size") + "=" + numberAt(u, "size_bytes") + "B;;;0");
        if (hasNumberAt(u, "rebuild_percent"))
            result_.perfdata.push_back(label(path, "rebuild") + "=" + numberAt(u, "rebuild_percent") + "%;;;0;100");
        if (hasNumberAt(u, "progress_percent"))
            result_.perfdata.push_back(label(path, "task") + "=" + numberAt(u, "progress_percent") + "%;;;0;100");
    }

    void port(const Json& p) {
        const std::string& path = textAt(p, "path");
        // Ports without a numeric status code are skipped and not counted.
        if (filter_.excludes(path) || !hasNumberAt(p, "status_code")) return;
        int code = static_cast<int>(p.find("status_code")->asSigned());
        // An empty port is not counted as a drive.
        if (code == kDriveNotPresent) return;
        ++result_.drives;
        const StateRow& j = driveState(code);
        const Json* unit = p.find("unit");
        bool member = unit != nullptr && !unit->isNull();
        // A critical drive in no unit is lowered to a warning.
        CheckState state = j.state == CheckState::Critical && !member ? CheckState::Warning : j.state;
        std::string detail = textAt(p, "status_text") + (member ? ", member of " + unit->asString() : ", in no unit");
        add(state, path + " " + j.words, detail);
    }

    void bbu(const Json& b) {
        const std::string& path = textAt(b, "path");
        if (filter_.excludes(path)) return;
        const Json* status = b.find("status");
        if (status == nullptr || status->isNull()) return;
        const StateRow& j = stateOf(bbuStates(), status->asString());
        add(j.state, path + " " + j.words, "Status " + textAt(b, "status_text"));
        // The voltage and temperature levels are judged like the status, each as a separate
        // problem.
        level(b, path, "voltage", "voltage_status", "Volt ");
        level(b, path, "temperature", "temperature_status", "Temp ");
    }

    // A level of the BBU's table; `column` names its column there.
    void level(const Json& b, const std::string& path, const std::string& what, const std::string& key,
               const std::string& column) {
        const Json* value = b.find(key);
        if (value == nullptr || value->isNull()) return;
        const StateRow& j = stateOf(bbuLevels(), value->asString());
        // The text is read from the key with "_text" appended, e.g. "voltage_status_text".
        add(j.state, path + " " + what + " " + j.words, column + textAt(b, (key + "_text").c_str()));
    }

    void add(CheckState state, const std::string& summary, const std::string& detail) {
        // OK findings are dropped, so the list holds only problems.
        if (state == CheckState::Ok) return;
        result_.problems.push_back({state, summary, detail});
    }

    const PathFilter& filter_;
    CheckResult& result_;
};

// Example: 1 gives "1 unit", 2 gives "2 units".
std::string counted(int count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

const char* checkStateName(CheckState state) {
    switch (state) {
    case CheckState::Ok: return "OK";
    case CheckState::Warning: return "WARNING";
    case CheckState::Critical: return "CRITICAL";
    case CheckState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

CheckResult judgeModel(const Json& model, const PathFilter& filter) {
    CheckResult result;
    Judge judge(filter, result);
    // Controllers go first, so error() can see which ones were already reported unreadable.
    if (const Json* controllers = model.find("controllers"))
        for (const Json& c : controllers->items()) judge.controller(c);
    if (const Json* enclosures = model.find("enclosures"))
        for (const Json& e : enclosures->items()) judge.enclosure(e);
    if (const Json* errors = model.find("errors"))
        for (const Json& e : errors->items()) judge.error(e);
    // The silent count is judged only when it is a number above zero.
    if (hasNumberAt(model, "silent_controllers") && model.find("silent_controllers")->asSigned() > 0)
        judge.silent(model.find("silent_controllers")->asSigned());
    // A stable sort puts the worst severity first while keeping each severity's findings in the
    // order they were met.
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return severity(a.state) > severity(b.state); });
    // The first problem after the sort carries the worst state, and that becomes the result's
    // state.
    if (!result.problems.empty()) result.state = result.problems.front().state;
    // The three totals go ahead of the per-object perfdata.
    result.perfdata.insert(result.perfdata.begin(), {"controllers=" + std::to_string(result.controllers) + ";;;0",
                                                     "units=" + std::to_string(result.units) + ";;;0",
                                                     "drives=" + std::to_string(result.drives) + ";;;0"});
    return result;
}

std::string checkOutput(const CheckResult& result) {
    // The first line gives the state and then either the totals or the summaries.
    std::string out = std::string("VX ") + checkStateName(result.state) + " - ";
    if (result.problems.empty()) {
        out += counted(result.controllers, "controller") + ", " + counted(result.units, "unit") + ", " +
               counted(result.drives, "drive");
    } else {
        // Summaries are joined with commas in sorted order.
        for (size_t i = 0; i < result.problems.size(); ++i) out += (i ? ", " : "") + result.problems[i].summary;
    }
    // The " |" separates the status text from the perfdata.
    out += " |";
    for (const std::string& item : result.perfdata) out += " " + item;
    out += "\n";
    // Each problem then gets its own line with state, summary and any detail.
    for (const Problem& p : result.problems)
        out += std::string(checkStateName(p.state)) + ": " + p.summary + (p.detail.empty() ? "" : ": " + p.detail) + "\n";
    return out;
}

std::string unknownOutput(const std::string& why) {
    // The reason is flattened to one line so the status stays on the first line.
    return "VX UNKNOWN - " + oneLine(why) + "\n";
}
