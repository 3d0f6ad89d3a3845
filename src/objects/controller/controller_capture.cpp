// The controller's advanced event capture: switching it, its mode and
// masks, its settings display and saving the captured segments to a file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/console.h"
#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/host.h"
#include "objects/controller/controller.h"
#include "objects/controller/setting_values.h"
#include "objects/decimal_text.h"

namespace {

// Event counts accepted by enable run from 1024 to 1000000 inclusive; 1024 is also what enable
// with no numevents= word uses.
constexpr uint32_t kDefaultEvents = 1024;
constexpr uint32_t kMostEvents = 1000000;
// The library takes the default number of events as 1.
constexpr uint32_t kDefaultEventsSent = 1;
// Every segment comes from the library in a buffer of this size.
constexpr size_t kSegmentDelivery = 32832;

// The 32-bit mask a word gives: hexadecimal digits read from the right, an
// "x" counting as a zero digit, at most 8 digits (10 characters with an x).
uint32_t maskValue(const std::string& text) {
    // Only lowercase hex digits and 'x' are accepted; anything else is a plain syntax error, while
    // too long a mask gets its own error.
    if (text.find_first_not_of("x0123456789abcedef") != std::string::npos) throwCode(CliError::Syntax);
    bool hasX = text.find('x') != std::string::npos;
    if (text.size() > (hasX ? 10u : 8u)) throwCode(CliError::BadHexMask);
    uint32_t value = 0, scale = 1;
    // Digits are read from the right with the scale growing by 16 each step, so "0x1f" gives 15 +
    // 1×16 = 31, the 'x' and the leading '0' adding nothing.
    for (size_t i = text.size(); i-- > 0; scale <<= 4) {
        char c = text[i];
        uint32_t digit = c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
                         : c == 'x'           ? 0
                                              : static_cast<uint32_t>(c - 'a' + 10);
        value += digit * scale;
    }
    return value;
}

// Always ten characters: "0x" and eight zero-padded digits, so 31 shows as "0x0000001f".
std::string hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%8.8x", value);
    return text;
}

using MaskSetter = int (*)(uint64_t, uint32_t);
using MaskGetter = int (*)(uint64_t, uint32_t*);

// The three masks: the word that names each in `set`, in `show`, what the
// progress line and the display call it, and its library calls.
struct Mask {
    const char* setWord;
    const char* showWord;
    const char* setText;
    const char* showText;
    MaskSetter set;
    MaskGetter get;
};

// In debug the first mask whose set word appears anywhere in the word is used; "intmask=" is not
// contained in "intunmask=", so neither shadows the other.
const Mask kMasks[] = {
    {"hostmask=", "hostmask", "host mask", "host mask", api_set_event_capture_host_mask,
     api_get_event_capture_host_mask},
    {"intmask=", "intmask", "internal mask", "internal I/O mask", api_set_event_capture_internal_mask,
     api_get_event_capture_internal_mask},
    {"intunmask=", "intunmask", "internal unmask", "internal I/O unmask", api_set_event_capture_internal_unmask,
     api_get_event_capture_internal_unmask},
};

void call(int result) {
    if (result != 0) throwLibraryError();
}

}  // namespace

void Controller::setEventCapture(std::istringstream& words, const std::string& value) {
    // start and stop take no further words; this is checked before the model check, so the old
    // series gets this error first for such a command.
    if ((value == "start" || value == "stop") && Console::wordsLeft(words)) throwCode(CliError::BadAecCapture);
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (!settings::kCapture.has(value)) throwCode(CliError::BadAecCapture);
    std::ostream& out = console().out();
    using Switch = int (*)(uint64_t);
    static const std::pair<const char*, Switch> kSwitches[] = {
        {"disable", api_disable_event_capture},
        {"start", api_start_event_capture},
        {"stop", api_stop_event_capture},
    };
    // disable, start and stop only switch the capture; enable and debug carry their own arguments
    // below.
    for (const auto& [word, change] : kSwitches)
        if (value == word) {
            out << "Setting event capture on /" << name_ << " to [" << value << "]" << std::flush;
            call(change(handle_));
            out << " ... Done.\n";
            return;
        }
    if (value == "enable") {
        uint32_t events = kDefaultEvents;
        std::string word;
        if (words >> word) {
            size_t at = word.find("numevents=");
            // At most one word may follow enable, and it must hold "numevents=".
            if (at == std::string::npos || Console::wordsLeft(words)) throwCode(CliError::BadAecSet);
            std::optional<uint32_t> number = decimalNumber(std::string_view(word).substr(at + std::strlen("numevents=")));
            if (!number) throwCode(CliError::BadAecEventCount);
            events = *number;
        }
        if (events < kDefaultEvents || events > kMostEvents) throwCode(CliError::BadAecEventCount);
        // A request for 1024 events goes to the library as 1, its code for the default count; 5000
        // goes as 5000.
        call(api_enable_event_capture(handle_, events == kDefaultEvents ? kDefaultEventsSent : events));
        out << "Setting event capture on /" << name_;
        if (events == kDefaultEvents)
            out << " to [enable], #events=1024 ... Done.\n";
        else
            out << " to [enable], #events to [" << events << "] ... Done.\n";
        return;
    }
    if (value == "debug") {
        std::string word;
        // With no word after debug the word stays empty, no mask matches and BadCaptureDebug is
        // thrown.
        words >> word;
        for (const Mask& mask : kMasks) {
            if (word.find(mask.setWord) == std::string::npos) continue;
            // The mask value is the text after the first '=' in the word.
            uint32_t bits = maskValue(word.substr(word.find('=') + 1));
            out << "Setting event capture " << mask.setText << " to [" << hex8(bits) << "] ..." << std::flush;
            call(mask.set(handle_, bits));
            out << " Done.\n";
            return;
        }
        throwCode(CliError::BadCaptureDebug);
    }
    // Any other capture value that passed the check above ends here.
    throwCode(CliError::BadAecCapture);
}

void Controller::setCaptureMode(std::istringstream& words, const std::string& value) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    if (Console::wordsLeft(words)) throwCode(CliError::BadSetArgument);
    // The mode number sent to the library comes from kCaptureModes for the given word.
    uint32_t mode = settings::kCaptureModes.choose(value, CliError::BadCaptureMode);
    std::ostream& out = console().out();
    out << "Setting event capture mode on /" << name_ << " to [" << value << "] ..." << std::flush;
    call(api_set_event_capture_mode(handle_, mode));
    out << " Done.\n";
}

void Controller::showCaptureSettings(std::istringstream&) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    uint32_t state = 0, events = 0, control = 0, mode = 0;
    call(api_get_event_capture_state(handle_, &state, &events));
    call(api_get_event_capture_control(handle_, &control));
    call(api_get_event_capture_mode(handle_, &mode));
    static const char* const kStates[] = {"Disabled\n", "Enabled\n"};
    static const char* const kControls[] = {"Stopped\n", "Started\n"};
    static const char* const kModes[] = {"undefined\n", "capture until full\n", "capture until stopped\n"};
    std::ostream& out = console().out();
    // A state, control or mode outside its table prints nothing and no line break, so the next
    // field follows on the same line.
    out << "Advanced Event Capture settings:\n  State = " << (state < 2 ? kStates[state] : "");
    out << "  Control = " << (control < 2 ? kControls[control] : "");
    out << "  Mode = " << (mode < 3 ? kModes[mode] : "");
    out << "  #events to capture = " << events << "\n";
}

void Controller::showCaptureMask(std::istringstream& words) {
    if (family_.isAlto()) throwCode(CliError::BadControllerOperation);
    std::string word;
    words >> word;
    for (const Mask& mask : kMasks) {
        // The word must equal the mask's show word exactly, so "hostmask=1" or a missing word
        // gives BadShowArgument.
        if (word != mask.showWord) continue;
        std::ostream& out = console().out();
        out << "/" << name_ << " event capture " << std::flush;
        uint32_t bits = 0;
        call(mask.get(handle_, &bits));
        out << mask.showText << " = " << hex8(bits) << "\n";
        return;
    }
    throwCode(CliError::BadShowArgument);
}

void Controller::getCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) throwCode(CliError::ControllerCommandSyntax);
    // Each word after get must contain "capture" and saves the capture again, so "get capture
    // capture" saves it twice to the same file name.
    do {
        if (word.find("capture") == std::string::npos) throwCode(CliError::BadControllerCommandValue);
        saveCapture();
    } while (words >> word);
}

void Controller::saveCapture() {
    uint32_t segmentSize = 0, segments = 0;
    call(api_get_event_capture_size(handle_, &segmentSize, &segments));
    // A capture with no segments writes no file at all.
    if (segments == 0) throw VX_Exception("No events have been captured");
    // The buffer is at least the library's delivery size even when segments are smaller: with
    // 512-byte segments it holds 32832 bytes, while only 512 of them go to the file per segment.
    size_t room = std::max<size_t>(segmentSize, kSegmentDelivery);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[room]);
    if (!buffer) throw VX_Exception("Could not allocate the segment buffer");
    std::string fileName = "evtcapture_" + name_ + ".dat";
    // The current folder may be one that others can write: the file is
    // made new and put in place, never written through what the name holds.
    OutputFile file(fileName);
    // Failures name the file: the system's text alone ("Permission denied")
    // leaves the user guessing what was refused.
    auto fileError = [&] { return VX_Exception(fileName + ": " + file.error()); };
    if (!file.open()) throw fileError();
    std::ostream& out = console().out();
    out << "Saving event capture data to " << fileName << " ..." << std::flush;
    try {
        for (uint32_t index = 0; index < segments; ++index) {
            // Clearing the buffer before each read makes any bytes the library leaves unfilled
            // zero in the file.
            std::memset(buffer.get(), 0, room);
            call(api_read_event_capture_segment(handle_, index, buffer.get(), room));
            if (!file.write(buffer.get(), segmentSize)) throw fileError();
        }
    } catch (...) {
        // What was saved before a failure stays on disk, as it did when the
        // file was written in place.
        file.place();
        throw;
    }
    out << " Done (" << segments << " segment(s)).\n" << "\n" << std::flush;
    // Placing the file is the last step, after "Done" is printed; its failure is reported with the
    // file's name.
    if (!file.place()) throw fileError();
}
