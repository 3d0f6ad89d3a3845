// The values the lab firmware computes for its parameters from the rest of
// the lab's state, and the values whose setting changes other facts.
#include "platform/sim/lab_param_values.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/sim/lab_calendar.h"
#include "platform/sim/lab_enclosures.h"
#include "platform/sim/lab_model.h"
#include "platform/sim/lab_schedule.h"
#include "platform/sim/lab_statistics.h"
#include "platform/sim/lab_units.h"

namespace lab {
namespace values {

void putNumber(uint8_t* out, size_t size, uint64_t value) {
    for (size_t i = 0; i < size && i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t getNumber(const uint8_t* value, size_t size) {
    uint64_t v = 0;
    for (size_t i = 0; i < size && i < 8; ++i) v |= static_cast<uint64_t>(value[i]) << (8 * i);
    return v;
}

// --- Computed values.

void architectureOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, architecture(at.controller));
}
void busOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, hostBus(at.controller));
}
void portsOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, portCount(at.controller));
}
void vportsOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, number(at.controller, "vports", portCount(at.controller)));
}
// RAID-6 capable (bit 1) from family 7 on.
void infoWordOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, number(at.controller, "info_word", family(at.controller) >= 7 ? 2 : 0));
}
void phyCountOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, phyCount(at.controller));
}

void driveCountOf(const ParamContext& at, uint8_t* out, size_t size) {
    auto it = at.controller.find("drives");
    size_t count = 0;
    if (it != at.controller.end() && it->is_array())
        for (const LabJson& d : *it) count += present(d) ? 1 : 0;
    putNumber(out, size, count);
}

// One status byte per port: 0 for an empty port. One pass over the drives:
// the drive table asks for this map once per port.
void driveStatusMap(const ParamContext& at, uint8_t* out, size_t size) {
    auto drives = at.controller.find("drives");
    if (drives == at.controller.end() || !drives->is_array()) return;
    uint64_t ports = static_cast<uint64_t>(portCount(at.controller));
    for (const LabJson& d : *drives) {
        if (!present(d)) continue;
        uint64_t p = number(d, "port", UINT64_MAX);
        if (p < ports && p < size) out[p] = static_cast<uint8_t>(driveStatusByte(text(d, "status", "ok")));
    }
}

// One byte per unit number: non-zero when the unit exists.
void unitMap(const ParamContext& at, uint8_t* out, size_t size) {
    for (size_t u = 0; u < size && u < 32; ++u) out[u] = unitNumbered(at.controller, static_cast<int>(u)) ? 1 : 0;
}

void driveSize32(const ParamContext& at, uint8_t* out, size_t size) {
    uint64_t blocks = number(*at.object, "capacity", 1953525168);
    putNumber(out, size, blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : blocks);
}

void owningUnit(const ParamContext& at, uint8_t* out, size_t size) {
    const LabJson* unit = unitOfPort(at.controller, at.number);
    putNumber(out, size, unit ? number(*unit, "number", 0xFF) : 0xFF);
}

// A drive is in use while a unit of the controller holds it, and also while
// it carries the configuration of an exported unit, which a rescan imports.
bool carriesExportedUnit(const LabJson& controller, int port) {
    auto exported = controller.find("exported");
    if (exported == controller.end() || !exported->is_array()) return false;
    for (const LabJson& unit : *exported)
        for (const LabJson& p : unit.value("drives", LabJson::array()))
            if (p.is_number_integer() && p.get<int>() == port) return true;
    return false;
}

void inUseFlags(const ParamContext& at, uint8_t* out, size_t size) {
    bool inUse = unitOfPort(at.controller, at.number) || carriesExportedUnit(at.controller, at.number);
    putNumber(out, size, inUse ? 1 : 0);
}

// 1 SATA, 3 SAS.
// A drive wired to an enclosure slot is attached through the enclosure
// (bit 2 of the interface code).
void interfaceCode(const ParamContext& at, uint8_t* out, size_t size) {
    int enclosure = 0, slot = 0;
    bool inSlot = slotOfPort(at.controller, at.number, enclosure, slot);
    putNumber(out, size, (text(*at.object, "interface", "sata") == "sas" ? 3 : 1) | (inSlot ? 4 : 0));
}

// The enclosure and slot of a port, from the enclosures' slots.
void portEnclosure(const ParamContext& at, uint8_t* out, size_t size) {
    int enclosure = 0, slot = 0;
    putNumber(out, size, slotOfPort(at.controller, at.number, enclosure, slot) ? enclosure : 0xFF);
}
void portSlot(const ParamContext& at, uint8_t* out, size_t size) {
    int enclosure = 0, slot = 0;
    putNumber(out, size, slotOfPort(at.controller, at.number, enclosure, slot) ? slot : 0xFF);
}

void enclosureTypeOf(const ParamContext& at, uint8_t* out, size_t size) {
    auto settings = at.controller.find("settings");
    uint64_t own = settings != at.controller.end() && settings->is_object() ? number(*settings, "enclosure_type", 0) : 0;
    putNumber(out, size, enclosureType(at.controller, own));
}

void probingModesOf(const ParamContext& at, uint8_t* out, size_t size) {
    std::vector<uint8_t> modes = probingModes(at.controller);
    std::memcpy(out, modes.data(), std::min(size, modes.size()));
}

void drivePorts(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, number(*at.object, "ports", text(*at.object, "interface", "sata") == "sas" ? 2 : 1));
}

// A world wide name derived from the controller serial and the port, so that
// every drive of a lab has its own.
void worldWideName(const ParamContext& at, uint8_t* out, size_t size) {
    uint64_t hash = 1469598103934665603ull;
    for (char c : text(*at.object, "serial", "")) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    putNumber(out, size, number(*at.object, "wwn", 0x5000C50000000000ull | (hash & 0xFFFFFFFFFull)));
}

void phyOfPort(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, at.object ? number(*at.object, "phy", static_cast<uint64_t>(at.number)) : at.number);
}

// Unit status flags: 0 means there is no such unit.
void unitFlags(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, at.object ? unitFlagByte(*at.object) : 0);
}

// The unit descriptor: its element count, element size and elements.
void elementCount(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, unitElements(at.controller, *at.object).size());
}
void elementSize(const ParamContext&, uint8_t* out, size_t size) {
    putNumber(out, size, kElementSize);
}
void elements(const ParamContext& at, uint8_t* out, size_t size) {
    std::vector<UnitElement> list = unitElements(at.controller, *at.object);
    if (!list.empty()) std::memcpy(out, list.data(), std::min(size, list.size() * sizeof(UnitElement)));
}
void unitSize(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, unitCapacity(at.controller, *at.object));
}
void secondHalfSize(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, destinationCapacity(at.controller, *at.object));
}

void monitorConfig(const ParamContext& at, uint8_t* out, size_t size) {
    perfMonitorConfig(at.controller, out, size);
}
void recentCommandsOf(const ParamContext& at, uint8_t* out, size_t size) {
    recentCommands(at.controller, *at.object, out, size);
}
void pendingIoOf(const ParamContext& at, uint8_t* out, size_t size) {
    pendingIo(at.controller, out, size);
}
void captureSegmentsOf(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, captureSegmentCount(at.controller));
}
void captureSegmentOf(const ParamContext& at, uint8_t* out, size_t size) {
    captureSegment(at.controller, out, size);
}
void errorLogOf(const ParamContext& at, uint8_t* out, size_t size) {
    errorLog(at.controller, false, out, size);
}
void extendedErrorLogOf(const ParamContext& at, uint8_t* out, size_t size) {
    errorLog(at.controller, true, out, size);
}

// Bit 0: read cache off; bit 2: write cache on.
void unitCacheFlags(const ParamContext& at, uint8_t* out, size_t size) {
    bool write = number(*at.object, "write_cache", 1) != 0;
    bool readOff = number(*at.object, "read_cache", 1) == 0;
    putNumber(out, size, (write ? 4 : 0) | (readOff ? 1 : 0));
}
void setUnitCacheFlags(ParamContextMut& at, const uint8_t* value, size_t size) {
    uint64_t flags = getNumber(value, size);
    (*at.object)["write_cache"] = (flags & 4) != 0;
    (*at.object)["read_cache"] = (flags & 1) == 0;
}

// A controller that does not name its serial reports a plain default one.
void controllerSerial(const ParamContext& at, uint8_t* out, size_t size) {
    std::string serial = text(at.controller, "serial", kDefaultSerial);
    std::memcpy(out, serial.data(), std::min(serial.size(), size));
}

void unitSerial(const ParamContext& at, uint8_t* out, size_t size) {
    std::string serial = text(*at.object, "serial", "");
    if (serial.empty()) serial = text(at.controller, "serial", "VXLAB") + "U" + std::to_string(at.number);
    std::memcpy(out, serial.data(), std::min(serial.size(), size));
}

// Schedule slots: starts in minutes from Sunday 00:00, 0xFFFF for none;
// durations in minutes (see lab_schedule.h for where they live).
uint64_t slotField(const ParamContext& at, const char* field) {
    return lab::slotField(at.controller, at.number, field);
}
void selftestSlot(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, slotField(at, "selftest_start"));
}
void rebuildSlot(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, slotField(at, "rebuild_start") | slotField(at, "rebuild_duration") << 16);
}
void verifySlot(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, slotField(at, "verify_start") | slotField(at, "verify_duration") << 16);
}
// Switching the verify schedule off selects basic verify (2) on the
// controllers that offer it: Tenor B and later, above feature level 35.
void setVerifySchedule(ParamContextMut& at, const uint8_t* value, size_t size) {
    uint64_t v = getNumber(value, size);
    bool basicVerify = offersBasicVerify(at.controller);
    LabJson& settings = at.controller["settings"];
    if (!settings.is_object()) settings = LabJson::object();
    settings["verify_schedule"] = v == 0 && basicVerify ? 2 : v;
}
LabJson& slotObject(ParamContextMut& at) {
    return slotForWrite(at.controller, at.number);
}
void setSelftestSlot(ParamContextMut& at, const uint8_t* value, size_t size) {
    slotObject(at)["selftest_start"] = getNumber(value, size) & 0xFFFF;
}
void setRebuildSlot(ParamContextMut& at, const uint8_t* value, size_t size) {
    uint64_t v = getNumber(value, size);
    slotObject(at)["rebuild_start"] = v & 0xFFFF;
    slotObject(at)["rebuild_duration"] = (v >> 16) & 0xFFFF;
}
void setVerifySlot(ParamContextMut& at, const uint8_t* value, size_t size) {
    uint64_t v = getNumber(value, size);
    slotObject(at)["verify_start"] = v & 0xFFFF;
    slotObject(at)["verify_duration"] = (v >> 16) & 0xFFFF;
}

// The battery backup unit's status word: bit 31 present, bit 30 battery
// present, bit 3 ready, bits 4..6 voltage, bits 8..10 temperature.
void bbuStatusWord(const ParamContext& at, uint8_t* out, size_t size) {
    auto it = at.controller.find("bbu");
    if (it == at.controller.end() || !it->is_object()) return;
    uint64_t word = 0x80000000u;
    if (number(*it, "battery", 1)) word |= 0x40000000u | 0x8;
    word |= (number(*it, "voltage_status", 0) & 7) << 4;
    word |= (number(*it, "temperature_status", 0) & 7) << 8;
    putNumber(out, size, number(*it, "status_word", word));
}

void zeros(const ParamContext&, uint8_t*, size_t) {}

// A battery capacity test runs for two hours of lab time from the moment it
// was started; the battery then reads as ready again with that test's date.
constexpr int64_t kBatteryTestSeconds = 2 * 3600;

const LabJson* bbuOf(const ParamContext& at) {
    auto it = at.controller.find("bbu");
    return it != at.controller.end() && it->is_object() ? &*it : nullptr;
}

void bbuState(const ParamContext& at, uint8_t* out, size_t size) {
    const LabJson* bbu = bbuOf(at);
    if (!bbu) return;
    uint64_t state = number(*bbu, "state", 0);
    if (bbu->contains("test_started")) {
        int64_t started = static_cast<int64_t>(number(*bbu, "test_started", 0));
        state = at.now < started + kBatteryTestSeconds ? 3 : (state == 3 ? 0 : state);
    }
    putNumber(out, size, state);
}

void bbuLastTest(const ParamContext& at, uint8_t* out, size_t size) {
    const LabJson* bbu = bbuOf(at);
    if (!bbu) return;
    std::string date = text(*bbu, "last_test", "");
    if (bbu->contains("test_started")) {
        std::time_t finished = static_cast<std::time_t>(number(*bbu, "test_started", 0)) + kBatteryTestSeconds;
        if (at.now >= finished) {
            std::tm utc{};
            labUtcTime(finished, utc);
            char text[16];
            std::strftime(text, sizeof text, "%d-%b-%Y", &utc);
            date = text;
        }
    }
    std::memcpy(out, date.data(), std::min(date.size(), size));
}

// A phy serves the drive on the port of its own number unless the state
// describes the phy: its device type (1 SATA, 2 SAS), its link and the SAS
// address of what is attached.
const LabJson* phyDrive(const ParamContext& at) {
    return driveAt(at.controller, at.number);
}

uint64_t phyField(const ParamContext& at, const char* field, uint64_t derived) {
    return at.object ? number(*at.object, field, derived) : derived;
}

void phyDeviceType(const ParamContext& at, uint8_t* out, size_t size) {
    const LabJson* drive = phyDrive(at);
    uint64_t type = drive ? (text(*drive, "interface", "sata") == "sas" ? 2 : 1) : 0;
    putNumber(out, size, phyField(at, "device_type", type));
}

void phyLinkSpeed(const ParamContext& at, uint8_t* out, size_t size) {
    const LabJson* drive = phyDrive(at);
    putNumber(out, size, phyField(at, "link_speed", drive ? number(*drive, "link_speed", 2) : 0));
}

// SAS drives report their own address; a SATA drive gets one from the
// controller's range, by phy.
void phySasAddress(const ParamContext& at, uint8_t* out, size_t size) {
    const LabJson* drive = phyDrive(at);
    uint64_t address = 0;
    if (drive && text(*drive, "interface", "sata") == "sas") {
        ParamContext driveAt{at.controller, drive, at.number, at.now};
        uint8_t wwn[8] = {};
        worldWideName(driveAt, wwn, sizeof wwn);
        for (int i = 7; i >= 0; --i) address = address << 8 | wwn[i];
    } else if (drive) {
        address = 0x500605B000000000ull | (static_cast<uint64_t>(number(at.controller, "ports", 0) & 0xFF) << 16) |
                  static_cast<uint64_t>(at.number);
    }
    putNumber(out, size, phyField(at, "sas_address", address));
}

// The volume table: 20 bytes per volume, its size in blocks first. A unit
// holds one volume of its whole size unless `volume_sizes` (blocks) splits it.
std::vector<uint64_t> volumeSizes(const ParamContext& at) {
    std::vector<uint64_t> sizes;
    auto it = at.object->find("volume_sizes");
    if (it != at.object->end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_number_unsigned()) sizes.push_back(v.get<uint64_t>());
    if (sizes.empty()) sizes.push_back(unitCapacity(at.controller, *at.object));
    return sizes;
}

void volumeHeader(const ParamContext& at, uint8_t* out, size_t size) {
    putNumber(out, size, volumeSizes(at).size());
}

void volumeTable(const ParamContext& at, uint8_t* out, size_t size) {
    std::vector<uint64_t> sizes = volumeSizes(at);
    for (size_t i = 0; i < sizes.size() && (i + 1) * 20 <= size; ++i) putNumber(out + i * 20, 8, sizes[i]);
}

}  // namespace values
}  // namespace lab
