// An enclosure's command entry and its show command: the default display,
// the attribute words and the element tables.
#include <functional>
#include <ostream>
#include <vector>

#include "console/console.h"
#include "console/report.h"
#include "errors/vx_exception.h"
#include "help/help.h"
#include "library/api_enclosures.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"

namespace {

// One word of show: run prints what the word names, and words marked sesOnly are refused with
// BadEnclosureShow on an enclosure that is not SES.
struct ShowWord {
    const char* word;
    bool sesOnly;
    std::function<void(Enclosure&)> run;
};

// False once the stream has no further whitespace-separated word.
bool nextWord(std::istringstream& words, std::string& word) {
    return static_cast<bool>(words >> word);
}

// An enclosure's one action; its elements have actions of their own.
constexpr const char* kShowAction = "show";

}  // namespace

std::vector<std::string> Enclosure::actionWords() {
    return {kShowAction};
}

void Enclosure::command(std::istringstream& words) {
    std::string word;
    if (!nextWord(words, word)) throwCode(CliError::EnclosureCommandSyntax);
    if (Console::isHelpWord(word)) {
        printHelp("all");
        return;
    }
    // Help words aside, only "show" is taken; any other word refuses with BadEnclosureCommand.
    if (word != kShowAction) throwCode(CliError::BadEnclosureCommand);
    show(words);
    return;
}

void Enclosure::printHelp(const std::string& sub) {
    // Model code 6 takes one help set, and every other code takes the controller-enclosure help.
    if (controllerModel_.code() == 6) console().help().helpEnclosure(sub);
    else console().help().helpControllerEnclosure(sub);
}

void Enclosure::show(std::istringstream& words) {
    std::vector<std::string> rest;
    // All words are read first, so an "all" anywhere in them overrides the others.
    for (std::string word; nextWord(words, word);) rest.push_back(word);
    if (rest.empty()) {
        printDefault();
        return;
    }
    bool all = false;
    // The match is on a substring, so "all" and, for example, "showall" both count, and the other
    // words are then ignored.
    for (const std::string& word : rest) all = all || word.find("all") != std::string::npos;
    if (!all) {
        for (const std::string& word : rest) showAttribute(word);
        return;
    }
    if (isSes()) {
        showAttribute("vendor");
        showAttribute("prodid");
        showAttribute("prodrev");
    }
    printDefault();
}

void Enclosure::printDefault() {
    // Every element list is there, [] when the enclosure has none.
    if (Json* enclosure = facts())
        for (const char* list : {"fans", "temperature_sensors", "power_supplies", "slots", "alarms"})
            if ((*enclosure)[list].isNull()) (*enclosure)[list] = Json::array();
    // Tables print in a fixed order: attributes, fans, temperature sensors, power supplies, slots,
    // alarms. A kind with no elements prints nothing.
    printAttributeTable();
    printElementTable(ElementKind::Fan, "fan");
    printElementTable(ElementKind::TempSensor, "temp");
    printElementTable(ElementKind::PowerSupply, "pwrs");
    printElementTable(ElementKind::Slot, "slot");
    printElementTable(ElementKind::Alarm, "alm");
}

void Enclosure::showAttribute(const std::string& word) {
    // The prefix of SES attribute lines: for a name "e1" on controller 0 it is "/c0/e1".
    std::string ses = "/c" + std::to_string(controllerNumber_) + "/" + name_;
    Shown line(facts());
    // Reads one text attribute into the caller's zero-filled buffer. A failed query throws;
    // otherwise the line and its JSON fact both carry the buffer's text.
    auto identity = [&](const char* label, const char* key, auto query, auto& buffer) {
        if (query(id_, buffer) != 0) throwLibraryError();
        line.cell(ses + label + buffer + "\n", key, std::string(buffer));
    };
    // Static, so it is built once; the lambdas take the enclosure as an argument and capture
    // nothing.
    static const std::vector<ShowWord> kWords = {
        {"slot", false, [](Enclosure& e) { e.printElementTable(ElementKind::Slot, "slot"); }},
        {"slots", false, [](Enclosure& e) { e.printElementTable(ElementKind::Slot, "slot"); }},
        {"fan", false, [](Enclosure& e) { e.printElementTable(ElementKind::Fan, "fan"); }},
        {"fans", false, [](Enclosure& e) { e.printElementTable(ElementKind::Fan, "fan"); }},
        {"temp", false, [](Enclosure& e) { e.printElementTable(ElementKind::TempSensor, "temp"); }},
        {"temps", false, [](Enclosure& e) { e.printElementTable(ElementKind::TempSensor, "temp"); }},
        {"tempsensors", false, [](Enclosure& e) { e.printElementTable(ElementKind::TempSensor, "temp"); }},
        {"attribute", false, [](Enclosure& e) { e.printAttributeTable(); }},
        {"alarms", false, [](Enclosure& e) { e.printElementTable(ElementKind::Alarm, "alm"); }},
        {"alms", false, [](Enclosure& e) { e.printElementTable(ElementKind::Alarm, "alm"); }},
        {"pwrs", true, [](Enclosure& e) { e.printElementTable(ElementKind::PowerSupply, "pwrs"); }},
        {"diag", true, [](Enclosure& e) { e.printHelpText(); }},
        {"helptext", true, [](Enclosure& e) { e.printHelpText(); }},
        {"?", false, [](Enclosure& e) { e.printHelp("all"); }},
        {"help", false, [](Enclosure& e) { e.printHelp("all"); }},
    };
    // The first entry equal to the word runs and returns; any word not in the table falls through
    // to the checks below.
    for (const ShowWord& w : kWords) {
        if (word != w.word) continue;
        if (w.sesOnly && !isSes()) throwCode(CliError::BadEnclosureShow);
        w.run(*this);
        return;
    }
    // controller and protocol work for any enclosure. vendor, prodid and prodrev are answered only
    // for SES; on other enclosures they reach the BadEnclosureShow refusal.
    if (word == "controller" || word == "controllers") {
        line.text("/" + name_ + " connects to controller /c" + std::to_string(controllerNumber_) + "\n");
    } else if (word == "protocol") {
        line.cell((isSes() ? ses : "/" + name_) + " Protocol = " + protocolText_ + "\n", "protocol",
                  jsonToken(protocolText_));
    } else if (isSes() && word == "vendor") {
        char vendor[9] = {};
        identity(" Vendor = ", "vendor", api_get_enclosure_vendor, vendor);
    } else if (isSes() && word == "prodid") {
        char product[17] = {};
        identity(" Product ID = ", "product_id", api_get_enclosure_product_id, product);
    } else if (isSes() && word == "prodrev") {
        char revision[5] = {};
        identity(" Product Revision = ", "product_revision", api_get_enclosure_product_revision, revision);
    } else {
        throwCode(CliError::BadEnclosureShow);
    }
}

void Enclosure::printAttributeTable() {
    std::string prefix = "/c" + std::to_string(controllerNumber_);
    // Model codes above 7 add the name, so "/c0" becomes "/c0/e1" for an enclosure named "e1".
    if (controllerModel_.code() > 7) prefix += "/" + name_;
    std::string status = statusText();
    Shown table(facts());
    // "-": the enclosure reports no status.
    table.fact("enclosure_status", status == "-" ? Json() : Json(jsonToken(status)))
        .fact("enclosure_status_text", status)
        .fact("protocol", jsonToken(protocolText_));
    // SES tables put the prefix in the Encl column; other tables put the name there and the
    // controller prefix in a third column.
    if (isSes()) {
        table.text("\nEncl        Status      \n-----------------------------\n" + Console::padText(prefix, 12) +
                   Console::padText(status, 16) + "\n");
        return;
    }
    table.text("\nEncl    Status      Controller\n---------------------------------\n" + Console::padText(name_, 8) +
               Console::padText(status, 12) + prefix + "\n");
}

void Enclosure::printElementTable(ElementKind kind, const char* prefix) {
    // A SAFTE enclosure never shows an alarm table.
    if (kind == ElementKind::Alarm && isSafte()) return;
    auto group = elements_.find(kind);
    if (group == elements_.end() || group->second.empty()) return;
    // In number order: slot0, slot2, slot10 rather than the names' text order.
    size_t printed = 0;
    // Names are tried as prefix plus k for k from 0 to 255, stopping once as many names as the
    // group holds have been found. The first name found gets the header.
    for (int k = 0; printed < group->second.size() && k < 256; ++k) {
        std::string elementName = prefix + std::to_string(k);
        if (!group->second.count(elementName)) continue;
        if (EnclosureElement* e = element(kind, elementName)) e->printRow(printed == 0);
        ++printed;
    }
}

void Enclosure::printHelpText() {
    std::ostream& out = console().out();
    uint32_t length = 0;
    // The first call passes a null buffer and asks only for the length; a failure here is reported
    // as no help text rather than thrown.
    if (api_get_enclosure_help_text(id_, nullptr, &length) != 0) {
        out << "There is no enclosure help text for /" << name_ << " or the help text is not available.\n";
        return;
    }
    // A zero length prints nothing at all, not even the heading.
    if (length == 0) return;
    // The extra zero byte keeps text.data() a terminated string even if the library fills all
    // length bytes.
    std::vector<char> text(length + 1, '\0');
    if (api_get_enclosure_help_text(id_, text.data(), &length) != 0) throwLibraryError();
    out << "/" << name_ << " Diagnostic Help Text = \n" << text.data();
}
