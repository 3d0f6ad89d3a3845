// Reaching an enclosure's services processor: SCSI commands through the
// controller's pass-through, the probe of an enclosure index, the
// per-enclosure cache of the SES configuration, and the SES element status
// words with the control page that changes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/controllers.h"

namespace enclosure {

// The element kinds the cache counts, by their SES element type.
enum class Kind : uint8_t { Slot, PowerSupply, Fan, TempSensor, DoorLock, Alarm, Enclosure, VoltageSensor, Expander };
inline constexpr size_t kKinds = 9;

// The protocols (table 0x0008 parameter 2, id byte 7).
enum Protocol : uint8_t { kSafte = 0, kSes = 1 };

struct TypeEntry {
    uint8_t count = 0;
    uint16_t position = 0;  // the type's overall element, in 4-byte elements after the page header
};

struct SubEnclosure {
    uint8_t number = 0, lun = 0;
    char logicalId[8] = {}, vendor[8] = {}, product[16] = {}, revision[4] = {}, firmware[4] = {};
    uint8_t typeCount = 0;
    std::array<TypeEntry, kKinds> types{};
};

struct Record {
    uint8_t number = 0;
    uint8_t flags = 0;  // bit 0: valid
    uint8_t protocol = 0, mode = 0, subCount = 0;
    std::array<SubEnclosure, 8> subs{};
    bool valid() const { return flags & 1; }
};

// The record of enclosure number `number` (controller x 16 + index).
Record& record(uint8_t number);
// The record of an enclosure or element id, or null with API error 130.
const Record* validRecord(uint64_t id);

// The element kind an element id names (an enclosure id names the
// enclosure element); false for other ids.
bool kindOfId(uint64_t id, Kind& kind);

// One SCSI command to the enclosure `enclosure` names, on LUN `lun`.
int scsi(Device& device, uint64_t enclosure, uint8_t lun, uint8_t (&cdb)[16], void* data, size_t length);
// A whole SES page (2048-byte buffer); API error 126 when another page comes back.
int readPage(Device& device, uint64_t enclosure, uint8_t lun, uint8_t code, std::vector<uint8_t>& page);
// A SAF-TE buffer of `length` bytes.
int readBuffer(Device& device, uint64_t enclosure, uint8_t id, size_t length, std::vector<uint8_t>& data);
int writeBuffer(Device& device, uint64_t enclosure, const std::vector<uint8_t>& data);
// The LUN that carries SAF-TE commands for an enclosure id.
uint8_t safteLun(uint64_t enclosure);

// Probes enclosure index `index` of the controller; on success `id` is its
// id and its cache record is loaded.
int probe(Device& device, uint8_t controller, uint8_t index, uint8_t protocol, uint8_t mode, uint64_t& id);

// The 4-byte SES status word of the element `id` names.
int sesElement(Device& device, uint64_t id, uint8_t (&word)[4]);
// Sends the control page that changes the element `id` names: `edit` gets
// the word (the element's status word with the select bit set) to change.
// `clearSwap` also clears byte 0 bits 4 and 5 first.
int sesControl(Device& device, uint64_t id, bool clearSwap, void (*edit)(uint8_t (&word)[4], uint32_t value),
               uint32_t value);

}  // namespace enclosure
