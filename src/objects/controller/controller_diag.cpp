// The controller's diagnostic report: what the host and the controller are,
// then the controller's diagnostic text, and on the newer models its
// controller log.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "console/console.h"
#include "console/version.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/bbu/bbu.h"
#include "objects/controller/controller_models.h"

namespace {

// Builds the diagnostic report by reading the controller's error log into a zeroed heap buffer and
// printing host and controller identity lines ahead of the log text. A BBU status word follows
// only on the newer series, when a BBU object exists and is online. Osprey prints the same report,
// then reads the extended log into a second buffer of the same size and prints it.
constexpr size_t kLogSize = 32768;

// Formats the time as hours, minutes and seconds, then day, abbreviated month and four-digit year;
// the thread-safe localtime variant is chosen per platform.
std::string localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[64] = {};
    std::strftime(text, sizeof text, "%H:%M:%S %d-%b-%Y", &local);
    return text;
}

// The buffer's text: the controller's characters up to the zeros that
// fill the rest of the buffer.
std::string logText(const uint8_t* log, size_t size) {
    // strnlen stops at size, so a log that fills all 32768 bytes with no zero still yields exactly
    // that many characters and reads no further.
    return std::string(reinterpret_cast<const char*>(log), strnlen(reinterpret_cast<const char*>(log), size));
}

}  // namespace

void Controller::printDiagnosticReport() {
    auto log = std::make_unique<uint8_t[]>(kLogSize);
    // The library call takes a reference to a fixed-size array, so the heap block is viewed as
    // uint8_t[kLogSize].
    auto& buffer = *reinterpret_cast<uint8_t(*)[kLogSize]>(log.get());
    std::memset(log.get(), 0, kLogSize);
    // The log is read before anything is printed, so a failed read throws before any report line
    // appears.
    if (logged_get_error_log(handle_, buffer) != 0) throwLibraryError();
    std::ostream& out = console().out();
    std::string host = console().hostNameText();
    out << "\n";
    out << "### Time Stamp:        " << localNow() << "\n";
    out << "### Host Name:         " << host << "\n";
    out << "### Host Architecture: " << "x64 (64 bit)" << "\n";
    out << "### OS Version:        " << console().osVersionText() << "\n";
    out << "### Model:             " << getModelText() << "\n";
    out << "### Serial #:          " << getSerialNumber() << "\n";
    out << "### Controller ID:     " << number_ << "\n";
    out << "### CLI Version:       " << kCliVersion << "\n";
    out << "### API Version:       " << api_get_library_version() << "\n";
    out << "### Driver Version:    " << getDriverVersion() << "\n";
    out << "### Firmware Version:  " << getFirmwareVersion() << "\n";
    out << "### BIOS Version:      " << getBiosVersion() << "\n";
    out << "### Available Memory:  " << memoryText() << "\n";
    out << "\n" << std::string(74, '=') << "\n"
        << "Diagnostic Information on Controller //" << host << "/" << name_ << " ..." << "\n"
        << std::string(74, '-') << "\n\n";
    out << logText(log.get(), kLogSize) << "\n";
    // The check needs the exact text "On"; without a BBU object, or on the older series, the
    // report ends with the log.
    if (family_.isNewerSeries() && bbu_ && bbu_->onlineStateText() == "On") {
        uint32_t word = 0;
        if (api_get_bbu_status_word(handle_, &word) != 0) throwLibraryError();
        char hex[16];
        // Lower-case hex without leading zeros: a word of 26 prints as 0x1a.
        std::snprintf(hex, sizeof hex, "%x", word);
        out << "BBU status word : 0x" << hex << "\n";
    }
}

void ControllerAlto::showDiagnostics() {
    printDiagnosticReport();
}

void ControllerOsprey::showDiagnostics() {
    printDiagnosticReport();
    auto log = std::make_unique<uint8_t[]>(kLogSize);
    auto& buffer = *reinterpret_cast<uint8_t(*)[kLogSize]>(log.get());
    std::memset(log.get(), 0, kLogSize);
    if (logged_get_error_log_ext(handle_, buffer) != 0) throwLibraryError();
    std::string host = console().hostNameText();
    console().out() << "\n" << std::string(74, '-') << "\n"
                    << "//" << host << "/" << name_ << " Controller Log Information ..." << "\n"
                    << std::string(74, '-') << "\n\n"
                    << logText(log.get(), kLogSize) << "\n";
}
