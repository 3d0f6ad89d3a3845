// What every enclosure element shares: its path, its label in messages and
// whether it has an identify indicator.
#include "objects/enclosure/enclosure_element.h"

#include "library/api_enclosures.h"
#include "objects/enclosure/enclosure.h"

EnclosureElement::EnclosureElement(Enclosure* enclosure, std::string name, int number, uint64_t id)
    : enclosure_(enclosure), name_(std::move(name)), path_(enclosure->pathText() + "/" + name_), number_(number),
      id_(id) {}

std::string EnclosureElement::label() const {
    return "/c" + std::to_string(enclosure_->controllerNumber()) + path_;
}

bool EnclosureElement::identifySupported() const {
    uint32_t supported = 1;
    return api_get_identify_supported(id_, &supported) != 0 || supported != 0;
}

std::string EnclosureElement::onOff(int (*query)(uint64_t, uint32_t*), uint64_t id, const char* failed) {
    uint32_t on = 0;
    if (query(id, &on) != 0) return failed;
    return on == 1 ? "On" : "Off";
}
