// Which lab enclosure answers an index, and which slot a drive port is
// wired to.
#include "platform/sim/lab_enclosures.h"

#include "platform/sim/lab_model.h"

namespace lab {

namespace {

// Only indexes 0..15 are probed; probingModes leaves the other 16 of its 32 entries at 0.
constexpr int kEnclosureIndexes = 16;

// One body serves both overloads, with J const or not; enclosures are matched in array order, so
// of two with the same index the first wins.
template <typename J>
J* findEnclosure(J& controller, int index) {
    auto list = controller.find("enclosures");
    if (list == controller.end() || !list->is_array()) return nullptr;
    for (size_t place = 0; place < list->size(); ++place)
        if (enclosureIndex((*list)[place], place) == index) return &(*list)[place];
    return nullptr;
}

}  // namespace

const LabJson* enclosureAt(const LabJson& controller, int index) {
    return findEnclosure(controller, index);
}

LabJson* enclosureAt(LabJson& controller, int index) {
    return findEnclosure(controller, index);
}

// An explicit index member, else the enclosure's place in the array: two enclosures with no index
// at places 0 and 1 answer indexes 0 and 1.
int enclosureIndex(const LabJson& enclosure, size_t place) {
    return static_cast<int>(number(enclosure, "index", place));
}

// A missing protocol means SES; any other text means SAF-TE.
bool isSes(const LabJson& enclosure) {
    return text(enclosure, "protocol", "ses") == "ses";
}

// Only the first enclosure decides the type.
uint64_t enclosureType(const LabJson& controller, uint64_t fallback) {
    auto list = controller.find("enclosures");
    if (list == controller.end() || !list->is_array() || list->empty()) return fallback;
    return isSes((*list)[0]) ? 1 : 0;
}

// Only an explicit boolean false silences the processor; a missing or non-boolean present counts
// as answering.
bool answers(const LabJson& enclosure) {
    auto present = enclosure.find("present");
    return present == enclosure.end() || !present->is_boolean() || present->get<bool>();
}

bool failsRead(const LabJson& enclosure, uint8_t id) {
    auto unreadable = enclosure.find("unreadable");
    if (unreadable == enclosure.end() || !unreadable->is_array()) return false;
    for (const LabJson& page : *unreadable)
        if (page.is_number_integer() && page.get<int>() == id) return true;
    return false;
}

// The first slot wired to port, in array order, wins; its slot number is its place in the
// enclosure's slots array, and the outputs are written only when it returns true.
bool slotOfPort(const LabJson& controller, int port, int& enclosure, int& slot) {
    auto list = controller.find("enclosures");
    if (list == controller.end() || !list->is_array()) return false;
    for (size_t place = 0; place < list->size(); ++place) {
        const LabJson& e = (*list)[place];
        auto slots = e.find("slots");
        if (slots == e.end() || !slots->is_array()) continue;
        for (size_t s = 0; s < slots->size(); ++s) {
            auto wired = (*slots)[s].find("port");
            if (wired != (*slots)[s].end() && wired->is_number_integer() && wired->get<int>() == port) {
                enclosure = enclosureIndex(e, place);
                slot = static_cast<int>(s);
                return true;
            }
        }
    }
    return false;
}

// A slot without an integer port holds nothing.
bool slotHoldsDevice(const LabJson& controller, const LabJson& slot) {
    auto wired = slot.find("port");
    if (wired == slot.end() || !wired->is_number_integer()) return false;
    return driveAt(controller, wired->get<int>()) != nullptr;
}

std::vector<uint8_t> probingModes(const LabJson& controller) {
    std::vector<uint8_t> modes(32, 0);
    for (int index = 0; index < kEnclosureIndexes; ++index)
        if (const LabJson* e = enclosureAt(controller, index)) modes[index] = isSes(*e) ? 2 : 1;
    return modes;
}

}  // namespace lab
