// The controller's event list, newest or oldest first: the newer models
// walk the driver's queue by sequence id, the old series drains the
// controller's pending events.
#include <cstring>
#include <ctime>
#include <vector>

#include "console/console.h"
#include "console/report.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller_models.h"
#include "objects/utc_text.h"

namespace {

// Events the newer models keep out of the list: debug events and the
// controller's periodic time-stamp event.
constexpr uint8_t kSeverityDebug = 4;
constexpr uint16_t kEventTimeStamp = 49;
// The most rows the old series' oldest-first list prints.
constexpr int kMostOldEvents = 1000;

const char* newerSeverityText(uint8_t severity) {
    static const char* const kTexts[] = {"ERROR   ", "WARNING ", "INFO    ", "DEBUG   "};
    return severity >= 1 && severity <= 4 ? kTexts[severity - 1] : "UNKNOWN ";
}

const char* oldSeverityText(uint8_t severity) {
    static const char* const kTexts[] = {"ERROR", "WARNING", "INFO", "DEBUG"};
    return severity >= 1 && severity <= 4 ? kTexts[severity - 1] : "UNKNOWN";
}

const char* severityToken(uint8_t severity) {
    static const char* const kTokens[] = {"error", "warning", "info", "debug"};
    return severity >= 1 && severity <= 4 ? kTokens[severity - 1] : "unknown";
}

// The facts of one event row: `sequence` and `time` only where the
// controller gives them (the old series has neither).
void eventFacts(Shown& row, const api_event_record& event, bool newer, const std::string& message) {
    row.fact("sequence", newer ? Json(event.sequence) : Json())
        .fact("time", newer ? Json(utcText(event.time_stamp, "%Y-%m-%dT%H:%M:%SZ")) : Json())
        .fact("severity", severityToken(event.severity))
        .fact("severity_code", event.severity)
        .fact("severity_text", oldSeverityText(event.severity))
        .fact("code", event.code)
        .fact("message", message);
}

// "[Thu Jan 01 1970 00:00:00]": the stamp in UTC, whatever the host's zone.
std::string dateText(uint32_t stamp) {
    return "[" + utcText(stamp, "%a %b %d %Y %H:%M:%S") + "]";
}

void fetch(int result) {
    if (result != 0) throwLibraryError();
}

}  // namespace

void ControllerOsprey::showAlarms() {
    printNewerAlarms(false);
}

void ControllerOsprey::showAlarmsReverse() {
    printNewerAlarms(true);
}

void ControllerOsprey::printNewerAlarms(bool oldestFirst) {
    controllerList(number_, "events");
    Shown(controllerFacts(number_))
        .text("\nCtl  Date                        Severity  AEN Message\n" + std::string(57, '-') +
              std::string(21, '-') + "\n");
    api_event_record event{};
    fetch(oldestFirst ? api_get_first_aen(handle_, &event) : api_get_last_aen(handle_, &event));
    while (event.code != 0) {
        if (event.severity != kSeverityDebug && event.code != kEventTimeStamp) {
            size_t length = std::min<size_t>(event.message_length, sizeof event.message);
            std::string message(event.message, length);
            Shown row(controllerRow(number_, "events"));
            row.text(Console::padText(name_, 5) + Console::padText(dateText(event.time_stamp), 28) +
                     Console::padText(newerSeverityText(event.severity), 10) + message + "\n");
            eventFacts(row, event, true, message);
        }
        uint32_t sequence = event.sequence;
        fetch(oldestFirst ? api_get_next_aen(handle_, sequence, &event)
                          : api_get_previous_aen(handle_, sequence, &event));
    }
}

void ControllerAlto::showAlarms() {
    controllerList(number_, "events");
    // The controller hands its events out oldest first; the list shows
    // them the other way round.
    std::vector<api_event_record> events;
    api_event_record event{};
    for (fetch(api_get_last_aen(handle_, &event)); event.code != 0; fetch(api_get_last_aen(handle_, &event)))
        events.push_back(event);
    for (auto it = events.rbegin(); it != events.rend(); ++it) printOldAlarm(*it);
}

void ControllerAlto::showAlarmsReverse() {
    controllerList(number_, "events");
    api_event_record event{};
    for (int rows = 0; rows < kMostOldEvents; ++rows) {
        fetch(api_get_last_aen(handle_, &event));
        if (event.code == 0) return;
        printOldAlarm(event);
    }
}

void ControllerAlto::printOldAlarm(const api_event_record& event) {
    std::string message(event.message, strnlen(event.message, sizeof event.message));
    Shown row(controllerRow(number_, "events"));
    row.text(Console::padText(name_, 5) + Console::padText("-", 28) +
             Console::padText(oldSeverityText(event.severity), 10) + message + "\n");
    eventFacts(row, event, false, message);
}

void Controller::showAlarmsCommand(std::istringstream& words) {
    std::string order;
    if (!(words >> order)) return showAlarms();
    // Words after "reverse" are not read.
    if (order != "reverse") throwCode(CliError::BadControllerCommand);
    showAlarmsReverse();
}
