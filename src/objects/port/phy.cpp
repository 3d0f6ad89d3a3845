// A phy: what is attached to it, its link speeds and their names.
#include "objects/port/phy.h"

#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/code_text.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "console/report.h"
#include "help/help.h"

namespace {

const CodeText kDeviceTypes[] = {{1, "SATA"}, {2, "SAS"}, {3, "ENCL"}, {4, "ENCL-ERR"}};
// Code 3 names both speeds. speedsOf reads the same codes as a bit mask, with bit 0 for 1.5 and
// bit 1 for 3.0.
const CodeText kSupportedSpeeds[] = {{1, "1.5"}, {2, "3.0"}, {3, "1.5-3.0"}};
const CodeText kSpeeds[] = {{0, "-"}, {1, "1.5"}, {2, "3.0"}};
const CodeText kSpeedLimits[] = {{0, "Auto"}, {1, "1.5"}, {2, "3.0"}};

// What "set link=" accepts: the word, its text in the progress line and
// the limit code.
struct LinkValue {
    const char* word;
    const char* shown;
    uint32_t limit;
};
// setLinkSpeed compares the value to `word` exactly, so case matters: "AUTO" is refused. `limit`
// is the code sent to the library.
const LinkValue kLinkValues[] = {{"auto", "auto", 0}, {"1.5", "1.5 Gbps", 1}, {"3.0", "3.0 Gbps", 2}};

// A speed cell: the code's text, or "Unknown" when it cannot be read. The
// code is kept in `code` (-1 when it cannot be read).
std::string speedCell(uint64_t phy, int (*query)(uint64_t, uint32_t*), const char* (*name)(uint32_t),
                      int64_t& code) {
    uint32_t value = 0;
    // Any nonzero query result sets `code` to -1. The JSON helpers turn that into null. `code` is
    // 64-bit, so every 32-bit value stays non-negative.
    code = query(phy, &value) == 0 ? value : -1;
    return code < 0 ? "Unknown" : name(value);
}

// The JSON output's link speeds of the codes, in bits per second.
constexpr uint64_t kGen1 = 1500000000, kGen2 = 3000000000;
const CodeText kDeviceTypeTokens[] = {{1, "sata"}, {2, "sas"}, {3, "enclosure"}, {4, "enclosure_error"}};
const CodeText kSpeedLimitTokens[] = {{0, "auto"}, {1, "1_5_gbps"}, {2, "3_0_gbps"}};

// Reads the code as a bit mask. 1 gives [1500000000], 2 gives [3000000000] and 3 gives both.
// Anything outside 1..3, including 0 and -1, gives null.
Json speedsOf(int64_t code) {
    if (code < 1 || code > 3) return Json();
    Json speeds = Json::array();
    if (code & 1) speeds.push(kGen1);
    if (code & 2) speeds.push(kGen2);
    return speeds;
}

// Only the single-speed codes 1 and 2 have a rate. Code 0 (shown as "-") and an unread -1 give
// null.
Json speedOf(int64_t code) {
    return code == 1 ? Json(kGen1) : code == 2 ? Json(kGen2) : Json();
}

std::string pad(const std::string& text, int width) {
    return Console::padText(text, width);
}

}  // namespace

const char* phyDeviceTypeName(uint32_t type) {
    return textOf(kDeviceTypes, type, "-");
}
const char* phySupportedSpeedText(uint32_t code) {
    return textOf(kSupportedSpeeds, code, "");
}
const char* phySpeedText(uint32_t code) {
    return textOf(kSpeeds, code, "-");
}
const char* phySpeedLimitText(uint32_t code) {
    return textOf(kSpeedLimits, code, "-");
}

Phy::Phy(Controller* controller, std::string name, int number, uint64_t id)
    : controller_(controller), name_(std::move(name)), number_(number), id_(id),
      path_("/" + controller->name() + "/" + name_) {}

// The actions `command` dispatches on, by their word.
const std::pair<const char*, Phy::ActionHandler> Phy::kActions[] = {
    {"show", &Phy::showCommand},
    {"set", &Phy::setCommand},
};

std::vector<std::string> Phy::actionWords() {
    return wordsOf(kActions);
}

// The first word picks the action, and the rest stay in the stream for its handler. A missing or
// unmatched word throws BadPhyCommand, and a help word prints the whole phy help.
void Phy::command(std::istringstream& words) {
    std::string action;
    if (!(words >> action)) throwCode(CliError::BadPhyCommand);
    if (Console::isHelpWord(action)) {
        console().help().helpPhy("all");
        return;
    }
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            (this->*handler)(words);
            return;
        }
    }
    throwCode(CliError::BadPhyCommand);
}

void Phy::showCommand(std::istringstream& words) {
    std::string word;
    // `last` is true when there is no word, or only whitespace follows it. So "show all x" throws
    // BadPhyShow, and "show help x" throws BadHelpArgument.
    bool last = !(words >> word) || (words >> std::ws).eof();
    if (word.empty() || word == "all") {
        if (!last) throwCode(CliError::BadPhyShow);
        printRow(true);
    } else if (Console::isHelpWord(word)) {
        if (!last) throwCode(CliError::BadHelpArgument);
        console().help().helpPhy("show");
    } else {
        throwCode(CliError::BadPhyShow);
    }
}

void Phy::setCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) throwCode(CliError::BadPhyCommand);
    // Each word is handled in turn, so "set link=1.5 link=3.0" sets the limit twice. "link=" may
    // sit anywhere in the word, and the value is whatever follows its first '='.
    do {
        if (word.find("link=") != std::string::npos)
            setLinkSpeed(word.substr(word.find('=') + 1));
        else if (Console::isHelpWord(word))
            console().help().helpPhy("set");
        else
            throwCode(CliError::BadPhyCommand);
    } while (words >> word);
}

void Phy::setLinkSpeed(const std::string& value) {
    std::ostream& out = console().out();
    out << "Setting Link Speed Control on " << path_ << " to [";
    // The progress line starts before the value is checked. An unknown value throws BadPhyCommand
    // and leaves the "[" unclosed.
    for (const LinkValue& v : kLinkValues) {
        if (value != v.word) continue;
        out << v.shown << "] ... " << std::flush;
        if (api_set_phy_link_speed_limit(id_, v.limit) != 0) throwLibraryError();
        out << "Done.\nThe link speed change will take effect after system reboot.\n";
        return;
    }
    throwCode(CliError::BadPhyCommand);
}

std::string Phy::deviceText() {
    uint64_t port = 0;
    uint8_t number = 0;
    // Either failed call gives "-". Otherwise the port number taken from the port id names the
    // drive port, e.g. number 3 gives "/<controller name>/p3".
    if (api_get_phy_port(id_, &port) != 0 || api_split_port_id(port, nullptr, &number) != 0) return "-";
    return "/" + controller_->name() + "/p" + std::to_string(number);
}

Json* Phy::facts() const {
    // In text mode there is no entry, so the index is recorded only when JSON output is on.
    Json* facts = controllerItem(controller_->number(), "phys", path_);
    if (facts) (*facts)["index"] = number_;
    return facts;
}

void Phy::printRow(bool withHeader) {
    Shown row(facts());
    // The header is printed only by `show`. The controller's phy table passes false and prints its
    // own header.
    if (withHeader)
        row.text("\n" + std::string(29, ' ') + "Device              --- Link Speed (Gbps) ---\n" +
                 "Phy     SAS Address          Type     Device     Supported  Enabled  Control\n" +
                 std::string(77, '-') + "\n");
    row.text(pad(name_, 8));

    // An address whose first byte is 0 is no address.
    uint64_t address = 0;
    // A failed query and an address with a zero top byte (bits 56–63) are treated the same: "-" in
    // the text and null in the JSON.
    if (api_get_phy_sas_address(id_, &address) != 0 || (address >> 56) == 0) {
        row.cell(pad("-", 21), "sas_address", Json());
    } else {
        char text[20];
        // 16 zero-padded hex digits plus the terminator fit in the 20-byte buffer.
        std::snprintf(text, sizeof text, "%016" PRIx64, address);
        row.cell(pad(text, 21), "sas_address", text);
    }

    uint32_t code = 0;
    bool typed = api_get_phy_device_type(id_, &code) == 0;
    std::string type = typed ? phyDeviceTypeName(code) : "-";
    // A code outside the token table, such as 5, still shows "-" as text and keeps its number in
    // device_type_code, but its token is null.
    const char* token = typed ? textOf(kDeviceTypeTokens, code, nullptr) : nullptr;
    row.cell(pad(type, 9), "device_type", token ? Json(token) : Json())
        .fact("device_type_code", typed ? Json(code) : Json())
        .fact("device_type_text", type);
    // An enclosure has no drive port to name, but its link speeds are still read below.
    if (type == "ENCL") {
        row.cell(pad("N/A", 11), "device", Json());
    } else if (type == "SATA" || type == "SAS") {
        std::string device = deviceText();
        row.cell(pad(device, 11), "device", device == "-" ? Json() : Json(device));
    } else {
        // Nothing attached: no device and no link.
        row.text(pad("-", 11) + pad("-", 11) + pad("-", 9) + pad("-", 7) + "\n");
        row.fact("device", Json())
            .fact("link_speeds_supported_bits_per_second", Json())
            .fact("link_speed_bits_per_second", Json())
            .fact("link_speed_limit", Json());
        return;
    }
    // The three speedCell calls each overwrite `speed` before it is read, so every JSON value uses
    // its own query's code.
    int64_t speed = -1;
    std::string supported = speedCell(id_, api_get_phy_link_speed_supported, phySupportedSpeedText, speed);
    row.cell(pad(supported, 11), "link_speeds_supported_bits_per_second", speedsOf(speed))
        .fact("link_speeds_supported_text", supported);
    std::string enabled = speedCell(id_, api_get_phy_link_speed, phySpeedText, speed);
    row.cell(pad(enabled, 9), "link_speed_bits_per_second", speedOf(speed)).fact("link_speed_text", enabled);
    std::string limit = speedCell(id_, api_get_phy_link_speed_limit, phySpeedLimitText, speed);
    // An unread limit (-1) or a code without a token, such as 3, gives null while the text cell
    // still shows its name.
    const char* limitToken = speed < 0 ? nullptr : textOf(kSpeedLimitTokens, speed, nullptr);
    row.cell(pad(limit, 7), "link_speed_limit", limitToken ? Json(limitToken) : Json())
        .fact("link_speed_limit_text", limit);
    row.text("\n");
}
