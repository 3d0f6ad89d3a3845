// The controller's drive performance monitor: its switch and the tables
// that list every port's figures.
#include <string>

#include "console/console.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/port/port.h"

namespace {

// Fields of the monitor configuration.
constexpr size_t kVersionAt = 0;
// Byte offsets into the 28-byte monitor configuration; the 16-bit fields are read by u16At.
constexpr size_t kCapabilityAt = 2;
constexpr size_t kEntryCountAt = 12;
constexpr size_t kRecordCountAt = 14;

// Low byte first: bytes 0x34 then 0x12 give 0x1234.
unsigned u16At(const uint8_t* bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

enum class PerfTable { Instant, Average, Extended };

}  // namespace

// Needs Tenor B or later, an accepted on/off word and nothing after it.
void Controller::setPerfMonitor(std::istringstream& words, const std::string& value) {
    if (!family_.atLeastTenorB()) throwCode(CliError::Unsupported);
    if (Console::wordsLeft(words) || !value_words::kOnOff.has(value)) throwCode(CliError::BadSetArgument);
    std::ostream& out = console().out();
    out << "Setting Drive Performance Monitoring on /" << name_ << " to [" << value << "]" << std::flush;
    // Only "on" enables; any other accepted word disables.
    int result = value == "on" ? api_enable_perf_monitor(handle_) : api_disable_perf_monitor(handle_);
    // The switch reports a refusal in its line and does not fail the command.
    out << (result == 0 ? " ... Done.\n" : " ... Failed.\n");
}

// Takes at most one word of the form type=...; with none, the instantaneous table is shown.
void Controller::showPerfMonitor(std::istringstream& words) {
    if (!family_.atLeastTenorB()) throwCode(CliError::Unsupported);
    std::string type = "none";
    std::string word;
    if (words >> word) {
        // "type=" may appear anywhere in the word, and the value is whatever follows the first
        // '='.
        if (word.find("type=") == std::string::npos) throwCode(CliError::BadShowArgument);
        type = word.substr(word.find('=') + 1);
    }
    // "none" (no word given) and "inst" both pick the instantaneous table.
    static const std::pair<const char*, PerfTable> kTypes[] = {
        {"none", PerfTable::Instant}, {"inst", PerfTable::Instant},
        {"ra", PerfTable::Average},   {"ext", PerfTable::Extended},
    };
    const PerfTable* table = nullptr;
    for (const auto& [name, t] : kTypes)
        if (type == name) table = &t;
    if (!table) throwCode(CliError::BadPerfStatsType);
    std::ostream& out = console().out();
    // Visits p0 up to p(n-1), where n is ports_.size(); a name findPort doesn't find is skipped.
    auto eachPort = [&](auto&& row) {
        for (uint32_t i = 0; i < ports_.size(); ++i)
            if (Port* port = findPort("p" + std::to_string(i))) row(*port);
    };
    // The extended table needs the firmware answer to be 1, and it returns without reading the
    // monitor state or configuration.
    if (*table == PerfTable::Extended) {
        int above = 0;
        if (api_fw_level_above_35(handle_, &above) != 0) throwLibraryError();
        if (above != 1) throwCode(CliError::Unsupported);
        out << "Extended Drive Statistics for /c" << number_ << " ...\n";
        out << "\n" << "                  Sectors                            Commands           \n"
            << "       -----------------------------  ---------------------------------------  \n"
            << "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n"
            << std::string(78, '-') << "\n";
        eachPort([](Port& port) { port.printExtendedRow(false); });
        return;
    }
    out << "Drive Performance Monitor Configuration for /" << name_ << " ...\n";
    out << "Performance Monitor: ";
    uint32_t on = 0;
    // These read failures print a message and return without throwing.
    if (api_get_perf_monitor_state(handle_, &on) != 0) {
        out << "...API pmstat enable state interface failed.\n";
        return;
    }
    out << (on ? "ON" : "OFF") << "\n";
    // Zeroed, so fields the library leaves unwritten read as 0.
    uint8_t config[28] = {};
    if (api_get_perf_monitor_config(handle_, config) != 0) {
        out << "API pmstat config interface failed.\n";
        return;
    }
    out << "Version: " << static_cast<unsigned>(config[kVersionAt]) << "\n";
    // The capability line appears only when the value is nonzero.
    if (unsigned capability = u16At(config, kCapabilityAt)) out << "Capability: " << capability << "\n";
    out << "Max commands for averaging: " << u16At(config, kEntryCountAt) << "\n";
    out << "Max latency commands to save: " << u16At(config, kRecordCountAt) << "\n";
    bool average = *table == PerfTable::Average;
    out << (average ? "Requested data: Running Average Drive Statistics"
                    : "Requested data: Instantaneous Drive Statistics")
        << "\n";
    out << "\n" << "                               Queue           Xfer         Resp\n"
        << "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n"
        << std::string(72, '-') << "\n";
    // The running-average table reads the controller's averages; every other table reads
    // instantaneous figures.
    Port::PerfSource source = average ? Port::PerfSource::AverageOnController : Port::PerfSource::Instant;
    eachPort([source](Port& port) { port.printAverageRow(source, false); });
}
