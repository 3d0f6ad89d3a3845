// Writing the model's metrics.
#include "monitor/metrics.h"

#include <map>
#include <vector>

#include "monitor/model_facts.h"
#include "monitor/states.h"

namespace {

// One metric's name and its HELP text.
struct Metric {
    const char* name;
    const char* help;
};

// Every metric, in the order the file lists them.
const Metric kMetrics[] = {
    {"vx_collector_success", "1 when the controller could be read in the last pass, 0 when it could not."},
    {"vx_controllers_silent", "Controllers the driver lists that do not answer at all (they have no number)."},
    {"vx_last_success_timestamp_seconds", "When the last pass over the controllers was made, in seconds since 1970."},
    {"vx_controller_info", "A controller that answered, with its model, serial number and firmware; always 1."},
    {"vx_unit_info", "A unit with its name and type; always 1."},
    {"vx_unit_state", "1 for the state the unit is in, 0 for the other states."},
    {"vx_unit_size_bytes", "The unit's size in bytes."},
    {"vx_unit_task_progress_ratio", "How far the unit's running rebuild, verify, initialization or migration has got, 0 to 1."},
    {"vx_drive_state", "1 for the state the drive is in, 0 for the other states."},
    {"vx_drive_temperature_celsius", "The drive's temperature in degrees Celsius."},
    {"vx_bbu_state", "1 for the state the battery backup unit is in, 0 for the other states."},
    {"vx_enclosure_temperature_celsius", "An enclosure temperature sensor's reading in degrees Celsius."},
    {"vx_enclosure_element_state", "1 for the state the enclosure element is in, 0 for the other states."},
};

using Labels = std::vector<std::pair<const char*, std::string>>;

// Samples are grouped by metric name as they are added. text() then prints each group under its
// own header in kMetrics order, whatever order the samples came in. A name missing from kMetrics
// is never printed.
class Exposition {
public:
    void sample(const char* metric, const Labels& labels, const std::string& value) {
        std::string line = metric;
        if (!labels.empty()) {
            line += "{";
            for (size_t i = 0; i < labels.size(); ++i)
                line += std::string(i ? "," : "") + labels[i].first + "=\"" + escapedLabelValue(labels[i].second) + "\"";
            line += "}";
        }
        samples_[metric].push_back(line + " " + value + "\n");
    }

    // One series per state of `table`, 1 for `token`'s.
    void states(const char* metric, Labels labels, StateTable table, const std::string& token) {
        // One "state" label is appended once, then rewritten for each row of the table.
        labels.emplace_back("state", "");
        // Only the row whose token equals stateOf's token gets 1. Every other row gets 0.
        const std::string& current = stateOf(table, token).token;
        for (const StateRow& row : table) {
            labels.back().second = row.token;
            sample(metric, labels, current == row.token ? "1" : "0");
        }
    }

    std::string text() const {
        std::string out;
        for (const Metric& m : kMetrics) {
            out += std::string("# HELP ") + m.name + " " + m.help + "\n";
            // Every metric is a gauge. Its header is printed even when it has no samples.
            out += std::string("# TYPE ") + m.name + " gauge\n";
            auto found = samples_.find(m.name);
            if (found != samples_.end())
                for (const std::string& line : found->second) out += line;
        }
        return out;
    }

private:
    std::map<std::string, std::vector<std::string>> samples_;
};

// The last part of an object path: "/c0/u1" "u1".
std::string leaf(const std::string& path) {
    // "/c0" gives "c0".
    return path.substr(path.find_last_of('/') + 1);
}

// A percent as a ratio, exactly: 37 "0.37", 50 "0.5", 100 "1".
std::string ratio(int64_t percent) {
    // Multiples of 100 print without a point: 200 gives "2". Otherwise the remainder is padded to
    // two digits, and a trailing zero is dropped: 5 gives "0.05", 250 gives "2.5". Both digits
    // can't be zero here, since that case returned above.
    if (percent % 100 == 0) return std::to_string(percent / 100);
    std::string digits = std::to_string(percent % 100);
    if (digits.size() == 1) digits = "0" + digits;
    if (digits.back() == '0') digits.pop_back();
    return std::to_string(percent / 100) + "." + digits;
}

// The task a unit's %V/I/M tells of, by the conditions its status names.
const char* progressTask(const Json& unit) {
    // The first listed condition that names a task wins. With none, the label is "task".
    const Json* conditions = unit.find("conditions");
    if (conditions != nullptr)
        for (const Json& c : conditions->items()) {
            if (c.asString() == "migrating") return "migrate";
            if (c.asString() == "initializing") return "initialize";
            if (c.asString() == "verifying") return "verify";
        }
    return "task";
}

void controllerMetrics(Exposition& out, const Json& c) {
    std::string controller = leaf(textAt(c, "path"));
    bool read = textAt(c, "status") == "ok";
    // Every controller gets a success sample, 0 when unread. Nothing else is written for an unread
    // one.
    out.sample("vx_collector_success", {{"controller", controller}}, read ? "1" : "0");
    if (!read) return;
    out.sample("vx_controller_info",
               {{"controller", controller},
                {"model", textAt(c, "model")},
                {"serial", textAt(c, "serial_number")},
                {"firmware", textAt(c, "firmware_version")}},
               "1");
    if (const Json* units = c.find("units"))
        for (const Json& u : units->items()) {
            Labels labels = {{"controller", controller}, {"unit", leaf(textAt(u, "path"))}};
            Labels info = labels;
            info.emplace_back("name", textAt(u, "name"));
            info.emplace_back("type", textAt(u, "type"));
            out.sample("vx_unit_info", info, "1");
            out.states("vx_unit_state", labels, unitStates(), textAt(u, "status"));
            if (hasNumberAt(u, "size_bytes")) out.sample("vx_unit_size_bytes", labels, numberAt(u, "size_bytes"));
            // A rebuild percentage and a progress percentage can both be present. Their different
            // "task" labels keep them as two series.
            if (hasNumberAt(u, "rebuild_percent")) {
                Labels task = labels;
                task.emplace_back("task", "rebuild");
                out.sample("vx_unit_task_progress_ratio", task, ratio(u.find("rebuild_percent")->asSigned()));
            }
            if (hasNumberAt(u, "progress_percent")) {
                Labels task = labels;
                task.emplace_back("task", progressTask(u));
                out.sample("vx_unit_task_progress_ratio", task, ratio(u.find("progress_percent")->asSigned()));
            }
        }
    if (const Json* ports = c.find("ports"))
        for (const Json& p : ports->items()) {
            // Codeless and not-present ports are skipped, the same rule followState keeps.
            if (!hasNumberAt(p, "status_code") || p.find("status_code")->asSigned() == kDriveNotPresent) continue;
            Labels labels = {{"controller", controller}, {"port", leaf(textAt(p, "path"))}};
            out.states("vx_drive_state", labels, driveStates(),
                       driveState(static_cast<int>(p.find("status_code")->asSigned())).token);
            if (hasNumberAt(p, "temperature_celsius"))
                out.sample("vx_drive_temperature_celsius", labels, numberAt(p, "temperature_celsius"));
        }
    if (const Json* bbu = c.find("bbu"); bbu != nullptr && !bbu->isNull())
        out.states("vx_bbu_state", {{"controller", controller}}, bbuStates(), bbuStateToken(*bbu));
}

void enclosureMetrics(Exposition& out, const Json& e) {
    Labels labels = {{"controller", leaf(textAt(e, "controller"))}, {"enclosure", leaf(textAt(e, "path"))}};
    // Only enclosures that were read and have a status get a series, with the single element
    // "enclosure".
    if (textAt(e, "status") != "ok") return;
    const Json* status = e.find("enclosure_status");
    if (status == nullptr || status->isNull()) return;
    Labels element = labels;
    element.emplace_back("element", "enclosure");
    out.states("vx_enclosure_element_state", element, enclosureStates(), status->asString());
}

}  // namespace

// Label values in the Prometheus text format need backslash, double quote and newline escaped.
// Every other character passes through as is.
std::string escapedLabelValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string metricsText(const Json& model, int64_t seconds) {
    Exposition out;
    if (const Json* controllers = model.find("controllers"))
        for (const Json& c : controllers->items()) controllerMetrics(out, c);
    if (const Json* enclosures = model.find("enclosures"))
        for (const Json& e : enclosures->items()) enclosureMetrics(out, e);
    // A model without "silent_controllers" reports 0.
    out.sample("vx_controllers_silent", {},
               hasNumberAt(model, "silent_controllers") ? numberAt(model, "silent_controllers") : "0");
    out.sample("vx_last_success_timestamp_seconds", {}, std::to_string(seconds));
    // The order samples were added in does not matter: text() orders the output by kMetrics.
    return out.text();
}
