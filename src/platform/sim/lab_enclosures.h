// The enclosures of a lab controller as its enclosure processors see them:
// which enclosure answers an index, which slot a drive port is wired to,
// and the SES pages and SAF-TE buffers built from an enclosure's state, with
// the control pages and buffers that change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/lab_store.h"

namespace lab {

// The enclosure the controller probes at `index` (0..15), or null.
const LabJson* enclosureAt(const LabJson& controller, int index);
LabJson* enclosureAt(LabJson& controller, int index);
// The index of the enclosure at `place` in the controller's array.
int enclosureIndex(const LabJson& enclosure, size_t place);
// Whether the enclosure speaks SES (else SAF-TE).
bool isSes(const LabJson& enclosure);
// The controller's enclosure type (table 0x0008 parameter 2): 1 SES, 0
// SAF-TE; `fallback` when it has no enclosure.
uint64_t enclosureType(const LabJson& controller, uint64_t fallback);
// Whether the enclosure processor answers (a disappeared one does not).
bool answers(const LabJson& enclosure);
// Whether the processor fails to read SES page or SAF-TE buffer `id` (the
// "unreadable" fault); its INQUIRY always answers.
bool failsRead(const LabJson& enclosure, uint8_t id);

// The enclosure index and slot number of the slot wired to `port`; false
// when no slot names the port.
bool slotOfPort(const LabJson& controller, int port, int& enclosure, int& slot);
// Whether a slot holds a device: its port holds a drive that is not pulled.
bool slotHoldsDevice(const LabJson& controller, const LabJson& slot);

// The probing mode of each of the 16 enclosure indexes (table 0x0008
// parameter 4): 2 for an SES index, 1 for a SAF-TE index, 0 for none.
std::vector<uint8_t> probingModes(const LabJson& controller);

namespace ses {
std::vector<uint8_t> inquiry(const LabJson& enclosure);
// The page `code`, or an empty vector when the enclosure has no such page.
std::vector<uint8_t> page(const LabJson& controller, int controllerIndex, const LabJson& enclosure, uint8_t code);
// Applies an enclosure control page. False, with `problem`, for a page the
// enclosure refuses as a whole.
bool applyControl(LabJson& enclosure, const uint8_t* page, size_t size, std::string& problem);
}  // namespace ses

namespace safte {
std::vector<uint8_t> inquiry(const LabJson& enclosure);
// The READ BUFFER `id`, or an empty vector for a buffer the processor lacks.
std::vector<uint8_t> buffer(const LabJson& controller, const LabJson& enclosure, uint8_t id);
// Applies a WRITE BUFFER command. False, with `problem`, when refused.
bool applyWrite(LabJson& enclosure, const uint8_t* data, size_t size, std::string& problem);
}  // namespace safte

}  // namespace lab
