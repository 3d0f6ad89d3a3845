// The sector follows the published layout: a revision word, up to thirty
// 12-byte attribute entries (id, flags, current value, worst value, 6 raw
// bytes, a reserved byte), the offline collection and self-test fields, and
// a checksum byte that makes the whole sector add up to 0. Values follow
// the drive's health settings, so that what the drive table shows and what
// the SMART data says agree.
#include "platform/sim/lab_smart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/sim/lab_model.h"

namespace lab {

namespace {

constexpr size_t kAttributesAt = 2;
constexpr size_t kAttributeSize = 12;
constexpr uint16_t kRevision = 0x0010;

struct Attribute {
    uint8_t id;
    uint16_t flags;  // bit 0: failure of this one predicts a drive failure
    uint8_t value;   // normalised: higher is better
    uint8_t worst;
    uint64_t raw;
};

struct Health {
    uint64_t hours, temperature, reallocated;
    bool failing;
};

// A drive wears with its hours: the power-on value drops one point per
// 876 hours (100 years' worth of points over 10 years), reallocated
// sectors cost a point each from 200 down, and a drive the state marks
// as failing SMART has exhausted its spare sectors.
std::vector<Attribute> attributes(const Health& h) {
    uint8_t powerOn = static_cast<uint8_t>(100 - std::min<uint64_t>(h.hours / 876, 99));
    uint8_t reallocated =
        h.failing ? 1 : static_cast<uint8_t>(200 - std::min<uint64_t>(h.reallocated, 199));
    uint64_t cycles = 1 + h.hours / 168;  // about one power cycle a week
    // Temperature: the current reading, with the lifetime low and high in
    // the raw bytes 2 and 4.
    uint64_t temperature = h.temperature | 18ull << 16 | std::max<uint64_t>(h.temperature, 46) << 32;
    return {
        {1, 0x000F, 200, 200, 0},                                  // raw read error rate
        {3, 0x0027, 176, 174, 4166},                               // spin-up time, ms
        {4, 0x0032, 100, 100, cycles},                             // start/stop count
        {5, 0x0033, reallocated, reallocated, h.reallocated},      // reallocated sectors
        {7, 0x002E, 200, 200, 0},                                  // seek error rate
        {9, 0x0032, powerOn, powerOn, h.hours},                    // power-on hours
        {10, 0x0032, 100, 100, 0},                                 // spin retry count
        {12, 0x0032, 100, 100, cycles},                            // power cycle count
        {194, 0x0022, static_cast<uint8_t>(150 - std::min<uint64_t>(h.temperature, 149)), 104, temperature},
        {197, 0x0032, 200, 200, 0},                                // current pending sectors
        {198, 0x0030, 200, 200, 0},                                // offline uncorrectable
        {199, 0x0032, 200, 200, 0},                                // interface CRC errors
    };
}

}  // namespace

void smartSector(const LabJson& drive, uint8_t (&sector)[512]) {
    std::memset(sector, 0, sizeof sector);
    ByteView view(sector, sizeof sector);
    // SMART keeps the temperature in one byte; a reading below 0 (-1: none)
    // shows as 0.
    auto celsius = static_cast<int64_t>(number(drive, "temperature", 34));
    Health health{number(drive, "power_on_hours", 8760), static_cast<uint64_t>(std::clamp<int64_t>(celsius, 0, 255)),
                  number(drive, "reallocated_sectors", 0), text(drive, "status", "ok") == "smart-failure"};
    view.setU16(0, kRevision);
    size_t at = kAttributesAt;
    for (const Attribute& a : attributes(health)) {
        view.setU8(at, a.id);
        view.setU16(at + 1, a.flags);
        view.setU8(at + 3, a.value);
        view.setU8(at + 4, std::min(a.value, a.worst));
        for (int b = 0; b < 6; ++b) view.setU8(at + 5 + b, static_cast<uint8_t>(a.raw >> (8 * b)));
        at += kAttributeSize;
    }
    view.setU8(362, 0x82);    // offline data collection completed
    view.setU8(363, 0x00);    // the last self-test completed without error
    view.setU16(364, 600);    // offline collection takes 600 seconds
    view.setU8(367, 0x7B);    // offline collection capabilities
    view.setU16(368, 0x0003); // saves data over power cycles, auto-save timer
    view.setU8(370, 0x01);    // error logging supported
    view.setU8(372, 2);       // short self-test: 2 minutes
    view.setU8(373, 120);     // extended self-test: 120 minutes
    view.setU8(374, 5);       // conveyance self-test: 5 minutes
    uint8_t sum = 0;
    for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + sector[i]);
    sector[511] = static_cast<uint8_t>(0x100 - sum);
}

}  // namespace lab
