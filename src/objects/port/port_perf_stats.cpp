// A port's drive performance statistics: the instantaneous and running
// average rows, the response-time histogram, the long command times and
// the extended counters, and clearing what the controller keeps.
#include <cstdio>
#include <ctime>
#include <vector>

#include "console/console.h"
#include "errors/vx_exception.h"
#include "help/help.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/port/drive_status.h"
#include "objects/port/port.h"
#include "objects/utc_text.h"

namespace {

// Bit 7 of the status byte. Every status of 128 or more counts as having figures, e.g. 241
// (DEVICE-ERROR) and 255 (OK). Statuses 0, 1 and 2 do not.
constexpr uint8_t kUsableDrive = 128;
// The OK status. Only with it does the unit's status replace the drive's status.
constexpr uint8_t kStatusOfUnit = 255;
// Selectors of the library's statistics: kept by the controller, or as
// saved on the drive.
constexpr int kFromController = 0;
constexpr int kFromDrive = 1;
// What a clear takes away.
enum ClearType { kClearAverage = 0, kClearLongCommands = 1, kClearExtended = 2 };
// Each long-command record is 40 bytes. The code reads the start tick at offset 12, the end tick
// at 16, the stamp at 20 and the 16 command bytes at 24.
constexpr size_t kLongRecordSize = 40;
constexpr size_t kMostLongRecords = 1000;
// Counters above this value would overflow their column, so they are shown as "########".
constexpr uint32_t kMostCounterShown = 99999999;
// Byte offset of the little-endian 16-bit record count in the 28-byte monitor configuration.
constexpr size_t kRecordCountAt = 14;  // in the monitor configuration

std::string pad(const std::string& text, int width) {
    return Console::padText(text, width);
}

std::string padNumber(uint32_t value, int width) {
    return Console::padUnsigned(value, width);
}

void call(int result) {
    if (result != 0) throwLibraryError();
}

// The upper bound (ms) of histogram bin `k` (1..37): 1..9, 10..90,
// 100..900, 1000..9000 and 10000.
uint32_t binBound(int k) {
    // Each group of nine bins moves up one decade. For example: k=1 gives 1, k=9 gives 9, k=10
    // gives 10, k=18 gives 90, k=19 gives 100, and k=36 gives (35%9+1)*1000 = 9000.
    if (k == 37) return 10000;
    uint32_t scale = 1;
    for (int decade = (k - 1) / 9; decade > 0; --decade) scale *= 10;
    return static_cast<uint32_t>((k - 1) % 9 + 1) * scale;
}

// A failed query throws through call. Otherwise only the value 1 counts as above.
bool featureLevelAbove35(uint64_t controller) {
    int above = 0;
    call(api_fw_level_above_35(controller, &above));
    return above == 1;
}

// Little-endian. For example, the bytes 10 27 00 00 give 0x2710 = 10000.
uint32_t u32At(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

const char* const kAverageHeader =
    "\n                               Queue           Xfer         Resp\n"
    "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n";

}  // namespace

// driveStatus throws when the status query fails. A drive without bit 7 gets "-" for its unit and
// false. Otherwise a failed unit lookup gives "-", and then false as well, so callers print
// figures only for a drive in a unit.
bool Port::printStatsCells() {
    std::ostream& out = console().out();
    uint8_t status = driveStatus();
    if (!(status & kUsableDrive)) {
        out << pad(name_, 7) << pad(driveStatusName(status), 17) << pad("-", 7);
        return false;
    }
    DriveUnit unit = driveUnit(false);
    // For example, an OK (255) drive in a unit that is rebuilding shows "REBUILDING". A drive with
    // status 241 shows its own "DEVICE-ERROR".
    bool unitStatus = status == kStatusOfUnit && unit.isUnit;
    out << pad(name_, 7) << pad(unitStatus ? unit.statusName : driveStatusName(status), 17) << pad(unit.text, 7);
    return unit.text != "-";
}

void Port::printAverageRow(PerfSource source, bool withHeader) {
    std::ostream& out = console().out();
    // With a header, the general path below runs. On the newest generation without a header, a
    // failed status counts as 0, so that drive prints nothing. For listed drives, printStatsCells'
    // result is ignored and the figures are always read.
    if (withHeader) {
        out << kAverageHeader << std::string(69, '-') << "\n";
    } else if (family().isSoprano()) {
        // The newest generation's controller table lists usable drives only.
        uint8_t status = 0;
        if (api_get_drive_status(id_, &status) != 0) status = 0;
        if (!(status & kUsableDrive)) return;
        printStatsCells();
        printAverageValues(source);
        return;
    }
    // The dash widths 8, 8, 13 and 10 match the value columns in printAverageValues.
    if (!printStatsCells()) {
        out << pad("-", 8) << pad("-", 8) << pad("-", 13) << pad("-", 10) << "\n";
        return;
    }
    printAverageValues(source);
}

void Port::printAverageValues(PerfSource source) {
    // Instant uses the running average. The two stored averages differ only in the selector passed
    // to the library.
    api_perf_record record{};
    if (source == PerfSource::Instant)
        call(api_get_drive_running_average(id_, &record));
    else
        call(api_get_drive_perf_stats(id_, source == PerfSource::AverageOnDrive ? kFromDrive : kFromController,
                                      &record));
    char rate[32];
    // Converts KB/s to MB/s with three decimals, e.g. 2048 becomes "2.000".
    std::snprintf(rate, sizeof rate, "%.3f", record.kbytes_per_second / 1024.0);
    console().out() << padNumber(record.queue_depth, 8) << padNumber(record.io_per_second, 8) << pad(rate, 13)
                    << padNumber(record.response_ms, 10) << "\n";
}

void Port::printCellsHeader() {
    console().out() << "\n" << std::string(30, ' ') << "\n"
                    << "Port   Status           Unit   \n"
                    << std::string(30, '-') << "\n";
}

void Port::printHistogram(bool onDrive) {
    std::ostream& out = console().out();
    printCellsHeader();
    printStatsCells();
    out << "\n" << "\n" << "Bin     Response Time(ms)      IO Count\n" << std::string(47, '-') << "\n";
    // There are 38 counts. Indexes 0–36 fill bins 1–37, and index 37 is printed as bin 38,
    // "10000+".
    uint32_t counts[38] = {};
    call(api_get_drive_latency_stats(id_, onDrive ? kFromDrive : kFromController, counts));
    for (int bin = 1; bin <= 37; ++bin)
        out << padNumber(static_cast<uint32_t>(bin), 8) << padNumber(binBound(bin), 23) << padNumber(counts[bin - 1], 13)
            << "\n";
    out << padNumber(38, 8) << pad("10000+", 23) << padNumber(counts[37], 13) << "\n";
}

void Port::printLongCommands(bool onDrive) {
    uint8_t config[28] = {};
    call(api_get_perf_monitor_config(controller_->id(), config));
    // Room for the most records a drive keeps; a larger count shows those.
    size_t count = std::min<size_t>(config[kRecordCountAt] | config[kRecordCountAt + 1] << 8, kMostLongRecords);
    if (count == 0) return;
    // The buffer always holds 1000 records, whatever `count` is.
    std::vector<uint8_t> records(kMostLongRecords * kLongRecordSize);
    call(api_get_drive_histogram(id_, onDrive ? kFromDrive : kFromController, records.data(), records.size()));
    std::ostream& out = console().out();
    printCellsHeader();
    bool stats = printStatsCells();
    out << "\n" << "\n" << "                     Resp\n"
        << "Date       Time      Time(ms) --------- CDB / ATA Task File (hex) -----------\n"
        << std::string(78, '-') << "\n";
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = records.data() + i * kLongRecordSize;
        uint32_t start = u32At(record + 12), end = u32At(record + 16), stamp = u32At(record + 20);
        // A zero stamp prints an all-zero date instead of being formatted.
        out << pad(stamp ? utcText(stamp, "%Y-%m-%d %H:%M:%S") : "0000-00-00 00:00:00", 21);
        // Without figures, each row keeps only its date and fills the other columns with dashes.
        if (!stats) {
            out << pad("-", 9) << pad("-", 47) << "\n";
            continue;
        }
        // Ticks in single precision, as the controller's tools count them;
        // a counter that wrapped counts through its top.
        float ticks = end >= start ? static_cast<float>(end) - static_cast<float>(start)
                                   : static_cast<float>(static_cast<uint32_t>(4294967295u - start + end));
        char response[32];
        std::snprintf(response, sizeof response, "%06.3f", static_cast<double>(ticks / 1000.0f));
        out << pad(response, 9);
        // The 16 command bytes from offset 24 are printed as two hex digits each.
        for (int b = 0; b < 16; ++b) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", record[24 + b]);
            out << pad(hex, 3);
        }
        out << "\n";
    }
}

void Port::printExtendedRow(bool withHeader) {
    std::ostream& out = console().out();
    // When the feature level is too low, this prints a message and returns before the status is
    // read, even when a header was asked for.
    if (!featureLevelAbove35(controller_->id())) {
        out << "Extended drive statistics is not supported for this" << " controller type/model.\n";
        return;
    }
    uint8_t status = 0;
    // A failed query counts as status 0, an unusable drive, so the newest generation's table skips
    // it.
    if (api_get_drive_status(id_, &status) != 0) status = 0;
    if (withHeader) {
        out << "\n" << "                  Sectors                            Commands           \n"
            << "       -----------------------------  ----------------------------------------\n"
            << "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n"
            << std::string(78, '-') << "\n";
    } else if (family().isSoprano() && !(status & kUsableDrive)) {
        return;
    }
    // driveStatus throws on failure, so the row is abandoned before any cell is printed.
    driveStatus();  // asked again for the row; now a failure counts
    out << pad(name_, 7);
    uint32_t counters[7] = {};
    call(api_get_drive_extended_stats(id_, counters));
    static const int kWidths[7] = {10, 10, 11, 10, 10, 11, 10};
    for (int i = 0; i < 7; ++i)
        out << (counters[i] > kMostCounterShown ? pad("########", kWidths[i]) : padNumber(counters[i], kWidths[i]));
    out << "\n";
}

void Port::showPerfStats(std::istringstream& words) {
    using Display = void (*)(Port&);
    // Each word runs its own display, so one command can print several tables in the order given.
    static const std::pair<const char*, Display> kTypes[] = {
        {"type=inst", [](Port& p) { p.printAverageRow(PerfSource::Instant, true); }},
        {"type=ra", [](Port& p) { p.printAverageRow(PerfSource::AverageOnController, true); }},
        {"type=lct", [](Port& p) { p.printLongCommands(false); }},
        {"type=histdata", [](Port& p) { p.printHistogram(false); }},
        {"type=ext", [](Port& p) { p.printExtendedRow(true); }},
        {"type=raondisk", [](Port& p) { p.printAverageRow(PerfSource::AverageOnDrive, true); }},
        {"type=lctondisk", [](Port& p) { p.printLongCommands(true); }},
        {"type=histdataondisk", [](Port& p) { p.printHistogram(true); }},
    };
    std::string word;
    // With no words, this prints the instantaneous averages with their header.
    if (!(words >> word)) return printAverageRow(PerfSource::Instant, true);
    do {
        if (Console::isHelpWord(word)) {
            console().help().helpPort("show dpmstat");
            // `continue` jumps to the loop condition, so the next word is still read.
            continue;
        }
        const Display* display = nullptr;
        for (const auto& [type, d] : kTypes)
            if (word == type) display = &d;
        if (!display) throwCode(CliError::BadPerfStatsType);
        (*display)(*this);
    } while (words >> word);
}

void Port::clearPerfStats(std::istringstream& words) {
    // Controllers before Tenor B throw Unsupported before any word is read.
    if (!family().atLeastTenorB()) throwCode(CliError::Unsupported);
    static const std::pair<const char*, ClearType> kTypes[] = {
        {"type=ra", kClearAverage},
        {"type=lct", kClearLongCommands},
        {"type=ext", kClearExtended},
    };
    std::string word;
    // With no words, this clears the running average.
    if (!(words >> word)) return clearStats(kClearAverage);
    do {
        if (Console::isHelpWord(word)) {
            console().help().helpPort("set dpmstat");
            continue;
        }
        const ClearType* type = nullptr;
        for (const auto& [name, t] : kTypes)
            if (word == name) type = &t;
        if (!type) throwCode(CliError::BadPortSet);
        clearStats(*type);
    } while (words >> word);
}

void Port::clearStats(int type) {
    std::ostream& out = console().out();
    if (type == kClearAverage) {
        out << "Clearing Drive Performance Monitor running average data on";
    } else if (type == kClearLongCommands) {
        out << "Clearing Drive Performance Monitor long command times data on ";
    } else {
        // On a controller that does not support extended statistics, this prints a note and
        // returns without clearing. Other types given in the same command are still cleared.
        if (!featureLevelAbove35(controller_->id())) {
            out << " ... \nExtended drive statistics is not supported for" << " this controller type/model.\n";
            return;
        }
        out << "Clearing Performance Monitor extended drive statistics on ";
    }
    out << path_ << " ... " << std::flush;
    // Only what the controller keeps; the figures saved on the drive stay.
    if (api_clear_drive_perf_stats(id_, type, kFromController) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
    // The running-average clear also clears the histogram, so the user is told.
    if (type == kClearAverage) out << "Please note this clears the Running Average and Histogram data.\n";
}
