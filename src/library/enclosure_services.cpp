// Enclosure services: SCSI commands carried to an enclosure's services
// processor by the controller's pass-through, the probe that finds an
// enclosure at an index, the per-enclosure cache of its SES configuration,
// and the SES element status and control words.
#include "library/enclosure_services.h"

#include <algorithm>
#include <cstring>

#include "library/ids.h"
#include "library/last_error.h"
#include "library/transport.h"
#include "platform/driver_interface.h"
#include "platform/scsi_command.h"

namespace enclosure {

namespace {

// All 256 records live in one function-local static array indexed by enclosure number (controller
// × 16 + index); a record stays invalid until probe stores one with flag bit 0 set.
std::array<Record, 256>& cache() {
    static std::array<Record, 256> records;
    return records;
}

// The SES element types the cache counts, by kind; slots count the device
// and the array device slot types together.
struct TypeKind {
    uint8_t type;
    Kind kind;
};
// Two SES types map to Slot, so a sub-enclosure's slot count is the sum of both and its position
// is that of whichever type comes first.
constexpr TypeKind kTypeKinds[] = {
    {kSesDeviceSlot, Kind::Slot},       {kSesArrayDeviceSlot, Kind::Slot},     {kSesPowerSupply, Kind::PowerSupply},
    {kSesCooling, Kind::Fan},           {kSesTemperature, Kind::TempSensor},   {kSesDoorLock, Kind::DoorLock},
    {kSesAudibleAlarm, Kind::Alarm},    {kSesEnclosure, Kind::Enclosure},      {kSesVoltageSensor, Kind::VoltageSensor},
    {kSesSasExpander, Kind::Expander},
};

// Sub-enclosures whose configured vendor field matches these 8 bytes exactly, trailing spaces
// included, get an extra inquiry for 4 firmware bytes at offset 37.
constexpr uint8_t kVendorWithFirmware[8] = {'A', 'M', 'I', ' ', ' ', ' ', ' ', ' '};
constexpr size_t kInquiryFirmwareAt = 37;
constexpr uint8_t kMostLuns = 8;

// Big-endian, low 16 bits only: 2048 becomes 0x08, 0x00.
void putBig16(uint8_t* at, size_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

size_t big16(const uint8_t* at) {
    return static_cast<size_t>(at[0]) << 8 | at[1];
}

int inquiry(Device& device, uint64_t id, uint8_t lun, std::vector<uint8_t>& data) {
    uint8_t cdb[16] = {kScsiInquiry, 0, 0, 0, kInquiryLength};
    data.assign(kInquiryLength, 0);
    return scsi(device, id, lun, cdb, data.data(), data.size());
}

// Reads the configuration page of each sub-enclosure into the record.
int loadConfiguration(Device& device, uint64_t id, Record& r) {
    // Sub-enclosure s is asked on LUN s, the order in which probe counted them.
    for (uint8_t s = 0; s < r.subCount; ++s) {
        SubEnclosure& sub = r.subs[s];
        sub.number = s;
        sub.lun = s;
        std::vector<uint8_t> page;
        if (readPage(device, id, sub.lun, kSesConfiguration, page) != 0) return -1;
        // A page too short for the first enclosure descriptor counts as no element rather than as
        // a transport failure.
        if (page.size() < kSesDescriptorAt + kSesDescriptorLength) return last_error::api(ApiError::NoSuchElement);
        const uint8_t* d = page.data() + kSesDescriptorAt;
        std::memcpy(sub.logicalId, d + 4, 8);
        std::memcpy(sub.vendor, d + 12, 8);
        std::memcpy(sub.product, d + 20, 16);
        std::memcpy(sub.revision, d + 36, 4);
        if (std::memcmp(sub.vendor, kVendorWithFirmware, 8) == 0) {
            std::vector<uint8_t> data;
            if (inquiry(device, id, sub.lun, data) != 0) return -1;
            std::memcpy(sub.firmware, data.data() + kInquiryFirmwareAt, 4);
        }
        // The enclosure descriptors (the primary and its secondaries), then
        // one 4-byte type descriptor header per element type.
        size_t at = kSesDescriptorAt;
        size_t types = 0;
        // Page byte 1 counts the secondary sub-enclosures, hence `<=` to include the primary; each
        // descriptor's byte 2 adds its type header count and byte 3 is its length past 4 bytes.
        // Example: byte 1 = 0 and byte 3 = 36 moves `at` by 40.
        for (size_t e = 0; e <= page[1] && at + 4 <= page.size(); ++e) {
            types += page[at + 2];
            at += page[at + 3] + 4;
        }
        sub.typeCount = static_cast<uint8_t>(types);
        uint16_t position = 0;
        for (size_t t = 0; t < types && at + 4 <= page.size(); ++t, at += 4) {
            uint8_t type = page[at], count = page[at + 1];
            for (const TypeKind& tk : kTypeKinds) {
                if (tk.type != type) continue;
                TypeEntry& entry = sub.types[static_cast<size_t>(tk.kind)];
                // Position counts elements, each type taking its overall element plus its
                // individual ones: a power supply type of count 2 followed by a cooling type of
                // count 3 puts supplies at 0 and fans at 3.
                if (entry.count == 0) entry.position = position;
                entry.count = static_cast<uint8_t>(entry.count + count);
            }
            position = static_cast<uint16_t>(position + 1 + count);
        }
    }
    return 0;
}

}  // namespace

Record& record(uint8_t number) {
    return cache()[number];
}

const Record* validRecord(uint64_t id) {
    uint8_t index = ids::byteOf(id, 4);
    // Only the 16 targets from kEnclosureTargetBase name an enclosure; controller 2 with target
    // base + 5 selects record 37.
    if (index < kEnclosureTargetBase || index > kEnclosureTargetBase + 15) {
        last_error::api(ApiError::NoSuchEnclosure);
        return nullptr;
    }
    const Record& r = record(static_cast<uint8_t>(ids::byteOf(id, 1) * 16 + index - kEnclosureTargetBase));
    if (!r.valid()) {
        last_error::api(ApiError::NoSuchEnclosure);
        return nullptr;
    }
    return &r;
}

// Voltage sensors and expanders are counted by the cache, but no id byte maps to them here.
bool kindOfId(uint64_t id, Kind& kind) {
    switch (ids::byteOf(id, 0)) {
    case ids::kEnclosure: kind = Kind::Enclosure; return true;
    case ids::kFan: kind = Kind::Fan; return true;
    case ids::kPowerSupply: kind = Kind::PowerSupply; return true;
    case ids::kDoor: kind = Kind::DoorLock; return true;
    case ids::kAlarm: kind = Kind::Alarm; return true;
    case ids::kSlot: kind = Kind::Slot; return true;
    case ids::kTempSensor: kind = Kind::TempSensor; return true;
    default: return false;
    }
}

int scsi(Device& device, uint64_t id, uint8_t lun, uint8_t (&cdb)[16], void* data, size_t length) {
    ScsiPassThroughBlock block{};
    uint8_t index = ids::byteOf(id, 4);
    block.opcode = kOpScsiPassThrough;
    // A target below the enclosure base is sent as is, and an SES enclosure keeps its own target;
    // any other enclosure goes to the base target and is reached through the LUN.
    block.target = index < kEnclosureTargetBase || ids::byteOf(id, 7) == kSes ? index : kEnclosureTargetBase;
    if (block.target < kEnclosureTargetBase) {
        block.lun = lun;
        block.deviceLun = lun;
    } else {
        // For enclosure targets the LUN sits in the top 4 bits of the 16-bit field, and the device
        // LUN field stays zero.
        block.lun = static_cast<uint16_t>(lun << 12);
    }
    block.flags = kScsiPassThroughFlags;
    // The low 3 bits of the LUN also go into bits 5-7 of CDB byte 1, whose low 5 bits are kept.
    cdb[1] = static_cast<uint8_t>((cdb[1] & 0x1F) | (lun & 7) << 5);
    std::memcpy(block.cdb, cdb, sizeof cdb);
    int result = sendCommand(device, false, block, data, length);
    std::memcpy(cdb, block.cdb, sizeof cdb);
    return result;
}

int readPage(Device& device, uint64_t id, uint8_t lun, uint8_t code, std::vector<uint8_t>& page) {
    uint8_t cdb[16] = {kScsiReceiveDiagnostic, kPageCodeValid, code};
    // The allocation length goes into CDB bytes 3-4, and the page is zero-filled to that size
    // first.
    putBig16(&cdb[3], kSesPageBuffer);
    page.assign(kSesPageBuffer, 0);
    if (scsi(device, id, lun, cdb, page.data(), page.size()) != 0) return -1;
    if (page[0] != code) return last_error::api(ApiError::WrongPageCode);
    // Bytes 2-3 give the page length after its header; the page is cut to that plus the header and
    // never grows past the buffer, so a page claiming more than fits keeps the full buffer.
    page.resize(std::min(page.size(), big16(&page[2]) + kSesPageHeader));
    return 0;
}

uint8_t safteLun(uint64_t id) {
    return static_cast<uint8_t>(ids::byteOf(id, 4) - kEnclosureTargetBase);
}

int readBuffer(Device& device, uint64_t id, uint8_t buffer, size_t length, std::vector<uint8_t>& data) {
    uint8_t cdb[16] = {kScsiReadBuffer, kReadBufferMode, buffer};
    putBig16(&cdb[7], length);
    data.assign(length, 0);
    return scsi(device, id, safteLun(id), cdb, data.data(), data.size());
}

int writeBuffer(Device& device, uint64_t id, const std::vector<uint8_t>& data) {
    uint8_t cdb[16] = {kScsiWriteBuffer, kReadBufferMode};
    putBig16(&cdb[7], data.size());
    // scsi takes a writable buffer, so a copy is sent and the caller's data stays as given.
    std::vector<uint8_t> copy = data;
    return scsi(device, id, safteLun(id), cdb, copy.data(), copy.size());
}

int probe(Device& device, uint8_t controller, uint8_t index, uint8_t protocol, uint8_t mode, uint64_t& id) {
    // The id carries the element type in byte 0, the controller in 1, the target in 4, the mode in
    // 6 and the protocol in 7: the bytes that validRecord, scsi and safteLun read back.
    id = ids::withByte(ids::withByte(ids::kBlank, 0, ids::kEnclosure), 1, controller);
    id = ids::withByte(id, 4, static_cast<uint8_t>(kEnclosureTargetBase + index));
    id = ids::withByte(ids::withByte(id, 6, mode), 7, protocol);
    // The record is built apart and stored only once every step succeeds, so a failed probe leaves
    // the cached record unchanged.
    Record fresh;
    fresh.number = static_cast<uint8_t>(controller * 16 + index);
    fresh.protocol = protocol;
    fresh.mode = mode;
    std::vector<uint8_t> data;
    if (protocol == kSafte) {
        if (inquiry(device, id, safteLun(id), data) != 0) return -1;
        // Either of two identifiers in the inquiry data is enough to accept a SAF-TE enclosure,
        // which has exactly one sub-enclosure.
        bool ours = std::memcmp(data.data() + kInquiryVendorAt, "QELT    ", 8) == 0;
        bool safte = std::memcmp(data.data() + kInquirySafteAt, "SAF-TE", 6) == 0;
        if (!ours && !safte) return last_error::api(ApiError::NoSuchEnclosure);
        fresh.subCount = 1;
    } else if (protocol == kSes && (mode == 1 || mode == 2)) {
        // Mode 1 counts up to 8 consecutive enclosure LUNs from 0, and mode 2 counts only LUN 0;
        // any other protocol or mode is no enclosure.
        uint8_t most = mode == 1 ? kMostLuns : 1;
        for (uint8_t lun = 0; lun < most; ++lun) {
            // The first LUN that fails or is no enclosure ends the walk; its
            // failure is not the probe's.
            last_error::Keep keep;
            // The low 5 bits of inquiry byte 0 are the SCSI peripheral device type.
            if (inquiry(device, id, lun, data) != 0 || (data[0] & 0x1F) != kEnclosureDeviceType) break;
            ++fresh.subCount;
        }
        if (fresh.subCount == 0) return last_error::api(ApiError::NoSuchEnclosure);
        if (loadConfiguration(device, id, fresh) != 0) return -1;
    } else {
        return last_error::api(ApiError::NoSuchEnclosure);
    }
    fresh.flags = 1;
    record(fresh.number) = fresh;
    return 0;
}

namespace {

// Reads the status page of the sub-enclosure that holds element `id` and
// finds the element's word in it: `lun` is the sub-enclosure's, `at` the
// word's offset in `status`.
int readElementStatus(Device& device, uint64_t id, std::vector<uint8_t>& status, uint8_t& lun, size_t& at) {
    const Record* r = validRecord(id);
    if (!r) return -1;
    Kind kind;
    if (!kindOfId(id, kind)) return last_error::api(ApiError::NoSuchElement);
    bool whole = kind == Kind::Enclosure;
    // The enclosure element is sub-enclosure 0, entry 0; other ids give their sub-enclosure in
    // byte 5 and their index within the kind in byte 3.
    uint8_t sub = whole ? 0 : ids::byteOf(id, 5), index = whole ? 0 : ids::byteOf(id, 3);
    if (sub >= r->subCount) return last_error::api(ApiError::NoSuchElement);
    const TypeEntry& entry = r->subs[sub].types[static_cast<size_t>(kind)];
    if (entry.count == 0 || index >= entry.count) return last_error::api(ApiError::NoSuchElement);
    lun = r->subs[sub].lun;
    if (readPage(device, id, lun, kSesEnclosureStatus, status) != 0) return -1;
    // The +1 skips the type's overall element: position 3, index 1 and 4-byte elements give
    // kSesStatusHeader + 20.
    at = kSesStatusHeader + kSesElementSize * (entry.position + index + 1);
    if (at + kSesElementSize > status.size()) return last_error::api(ApiError::NoSuchElement);
    return 0;
}

}  // namespace

int sesElement(Device& device, uint64_t id, uint8_t (&word)[4]) {
    std::vector<uint8_t> page;
    uint8_t lun = 0;
    size_t at = 0;
    if (readElementStatus(device, id, page, lun, at) != 0) return -1;
    std::memcpy(word, page.data() + at, sizeof word);
    return 0;
}

int sesControl(Device& device, uint64_t id, bool clearSwap, void (*edit)(uint8_t (&word)[4], uint32_t value),
               uint32_t value) {
    std::vector<uint8_t> status;
    uint8_t lun = 0;
    size_t at = 0;
    if (readElementStatus(device, id, status, lun, at) != 0) return -1;
    // The control page: the status page's header, then nothing but the
    // one element's control word.
    std::vector<uint8_t> control(status.size(), 0);
    // Every other element's word stays zero, so its select bit is clear and SES leaves that
    // element as it is; byte 0 takes the status page code, which SES shares with the control page.
    std::memcpy(control.data(), status.data(), kSesStatusHeader);
    control[0] = kSesEnclosureStatus;
    uint8_t word[4];
    std::memcpy(word, status.data() + at, sizeof word);
    // The swap bits are cleared before select is set and before `edit` runs, so `edit` can still
    // set them.
    if (clearSwap) word[0] &= static_cast<uint8_t>(~kSesSwapBits);
    word[0] |= kSesSelect;
    edit(word, value);
    std::memcpy(control.data() + at, word, sizeof word);
    uint8_t cdb[16] = {kScsiSendDiagnostic, kPageFormat};
    putBig16(&cdb[3], control.size());
    // The page goes to the sub-enclosure's LUN found by the status read, with its length in CDB
    // bytes 3-4.
    return scsi(device, id, lun, cdb, control.data(), control.size());
}

}  // namespace enclosure
