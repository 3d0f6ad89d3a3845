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
#include "help/help.h"

namespace {

const CodeText kDeviceTypes[] = {{1, "SATA"}, {2, "SAS"}, {3, "ENCL"}, {4, "ENCL-ERR"}};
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
const LinkValue kLinkValues[] = {{"auto", "auto", 0}, {"1.5", "1.5 Gbps", 1}, {"3.0", "3.0 Gbps", 2}};

// A speed cell: the code's text, or "Unknown" when it cannot be read.
std::string speedCell(uint64_t phy, int (*query)(uint64_t, uint32_t*), const char* (*name)(uint32_t)) {
    uint32_t code = 0;
    return query(phy, &code) == 0 ? name(code) : "Unknown";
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
    if (api_get_phy_port(id_, &port) != 0 || api_split_port_id(port, nullptr, &number) != 0) return "-";
    return "/" + controller_->name() + "/p" + std::to_string(number);
}

void Phy::printRow(bool withHeader) {
    std::ostream& out = console().out();
    if (withHeader)
        out << "\n" << std::string(29, ' ') << "Device              --- Link Speed (Gbps) ---\n"
            << "Phy     SAS Address          Type     Device     Supported  Enabled  Control\n"
            << std::string(77, '-') << "\n";
    out << pad(name_, 8);

    // An address whose first byte is 0 is no address.
    uint64_t address = 0;
    if (api_get_phy_sas_address(id_, &address) != 0 || (address >> 56) == 0) {
        out << pad("-", 21);
    } else {
        char text[20];
        std::snprintf(text, sizeof text, "%016" PRIx64, address);
        out << pad(text, 21);
    }

    uint32_t code = 0;
    std::string type = api_get_phy_device_type(id_, &code) == 0 ? phyDeviceTypeName(code) : "-";
    out << pad(type, 9);
    if (type == "ENCL") {
        out << pad("N/A", 11);
    } else if (type == "SATA" || type == "SAS") {
        out << pad(deviceText(), 11);
    } else {
        // Nothing attached: no device and no link.
        out << pad("-", 11) << pad("-", 11) << pad("-", 9) << pad("-", 7) << "\n";
        return;
    }
    out << pad(speedCell(id_, api_get_phy_link_speed_supported, phySupportedSpeedText), 11)
        << pad(speedCell(id_, api_get_phy_link_speed, phySpeedText), 9)
        << pad(speedCell(id_, api_get_phy_link_speed_limit, phySpeedLimitText), 7) << "\n";
}
