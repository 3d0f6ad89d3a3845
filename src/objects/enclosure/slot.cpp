// A drive slot of an enclosure: its row (status, the port of the drive in
// it, identify), show identify and set identify.
#include <ostream>

#include "console/console.h"
#include "console/report.h"
#include "help/help.h"
#include "library/api.h"
#include "library/api_enclosures.h"
#include "objects/code_text.h"
#include "objects/enclosure/element_words.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"

using namespace element_words;

void Slot::command(std::istringstream& words) {
    // Unlike the other elements, a slot refuses an unknown show word with NoSuchSlot.
    runCommand(words, {CliError::SlotCommandSyntax, CliError::BadSlotCommand, CliError::NoSuchSlot});
}

bool Slot::showWord(const std::string& word) {
    if (word != "identify") return false;
    std::string identify = identifyText();
    Shown(facts()).cell(label() + " Identify status = " + identify + "\n", "identify", identifyFact(identify));
    return true;
}

bool Slot::setWord(const std::string& word) {
    if (word.find("identify=") == std::string::npos) throwCode(CliError::SlotCommandSyntax);
    setIdentify(identifyValue(word, CliError::SlotCommandSyntax));
    return true;
}

void Slot::help(const std::string& sub) {
    if (enclosure_->isSes()) console().help().helpControllerSlot(sub);
    else console().help().helpSlot(sub);
}

std::string Slot::statusText() {
    uint32_t flags = 0;
    if (api_get_slot_status(id_, &flags) != 0) return "-";
    // The flags are tested in order. Without the device bit the slot is NO-DEVICE whatever else is
    // set; OK is chosen over EMPTY, and EMPTY over OCCUPIED.
    if (!(flags & kSlotHasDevice)) return "NO-DEVICE";
    if (flags & kSlotOk) return "OK";
    if (flags & kSlotEmpty) return "EMPTY";
    if (flags & kSlotOccupied) return "OCCUPIED";
    return "Unknown";
}

std::string Slot::portText(const std::string& status) {
    // A slot with no device has no port, and a failed port read or split also gives "-".
    if (status == "NO-DEVICE") return "-";
    uint64_t port = 0;
    uint8_t controller = 0, number = 0;
    if (api_get_slot_port(id_, &port) != 0 || api_split_port_id(port, &controller, &number) != 0) return "-";
    // Controller 0 with number 3 gives "/c0/p3".
    return "/c" + std::to_string(controller) + "/p" + std::to_string(number);
}

std::string Slot::identifyText() {
    if (!identifySupported()) return "N/A";
    return onOff(api_get_slot_identify, id_, "-");
}

void Slot::printRow(bool header) {
    Shown row(facts());
    if (header) row.text("\nSlot      Status          (V)Port       Identify\n" + std::string(50, '-') + "\n");
    std::string status = statusText();
    std::string port = portText(status);
    std::string identify = identifyText();
    row.text(Console::padText(name_, 10) + Console::padText(status, 16) + Console::padText(port, 14) +
             Console::padText(identify, 14) + "\n");
    row.fact("status", statusToken(status))
        .fact("status_text", status)
        .fact("port", port == "-" ? Json() : Json(port))
        .fact("identify", identifyFact(identify));
}

void Slot::setIdentify(const std::string& value) {
    std::ostream& out = console().out();
    uint32_t supported = 1;
    // Unlike identifySupported, a failed support query prints a note and the set goes on; only a
    // plain answer of 0 stops it.
    if (api_get_identify_supported(id_, &supported) != 0) {
        out << "Set Identify check is not supported by API.\n";
    } else if (supported == 0) {
        out << "Slot Identify is not supported.\n\n";
        return;
    }
    out << "Setting Slot Identify on " << label() << " to [" << value << "] ... ";
    out.flush();
    // A failed set throws after "... " has already been printed.
    if (api_set_slot_identify(id_, value == "on" ? 1 : 0) != 0) throwLibraryError();
    out << "Done.\n\n";
}
