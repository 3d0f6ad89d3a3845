// The short summary of a lab that vx_sim show prints.
#include "platform/sim/tool/lab_summary.h"

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/sim/lab_calendar.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_os.h"
#include "platform/sim/lab_tasks.h"
#include "text/printable_text.h"

namespace {

std::string count(size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

size_t listSize(const LabJson& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? it->size() : 0;
}

// A free text of the lab file, as every line of the summary shows one:
// escaped like the texts vx_cli shows, so a text cannot drive the terminal
// or forge a line of the summary.
std::string labText(const LabJson& text) {
    return printableText(text.get<std::string>());
}

// A text field as the summary shows it: "-" when absent, "(none)" when empty
// (an empty serial is one the library cannot read).
std::string shown(const LabJson& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return "-";
    std::string text = labText(*it);
    return text.empty() ? "(none)" : text;
}

std::string clockLine(const LabJson& clock) {
    std::time_t seconds = static_cast<std::time_t>(clock.get<int64_t>());
    std::tm utc{};
    char date[64] = "";
    labUtcTime(seconds, utc);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return "Clock: " + std::to_string(clock.get<int64_t>()) + " (" + date + ")\n";
}

// The operating system's side of a unit, when the lab holds one.
std::string osText(const LabJson& unit) {
    auto os = unit.find("os");
    if (os == unit.end() || !os->is_object()) return "";
    std::string text = lab::osDisk(unit) ? ", host disk" : ", no host disk";
    if (auto value = os->find("write_cache_setting"); value != os->end())
        text += ", write cache value " + std::to_string(value->get<int64_t>());
    if (lab::number(*os, "volume_in_use", 0)) text += ", volume in use";
    return text;
}

std::string unitLine(const LabJson& controller, const LabJson& unit, int64_t now) {
    std::string line = "  u" + std::to_string(unit["number"].get<int64_t>()) + ": " +
                       unit["type"].get<std::string>() + ", ports " + portList(unit["drives"]);
    if (auto status = unit.find("status"); status != unit.end()) {
        line += ", status " + status->get<std::string>();
        if (auto percent = unit.find("percent"); percent != unit.end())
            line += " " + std::to_string(percent->get<int64_t>()) + "%";
        if (unit.value("paused", false)) line += " (paused)";
        else if (lab::waitsForWindow(controller, unit, now)) line += " (waiting for its schedule)";
    }
    if (auto name = unit.find("name"); name != unit.end()) line += ", name " + labText(*name);
    return line + osText(unit) + "\n";
}

std::string exportedLine(const LabJson& unit) {
    return "  exported u" + std::to_string(lab::number(unit, "number", 0)) + ": " + lab::text(unit, "type", "?") +
           ", ports " + portList(unit.value("drives", LabJson::array())) + "\n";
}

std::string eventsLine(const LabJson& events) {
    return "  " + count(events.size(), "event") + " queued, ids " + std::to_string(lab::number(events.front(), "id", 0)) +
           "-" + std::to_string(lab::number(events.back(), "id", 0)) + "\n";
}

}  // namespace

std::string portList(const LabJson& ports) {
    std::vector<int64_t> p;
    for (const auto& port : ports) p.push_back(port.get<int64_t>());
    std::string out;
    for (size_t i = 0; i < p.size();) {
        size_t j = i;
        while (j + 1 < p.size() && p[j + 1] == p[j] + 1) ++j;
        if (!out.empty()) out += ':';
        out += std::to_string(p[i]);
        if (j > i) out += "-" + std::to_string(p[j]);
        i = j + 1;
    }
    return out;
}

std::string labSummary(const std::string& path, const LabJson& state) {
    std::string text = "Lab: " + path + "\n";
    if (auto clock = state.find("clock"); clock != state.end()) text += clockLine(*clock);
    const LabJson& controllers = state["controllers"];
    if (controllers.empty()) text += "No controllers.\n";
    for (size_t i = 0; i < controllers.size(); ++i) {
        // Background tasks as they stand at the lab's present.
        LabJson c = controllers[i];
        lab::settleTasks(c, lab::now(state));
        text += "c" + std::to_string(i) + ": family " + std::to_string(lab::family(c)) + ", model " +
                shown(c, "model") + ", serial " + shown(c, "serial") + ", " +
                count(static_cast<size_t>(lab::portCount(c)), "port") + ", " + count(listSize(c, "drives"), "drive") +
                ", " + count(listSize(c, "units"), "unit") + "\n";
        if (auto units = c.find("units"); units != c.end())
            for (const auto& unit : *units) text += unitLine(c, unit, lab::now(state));
        if (auto exported = c.find("exported"); exported != c.end())
            for (const auto& unit : *exported) text += exportedLine(unit);
        // A downloaded firmware waiting for the controller's next reset.
        if (auto pending = c.find("firmware_pending"); pending != c.end() && pending->is_string())
            text += "  firmware " + labText(*pending) + " pending until reset\n";
        if (auto events = c.find("events"); events != c.end() && !events->empty()) text += eventsLine(*events);
    }
    return text;
}
