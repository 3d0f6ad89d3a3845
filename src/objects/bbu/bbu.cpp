// The battery backup unit's attributes as texts, its summary and its table.
#include "objects/bbu/bbu.h"

#include <cstdio>
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/code_text.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "console/report.h"

namespace {

// Codes 0 to 8 have a display name and a token in the same order; a code outside them falls back
// to "Unknown" or "unknown". bbuStatusCodeOf reverses only the display names.
const CodeText kStatusNames[] = {{0, "OK"},    {1, "-"},     {2, "NoBattery"}, {3, "Testing"}, {4, "Charging"},
                                 {5, "Fault"}, {6, "Error"}, {7, "WeakBat"},   {8, "Failed"}};
// The same codes as stable tokens for the JSON output.
const CodeText kStatusTokens[] = {{0, "ok"},    {1, "none"},  {2, "no_battery"},   {3, "testing"}, {4, "charging"},
                                  {5, "fault"}, {6, "error"}, {7, "weak_battery"}, {8, "failed"}};
// Only 0 and 8 are named, so any other ready value reads "Unknown".
const CodeText kReadyNames[] = {{0, "No"}, {8, "Yes"}};
// -1 reads "Unknown", but a code outside the table reads "-", the same text the level queries give
// when they fail.
const CodeText kLevelNames[] = {{0, "OK"}, {1, "Low"}, {2, "High"}, {3, "TooLow"}, {4, "TooHigh"}, {-1, "Unknown"}};

// A number the library answers, or "-" when it cannot.
template <typename T>
std::string numberOr(uint64_t controller, int (*query)(uint64_t, T*)) {
    // Zero-initialised so nothing undefined exists when the query fails; on success the value
    // prints in decimal, e.g. 48 gives "48".
    T value{};
    return query(controller, &value) == 0 ? std::to_string(value) : "-";
}

std::string textOr(uint64_t controller, int (*query)(uint64_t, char (&)[32])) {
    // The zero fill ends the text when the query writes fewer than 32 bytes, since the conversion
    // stops at the first NUL.
    char text[32] = {};
    return query(controller, text) == 0 ? text : "-";
}

std::string pad(const std::string& text, int width) {
    return Console::padText(text, width);
}

}  // namespace

const char* bbuStatusName(int status) {
    return textOf(kStatusNames, status, "Unknown");
}
const char* bbuStatusToken(int status) {
    return textOf(kStatusTokens, status, "unknown");
}
int bbuStatusCodeOf(const std::string& name) {
    for (const CodeText& row : kStatusNames)
        if (name == row.text) return static_cast<int>(row.code);
    return -1;
}
const char* bbuReadyName(uint32_t ready) {
    return textOf(kReadyNames, ready, "Unknown");
}
const char* bbuLevelName(int level) {
    return textOf(kLevelNames, level, "-");
}

// An Alto controller is not asked anything here. Presence is read only when the online state is
// "On", and a failed presence query leaves present_ as it was.
BBU::BBU(Controller* controller) : controller_(controller) {
    if (family().isAlto()) return;
    onlineStateAtStart_ = onlineStateText();
    uint32_t present = 0;
    if (onlineStateAtStart_ == "On" && api_get_bbu_present(controller_->id(), &present) == 0)
        present_ = present == 1;
}

Family BBU::family() const {
    return controller_->family();
}

// With useCache the last answer (or the constructor's) is returned without a library call;
// otherwise a failed query throws, and a successful one refreshes the cache.
bool BBU::isPresent(bool useCache) {
    if (useCache) return present_;
    uint32_t present = 0;
    if (api_get_bbu_present(controller_->id(), &present) != 0) throwLibraryError();
    present_ = present == 1;
    return present_;
}

// Unlike isPresent, a failed query counts as no battery instead of throwing.
bool BBU::isBatteryPresent(bool useCache) {
    if (useCache) return batteryPresent_;
    uint32_t present = 0;
    batteryPresent_ = api_get_bbu_battery_present(controller_->id(), &present) == 0 && present == 1;
    return batteryPresent_;
}

// Callers compare against these exact texts: "On" for 1, "Off" for any other answer and "-" when
// the query fails.
std::string BBU::onlineStateText() {
    uint32_t enabled = 0;
    if (api_get_bbu_enabled(controller_->id(), &enabled) != 0) return "-";
    return enabled == 1 ? "On" : "Off";
}

std::string BBU::readyText() {
    if (family().isAlto()) return "-";
    uint32_t ready = 0;
    if (api_get_bbu_ready(controller_->id(), &ready) != 0) throwLibraryError();
    return bbuReadyName(ready);
}

int BBU::statusCode() {
    int status = 0;
    if (api_get_bbu_status(controller_->id(), &status) != 0) throwLibraryError();
    return status;
}

std::string BBU::statusText() {
    if (family().isAlto()) return "-";
    return bbuStatusName(statusCode());
}

// A failed level query gives "-", which the table prints as is and bbuLevelToken turns into null.
std::string BBU::voltageText() {
    int level = 0;
    return api_get_bbu_voltage_status(controller_->id(), &level) == 0 ? bbuLevelName(level) : "-";
}

std::string BBU::temperatureStatusText() {
    int level = 0;
    return api_get_bbu_temperature_status(controller_->id(), &level) == 0 ? bbuLevelName(level) : "-";
}

// Unlike the level texts, a failed temperature query throws.
std::string BBU::temperatureValueText() {
    int celsius = 0;
    if (api_get_bbu_temperature(controller_->id(), &celsius) != 0) throwLibraryError();
    return std::to_string(celsius);
}

std::string BBU::capacityText() {
    return numberOr(controller_->id(), api_get_bbu_backup_capacity);
}
std::string BBU::pcbText() {
    return numberOr(controller_->id(), api_get_bbu_pcb_revision);
}
std::string BBU::installDateText() {
    return textOr(controller_->id(), api_get_bbu_install_date);
}
std::string BBU::lastTestText() {
    return textOr(controller_->id(), api_get_bbu_last_test_date);
}
std::string BBU::serialText() {
    return textOr(controller_->id(), api_get_bbu_serial_number);
}
std::string BBU::firmwareText() {
    return textOr(controller_->id(), api_get_bbu_firmware_version);
}
std::string BBU::bootloaderText() {
    return textOr(controller_->id(), api_get_bbu_bootloader_version);
}

// The tests run in order and stop at the first that applies: off, not present, no battery, then
// the status code. Each answer writes the same four facts, with status_code null except in the
// last; a BBU online but without its battery gives token "no_battery", text "-". Alto returns "-"
// and writes no facts.
std::string BBU::summaryText(Json* facts) {
    if (family().isAlto()) return "-";
    auto answer = [&](const char* token, const std::string& text, Json code) {
        if (facts) {
            (*facts)["path"] = "/" + controller_->name() + "/bbu";
            (*facts)["status"] = token;
            (*facts)["status_code"] = std::move(code);
            (*facts)["status_text"] = text;
        }
        return text;
    };
    if (onlineStateText() == "Off") return answer("off", "Off", Json());
    if (!isPresent(false)) return answer("not_present", "-", Json());
    if (!isBatteryPresent(false)) return answer("no_battery", "-", Json());
    int status = statusCode();
    return answer(bbuStatusToken(status), bbuStatusName(status), status);
}

// "-" becomes null; any other level name is passed to jsonToken.
Json bbuLevelToken(const std::string& text) {
    return text == "-" ? Json() : Json(jsonToken(text));
}

// Accepts only an 11-character "DD-Mon-YYYY" with dashes at offsets 2 and 6, so "DD-Mar-YYYY"
// gives "YYYY-03-DD". Months match the English abbreviations case-sensitively; any other shape or
// month gives null. The digits are not checked.
Json bbuIsoDate(const std::string& text) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (text.size() != 11 || text[2] != '-' || text[6] != '-') return Json();
    for (int m = 0; m < 12; ++m)
        if (text.compare(3, 3, kMonths[m]) == 0) {
            // 16 bytes hold the 10 characters plus its NUL, since the length check fixes the year
            // at 4 characters and the day at 2.
            char date[16];
            std::snprintf(date, sizeof date, "%s-%02d-%s", text.substr(7).c_str(), m + 1, text.substr(0, 2).c_str());
            return Json(date);
        }
    return Json();
}

// Null when the controller has no facts object; an existing "bbu" entry is kept, and a new one
// starts with only its path.
Json* BBU::facts() {
    Json* controller = controllerFacts(controller_->number());
    if (!controller) return nullptr;
    Json& facts = (*controller)["bbu"];
    if (facts.isNull()) facts["path"] = "/" + controller_->name() + "/bbu";
    return &facts;
}

void BBU::printTable() {
    // The JSON output's BBU holds what the table shows, and says whether
    // it is online and present when no table is shown; the old series has
    // none to tell of.
    Json* facts = nullptr;
    // Replaces any earlier "bbu" entry: a fresh object for families that show a table, null for
    // Alto, so facts from an earlier print do not remain.
    if (Json* controller = controllerFacts(controller_->number())) {
        facts = &(*controller)["bbu"];
        *facts = family().isAlto() ? Json() : Json::object();
        if (!facts->isNull()) (*facts)["path"] = "/" + controller_->name() + "/bbu";
    }
    if (family().isAlto()) return;
    Shown row(facts);
    std::string online = onlineStateText();
    row.fact("online", online == "-" ? Json() : Json(online == "On"));
    // When the online state is "Off" or "-", no table is shown and the facts hold only path and
    // online; likewise only path, online and present when no BBU is present.
    if (online != "On") return;
    bool present = isPresent(false);
    row.fact("present", present);
    if (!present) return;
    row.text("\nName  OnlineState  BBUReady  Status    Volt     Temp     Hours  LastCapTest\n" + std::string(75, '-') +
             "\n");
    row.text(pad("bbu", 6) + pad(online, 13));
    std::string ready = readyText();
    // "Yes" maps to true and "No" to false; any other reply, such as "Unknown", maps to null.
    row.cell(pad(ready, 10), "ready", ready == "Yes" ? Json(true) : ready == "No" ? Json(false) : Json());
    bool battery = isBatteryPresent(false);
    row.fact("battery_present", battery);
    if (battery) {
        // The status is read once so the printed name, the token and the code agree.
        int status = statusCode();
        row.cell(pad(bbuStatusName(status), 10), "status", bbuStatusToken(status))
            .fact("status_code", status)
            .fact("status_text", bbuStatusName(status));
        std::string voltage = voltageText(), temperature = temperatureStatusText();
        row.cell(pad(voltage, 9), "voltage_status", bbuLevelToken(voltage)).fact("voltage_status_text", voltage);
        row.cell(pad(temperature, 9), "temperature_status", bbuLevelToken(temperature))
            .fact("temperature_status_text", temperature);
        std::string hours = capacityText(), lastTest = lastTestText();
        // The capacity may be "-" when its query fails; jsonLeadingNumber receives the text as
        // shown.
        row.cell(pad(hours, 7), "backup_capacity_hours", jsonLeadingNumber(hours));
        row.cell(pad(lastTest, 13), "last_capacity_test_date", bbuIsoDate(lastTest))
            .fact("last_capacity_test_text", lastTest);
    } else {
        // Without a battery the row still fills the remaining columns with "-" at the widths 9, 9,
        // 7 and 13 used in the battery branch, so the columns stay aligned with the header.
        row.cell(pad("NoBattery", 10), "status", "no_battery").fact("status_code", Json()).fact("status_text", "NoBattery");
        row.text(pad("-", 9) + pad("-", 9) + pad("-", 7) + pad("-", 13));
    }
    row.text("\n");
}
