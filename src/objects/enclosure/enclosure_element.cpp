// What every enclosure element shares: its path, its label in messages and
// whether it has an identify indicator.
#include "objects/enclosure/enclosure_element.h"

#include <algorithm>
#include <iterator>

#include "console/console.h"
#include "console/report.h"
#include "errors/vx_exception.h"
#include "library/api_enclosures.h"
#include "objects/enclosure/element_words.h"
#include "objects/enclosure/enclosure.h"

using namespace element_words;

namespace {

// The element's actions; with no further word, show prints the row.
const struct {
    // The action word that runCommand matches against the first word after the element.
    const char* word;
    // Chooses the handler for every later word: when true, each goes to showWord; when false, each
    // goes to setWord.
    bool show;
} kActions[] = {{"show", true}, {"set", false}};

}  // namespace

// The list keeps kActions' order, so it is show, then set.
std::vector<std::string> EnclosureElement::actionWords() {
    std::vector<std::string> words;
    for (const auto& action : kActions) words.push_back(action.word);
    return words;
}

void EnclosureElement::runCommand(std::istringstream& words, const Refusals& refuse) {
    std::string word;
    if (!next(words, word)) throwCode(refuse.syntax);
    if (Console::isHelpWord(word)) {
        help("all");
        return;
    }
    const auto* action = std::find_if(std::begin(kActions), std::end(kActions),
                                      [&](const auto& a) { return word == a.word; });
    // The refusal is the same for a word that matches no action and for any action on an element
    // whose takesActions is false.
    if (action == std::end(kActions) || !takesActions()) throwCode(refuse.badAction);
    if (!next(words, word)) {
        if (!action->show) throwCode(refuse.syntax);
        printRow(true);
        return;
    }
    // A help word under set prints help and ends the command, while under show the loop goes on. A
    // false from setWord ends the command quietly, but a false from showWord refuses with
    // badShowWord.
    do {
        if (Console::isHelpWord(word)) {
            help(action->word);
            if (!action->show) return;
        } else if (action->show) {
            if (!showWord(word)) throwCode(refuse.badShowWord);
        } else if (!setWord(word)) {
            return;
        }
    } while (next(words, word));
}

// path_ is fixed here from the enclosure's path text, so enclosure must not be null when the
// element is made.
EnclosureElement::EnclosureElement(Enclosure* enclosure, std::string name, int number, uint64_t id)
    : enclosure_(enclosure), name_(std::move(name)), path_(enclosure->pathText() + "/" + name_), number_(number),
      id_(id) {}

std::string EnclosureElement::label() const {
    return "/c" + std::to_string(enclosure_->controllerNumber()) + path_;
}

bool EnclosureElement::identifySupported() const {
    uint32_t supported = 1;
    // supported starts at 1, and a non-zero return also counts as supported, so only a successful
    // query that answers 0 gives false.
    return api_get_identify_supported(id_, &supported) != 0 || supported != 0;
}

std::string EnclosureElement::onOff(int (*query)(uint64_t, uint32_t*), uint64_t id, const char* failed) {
    uint32_t on = 0;
    // Any value other than 1 reads as Off; a failed query gives back failed unchanged.
    if (query(id, &on) != 0) return failed;
    return on == 1 ? "On" : "Off";
}

Json* EnclosureElement::facts() const {
    Json* enclosure = enclosure_->facts();
    if (!enclosure) return nullptr;
    Json& list = (*enclosure)[listKey()];
    // Items are matched by name, so later calls find the item made by the first call and every
    // call writes to one entry.
    for (Json& item : list.items())
        if (const Json* found = item.find("name"); found && found->asString() == name_) return &item;
    Json item = Json::object();
    item["name"] = name_;
    item["index"] = number_;
    return &list.push(std::move(item));
}

Json EnclosureElement::identifyFact(const std::string& text) {
    // Any other text, such as "N/A" or "-", gives a null Json.
    return text == "On" ? Json(true) : text == "Off" ? Json(false) : Json();
}

Json EnclosureElement::statusToken(const std::string& text) {
    return text == "-" ? Json() : Json(jsonToken(text));
}
