// The element queries and controls of enclosures: fans, door locks,
// audible alarms, drive slots, temperature sensors and power supplies, each
// answered from its SES status word or its SAF-TE buffer bytes with the
// same small codes for both protocols.
#include <cstring>
#include <functional>

#include "library/api_enclosures.h"
#include "library/enclosure_services.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "platform/scsi_command.h"

using namespace enclosure;

namespace {

// Where an element's SAF-TE status lives and how far its index may go.
struct SafteKind {
    uint8_t kind;        // id byte 0
    ApiError badId;      // the wrong kind
    ApiError missing;    // an index past the enclosure's elements
    size_t countAt;      // its count in the configuration buffer
    int most;            // the highest index the protocol allows
};
// Each element kind's SAF-TE limits. Slots allow indexes up to 127, temperature sensors up to 31,
// and the other four kinds up to 15.
constexpr SafteKind kSafteKinds[] = {
    {ids::kFan, ApiError::BadFanId, ApiError::NoSuchFan, kSafteFans, 15},
    {ids::kPowerSupply, ApiError::BadPowerSupplyId, ApiError::NoSuchPowerSupply, kSaftePowerSupplies, 15},
    {ids::kDoor, ApiError::BadDoorLockId, ApiError::NoSuchDoorLock, kSafteDoorLocks, 15},
    {ids::kAlarm, ApiError::BadAlarmId, ApiError::NoSuchAlarm, kSafteAlarms, 15},
    {ids::kSlot, ApiError::BadSlotId, ApiError::NoSuchSlot, kSafteSlots, 127},
    {ids::kTempSensor, ApiError::BadTempSensorId, ApiError::NoSuchTempSensor, kSafteTempSensors, 31},
};

const SafteKind& safteKind(uint8_t kind) {
    for (const SafteKind& k : kSafteKinds)
        if (k.kind == kind) return k;
    // An unknown kind falls back to the fan entry. withElement has already checked the kind, so
    // the element paths reach this only with kinds in the table.
    return kSafteKinds[0];
}

// What an element operation works with: its protocol and, on SAF-TE, the
// configuration buffer and the element's index checked against it.
struct Element {
    Device& device;
    uint64_t id;
    const Record& record;
    bool ses() const { return record.protocol == kSes; }
    uint8_t index() const { return ids::byteOf(id, 2); }
    // Empty until safteIndex reads it. fans(), supplies() and slots() index into it, so each
    // SAF-TE path calls safteIndex first, as the || chains below do.
    std::vector<uint8_t> configuration;

    // SAF-TE: reads the configuration and checks the index.
    int safteIndex() {
        const SafteKind& k = safteKind(ids::byteOf(id, 0));
        // The configuration buffer is read anew on each call and holds each kind's element count
        // at that kind's countAt offset.
        if (readBuffer(device, id, kSafteConfiguration, kSafteConfigurationLength, configuration) != 0) return -1;
        // Three limits apply: 0xFF is never an index, the index must be below the count this
        // enclosure reports, and it may not exceed the kind's protocol limit. For example, fan
        // index 4 with 3 fans reported is refused as NoSuchFan.
        if (index() == 0xFF || index() >= configuration[k.countAt] || index() > k.most) return last_error::api(k.missing);
        return 0;
    }
    // SAF-TE: the enclosure status byte at `offset` from the slots' end.
    int safteStatusByte(size_t at, uint8_t& value) {
        std::vector<uint8_t> status;
        if (readBuffer(device, id, kSafteEnclosureStatus, kSafteBufferLength, status) != 0) return -1;
        // An offset past what the buffer returned is reported as the kind's missing element rather
        // than read.
        if (at >= status.size()) return last_error::api(safteKind(ids::byteOf(id, 0)).missing);
        value = status[at];
        return 0;
    }
    size_t fans() const { return configuration[kSafteFans]; }
    size_t supplies() const { return configuration[kSaftePowerSupplies]; }
    size_t slots() const { return configuration[kSafteSlots]; }
};

// Runs `work` on the element `id` names, of kind `kind` (else `badId`).
int withElement(uint64_t id, uint8_t kind, ApiError badId, const std::function<int(Element&)>& work) {
    // The kind is checked from the id alone, before the controller is contacted. Only a kTenorB
    // family controller lets the work run.
    if (ids::byteOf(id, 0) != kind) return last_error::refuse(badId);
    return withController(id, kTenorB, [&](Device& device, Family) {
        // Without a valid record for the id, the work is not run and -1 is returned.
        const Record* r = validRecord(id);
        if (!r) return -1;
        // configuration starts empty; safteIndex fills it.
        Element element{device, id, *r, {}};
        return work(element);
    });
}

template <typename T>
int put(T* out, T value) {
    // A null `out` is allowed: the value is dropped and the call still succeeds.
    if (out) *out = value;
    return 0;
}

// Fans and power supplies read their SES state alike.
uint32_t supplyState(const uint8_t (&w)[4]) {
    // Order matters. Not installed is reported first, then the fail bit, then the off bit, and
    // only then the OK code. So an OK element with its fail bit set reads 1, and any other code
    // reads 0x80.
    uint8_t code = w[0] & kSesStatusCodeMask;
    if (code == kSesNotInstalled) return 2;
    if (w[3] & kSesFail) return 1;
    if (w[3] & kSesOff) return 3;
    if (code == kSesOk) return 0;
    return 0x80;
}

// The identify bit of an SES element other than a slot.
int sesIdentify(uint64_t id, uint8_t kind, ApiError badId, uint32_t* on) {
    return withElement(id, kind, badId, [&](Element& e) {
        // These kinds read identify only through SES; a SAF-TE element gets NotSupported.
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        return put<uint32_t>(on, (w[1] & kSesIdentify) ? 1 : 0);
    });
}

void identifyBit(uint8_t (&word)[4], uint32_t on) {
    // Only the identify bit of byte 1 changes; the rest of the word is written back as given.
    word[1] = static_cast<uint8_t>(on ? word[1] | kSesIdentify : word[1] & ~kSesIdentify);
}

// Sets or clears the identify bit of an SES element by handing identifyBit to sesControl.
int setSesIdentify(uint64_t id, uint8_t kind, ApiError badId, uint32_t on) {
    return withElement(id, kind, badId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        return sesControl(e.device, id, false, identifyBit, on);
    });
}

// An alarm change through SES, then read back: a mute bit that did not
// take is "not supported", tone bits that did not all take a tone the
// alarm cannot sound.
int alarmControl(uint64_t id, void (*edit)(uint8_t (&)[4], uint32_t), uint32_t value, bool checkMute, bool muted,
                 uint8_t tones) {
    return withElement(id, ids::kAlarm, ApiError::BadAlarmId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        // The change is written first; the read-back below checks what the enclosure actually
        // took.
        if (sesControl(e.device, id, true, edit, value) != 0) return -1;
        // Turning the alarm off (tones 0) with no mute check needs no read-back.
        if (!checkMute && tones == 0) return 0;
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        // Muting expects the muted bit set and unmuting expects it clear. A bit left as it was
        // means the enclosure ignored the mute control.
        if (checkMute && ((w[3] & kSesMuted) != 0) != muted) return last_error::api(ApiError::NotSupported);
        // Every requested tone bit must read back set; with tones 0 this test always passes.
        if ((w[3] & tones) != tones) return last_error::api(ApiError::AlarmToneNotSupported);
        return 0;
    });
}

int safteMute(uint64_t id, bool mute) {
    return withElement(id, ids::kAlarm, ApiError::BadAlarmId, [&](Element& e) {
        if (e.ses()) return last_error::api(ApiError::NotSupported);
        // The global flags are read and rewritten under the configuration lock, so no other change
        // can land between the read and the write.
        return underConfigurationLock(e.device, [&] {
            std::vector<uint8_t> flags;
            if (readBuffer(e.device, id, kSafteGlobalFlags, kSafteBufferLength, flags) != 0) return -1;
            std::vector<uint8_t> command(kSafteBufferLength, 0);
            command[0] = kSafteSetGlobalFlags;
            // Muting clears the unmuted flag and unmuting sets it. The other bits of flags[0] and
            // bytes 1 and 2 are written back as they were read.
            command[1] = static_cast<uint8_t>(mute ? flags[0] & ~kSafteUnmuted : flags[0] | kSafteUnmuted);
            command[2] = flags[1];
            command[3] = flags[2];
            return writeBuffer(e.device, id, command);
        });
    });
}

// A slot's status flags.
int slotStatus(Element& e, uint32_t& flags) {
    if (e.ses()) {
        uint8_t w[4];
        if (sesElement(e.device, e.id, w) != 0) return -1;
        // The SES code wins: an OK element reads as holding a device and OK. Otherwise bit 3 of
        // byte 2 gives empty, bit 2 gives occupied, and neither gives 0.
        if ((w[0] & kSesStatusCodeMask) == kSesOk) flags = kSlotHasDevice | kSlotOk;
        else if (w[2] & 0x08) flags = kSlotEmpty;
        else if (w[2] & 0x04) flags = kSlotOccupied;
        else flags = 0;
        return 0;
    }
    // Loads the configuration and checks the slot index before the slot buffer is read.
    if (e.safteIndex() != 0) return -1;
    std::vector<uint8_t> slots;
    if (readBuffer(e.device, e.id, kSafteSlotStatus, kSafteBufferLength, slots) != 0) return -1;
    // Each slot has kSafteSlotEntry bytes, and its flags sit in the fourth. Slot 2 reads byte 2 *
    // kSafteSlotEntry + 3.
    uint8_t bits = slots[e.index() * kSafteSlotEntry + 3];
    flags = 0;
    if (bits & kSafteSlotInserted) flags |= kSlotHasDevice;
    if (bits & kSafteSlotActive) flags |= kSlotOk;
    // The ready bit sets both the empty and the occupied flag.
    if (bits & kSafteSlotReady) flags |= kSlotEmpty | kSlotOccupied;
    return 0;
}

}  // namespace

// --- Fans.

int api_get_fan_status(uint64_t id, uint32_t* status) {
    return withElement(id, ids::kFan, ApiError::BadFanId, [&](Element& e) {
        if (e.ses()) {
            uint8_t w[4];
            if (sesElement(e.device, id, w) != 0) return -1;
            // Fans and power supplies share supplyState, so both use the same codes.
            return put(status, supplyState(w));
        }
        uint8_t value = 0;
        // Fan bytes open the enclosure status buffer, so fan n reads byte n. safteIndex runs first
        // and loads the configuration.
        if (e.safteIndex() != 0 || e.safteStatusByte(e.index(), value) != 0) return -1;
        return put<uint32_t>(status, value);
    });
}

int api_get_fan_speed(uint64_t id, uint32_t* code) {
    return withElement(id, ids::kFan, ApiError::BadFanId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        // Only the speed-code bits of byte 3 are returned, unscaled.
        return put<uint32_t>(code, w[3] & kSesSpeedCode);
    });
}

int api_get_fan_speed_value(uint64_t id, uint32_t* rpm) {
    return withElement(id, ids::kFan, ApiError::BadFanId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        // Only a running fan that is OK reports its speed.
        if ((w[0] & kSesStatusCodeMask) != kSesOk || (w[3] & kSesSpeedCode) == 0)
            return last_error::api(ApiError::NotSupported);
        // An 11-bit value, the low three bits of byte 1 above byte 2, in units of 10. Bytes 0x01
        // and 0x2C give 300, which is 3000 rpm.
        return put<uint32_t>(rpm, ((w[1] & 0x07u) << 8 | w[2]) * 10);
    });
}

// The requested setting is ignored. A fan id on a kTenorB controller gets NotSupported; anything
// else gets its id or family error.
int api_set_fan_control(uint64_t id, uint32_t) {
    if (ids::byteOf(id, 0) != ids::kFan) return last_error::refuse(ApiError::BadFanId);
    if (dispatchFamily(id, kTenorB) < 0) return -1;
    return last_error::api(ApiError::NotSupported);
}

int api_get_fan_identify(uint64_t id, uint32_t* on) {
    return sesIdentify(id, ids::kFan, ApiError::BadFanId, on);
}

// --- Door locks.

int api_get_door_lock_status(uint64_t id, uint32_t* status) {
    return withElement(id, ids::kDoor, ApiError::BadDoorLockId, [&](Element& e) {
        if (e.ses()) {
            uint8_t w[4];
            if (sesElement(e.device, id, w) != 0) return -1;
            uint8_t code = w[0] & kSesStatusCodeMask;
            if (code == kSesNotInstalled) return put<uint32_t>(status, 2);
            // Only the low bit of byte 3 is read, and only when the code is OK; any other code
            // reads 0x80.
            if (code == kSesOk) return put<uint32_t>(status, (w[3] & 1) ? 1 : 0);
            return put<uint32_t>(status, 0x80);
        }
        uint8_t value = 0;
        // Door lock bytes follow those of the fans, power supplies and slots. With 3 fans, 2
        // supplies and 8 slots, lock 0 reads byte 13.
        if (e.safteIndex() != 0 || e.safteStatusByte(e.fans() + e.supplies() + e.slots() + e.index(), value) != 0)
            return -1;
        return put<uint32_t>(status, value);
    });
}

int api_set_door_lock(uint64_t id, uint32_t) {
    if (ids::byteOf(id, 0) != ids::kDoor) return last_error::refuse(ApiError::BadDoorLockId);
    if (dispatchFamily(id, kTenorB) < 0) return -1;
    return last_error::api(ApiError::NotSupported);
}

// --- Audible alarms.

int api_get_alarm_status(uint64_t id, uint32_t* status) {
    return withElement(id, ids::kAlarm, ApiError::BadAlarmId, [&](Element& e) {
        if (e.ses()) {
            uint8_t w[4];
            if (sesElement(e.device, id, w) != 0) return -1;
            uint8_t code = w[0] & kSesStatusCodeMask;
            bool tone = (w[3] & kSesToneBits) != 0;
            if (code == kSesNotInstalled) return put<uint32_t>(status, 2);
            // Here the fail bit is taken from byte 1, and it outranks the mute state.
            if (w[1] & kSesFail) return put<uint32_t>(status, 4);
            // A muted alarm reads 5 when it sounds a tone or its code is 2 or 4, and 3 otherwise.
            // An unmuted alarm reads 1 with a tone and 0 without.
            if (w[3] & kSesMuted) return put<uint32_t>(status, code == 2 || code == 4 || tone ? 5 : 3);
            return put<uint32_t>(status, tone ? 1 : 0);
        }
        uint8_t value = 0;
        // Alarm bytes start one byte past the door-lock start. With 3 fans, 2 supplies and 8
        // slots, alarm 0 reads byte 14.
        if (e.safteIndex() != 0 || e.safteStatusByte(e.fans() + e.supplies() + e.slots() + 1 + e.index(), value) != 0)
            return -1;
        return put<uint32_t>(status, value);
    });
}

namespace {

// The alarm's state (tone bits) or audibility (muted bit).
int alarmBit(uint64_t id, uint8_t mask, uint32_t* out) {
    return withElement(id, ids::kAlarm, ApiError::BadAlarmId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        // A not-installed alarm is reported as missing instead of having its bits read.
        if ((w[0] & kSesStatusCodeMask) == kSesNotInstalled) return last_error::api(ApiError::NoSuchAlarm);
        // Any set bit under the mask reads as 1, so any single tone counts as on.
        return put<uint32_t>(out, (w[3] & mask) ? 1 : 0);
    });
}

void muteBit(uint8_t (&word)[4], uint32_t mute) {
    word[3] = static_cast<uint8_t>(mute ? word[3] | kSesMuted : word[3] & ~kSesMuted);
}

void toneBits(uint8_t (&word)[4], uint32_t tone) {
    // A nonzero tone adds its bits to those already set and drops bits outside kSesToneBits; zero
    // clears every tone bit.
    word[3] = static_cast<uint8_t>(tone ? word[3] | (tone & kSesToneBits) : word[3] & ~kSesToneBits);
}

}  // namespace

int api_get_alarm_state(uint64_t id, uint32_t* on) {
    return alarmBit(id, kSesToneBits, on);
}

int api_get_alarm_audibility(uint64_t id, uint32_t* muted) {
    return alarmBit(id, kSesMuted, muted);
}

int api_get_alarm_identify(uint64_t id, uint32_t* on) {
    return sesIdentify(id, ids::kAlarm, ApiError::BadAlarmId, on);
}

int api_set_alarm_identify(uint64_t id, uint32_t on) {
    return setSesIdentify(id, ids::kAlarm, ApiError::BadAlarmId, on);
}

int api_mute_alarm(uint64_t id) {
    // The protocol is taken from byte 7 of the id, so a SAF-TE alarm goes to the global-flags
    // write. Any other id takes the SES path, which itself refuses SAF-TE records.
    if (ids::byteOf(id, 0) == ids::kAlarm && ids::byteOf(id, 7) == kSafte) return safteMute(id, true);
    return alarmControl(id, muteBit, 1, true, true, 0);
}

int api_unmute_alarm(uint64_t id) {
    if (ids::byteOf(id, 0) == ids::kAlarm && ids::byteOf(id, 7) == kSafte) return safteMute(id, false);
    return alarmControl(id, muteBit, 0, true, false, 0);
}

int api_turn_alarm_on(uint64_t id, uint32_t tone) {
    // The read-back expects exactly the requested tone bits within kSesToneBits to be set.
    return alarmControl(id, toneBits, tone, false, false, static_cast<uint8_t>(tone & kSesToneBits));
}

int api_turn_alarm_off(uint64_t id) {
    // No read-back follows, since tones are 0 and there is no mute check.
    return alarmControl(id, toneBits, 0, false, false, 0);
}

// --- Drive slots.

int api_get_slot_status(uint64_t id, uint32_t* flags) {
    return withElement(id, ids::kSlot, ApiError::BadSlotId, [&](Element& e) {
        uint32_t value = 0;
        if (slotStatus(e, value) != 0) return -1;
        return put(flags, value);
    });
}

int api_get_slot_identify(uint64_t id, uint32_t* on) {
    return withElement(id, ids::kSlot, ApiError::BadSlotId, [&](Element& e) {
        if (e.ses()) {
            uint8_t w[4];
            if (sesElement(e.device, id, w) != 0) return -1;
            // SES slots keep their identify bit in byte 2, not in byte 1 as the other elements do.
            return put<uint32_t>(on, (w[2] & kSesSlotIdentify) ? 1 : 0);
        }
        if (e.safteIndex() != 0) return -1;
        std::vector<uint8_t> slots;
        if (readBuffer(e.device, id, kSafteSlotStatus, kSafteBufferLength, slots) != 0) return -1;
        // SAF-TE keeps it in the third byte of the slot's entry.
        return put<uint32_t>(on, (slots[e.index() * kSafteSlotEntry + 2] & kSafteSlotIdentify) ? 1 : 0);
    });
}

int api_set_slot_identify(uint64_t id, uint32_t on) {
    return withElement(id, ids::kSlot, ApiError::BadSlotId, [&](Element& e) {
        if (e.ses()) {
            return sesControl(e.device, id, true, [](uint8_t (&word)[4], uint32_t value) {
                word[2] = static_cast<uint8_t>(value ? word[2] | kSesSlotIdentify : word[2] & ~kSesSlotIdentify);
            }, on);
        }
        // The read and the write run under the configuration lock, and slotStatus also does the
        // index check.
        return underConfigurationLock(e.device, [&] {
            uint32_t flags = 0;
            if (slotStatus(e, flags) != 0) return -1;
            // Only the low three flag bits matter. Bit 2 moves to bit 0 of the command and bit 1
            // stays, so the slot's present state is written back with identify added or removed.
            uint8_t code = flags & 7;
            std::vector<uint8_t> command(kSafteSlotOperationLength, 0);
            command[0] = kSafteSlotOperation;
            command[1] = e.index();
            command[2] = static_cast<uint8_t>(((code >> 2) & 1) | (code & 2) | (on ? kSafteOperationIdentify : 0));
            return writeBuffer(e.device, id, command);
        });
    });
}

// --- Temperature sensors.

int api_get_temp_sensor_status(uint64_t id, uint32_t* status) {
    return withElement(id, ids::kTempSensor, ApiError::BadTempSensorId, [&](Element& e) {
        if (!e.ses()) {
            // A SAF-TE sensor has no state of its own beyond its reading.
            if (e.safteIndex() != 0) return -1;
            // Any index the configuration accepts reads as OK.
            return put(status, kSensorOk);
        }
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        uint8_t code = w[0] & kSesStatusCodeMask;
        if (code == kSesNotInstalled) return put(status, kSensorNotInstalled);
        if (code == kSesOk) return put(status, kSensorOk);
        // A critical code or any limit bit counts as past its limit.
        if (code == kSesCritical || (w[3] & kSesLimitBits)) return put(status, kSensorPastLimit);
        return put(status, kSensorUnknown);
    });
}

int api_get_temp_sensor_flags(uint64_t id, uint32_t* flags) {
    return withElement(id, ids::kTempSensor, ApiError::BadTempSensorId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        if ((w[0] & kSesStatusCodeMask) == kSesNotInstalled) return last_error::api(ApiError::NoSuchTempSensor);
        return put<uint32_t>(flags, w[3] & kSesLimitBits);
    });
}

int api_get_temp_sensor_value(uint64_t id, int32_t* celsius) {
    return withElement(id, ids::kTempSensor, ApiError::BadTempSensorId, [&](Element& e) {
        if (e.ses()) {
            uint8_t w[4];
            if (sesElement(e.device, id, w) != 0) return -1;
            uint8_t code = w[0] & kSesStatusCodeMask;
            if (code == kSesNotInstalled) return last_error::api(ApiError::NoSuchTempSensor);
            // Codes outside kSesOk to kSesUnrecoverable give no reading.
            if (code < kSesOk || code > kSesUnrecoverable) return last_error::api(ApiError::TempSensorUnknown);
            // A raw 0 is refused as a temperature.
            if (w[2] == 0) return last_error::api(ApiError::BadTemperature);
            // Subtracting the offset can give a value below zero.
            return put<int32_t>(celsius, w[2] - kSesTemperatureOffset);
        }
        uint8_t t = 0;
        if (e.safteIndex() != 0) return -1;
        if (e.safteStatusByte(e.fans() + e.supplies() + e.slots() + 2 + e.index(), t) != 0) return -1;
        // The enclosure reports Celsius or Fahrenheit, either offset by 10.
        if (e.configuration[kSafteFlags] & kSafteCelsius) return put<int32_t>(celsius, t - kSafteTemperatureOffset);
        // A Fahrenheit reading t - 10 becomes Celsius by (F - 32) * 5 / 9, which is (5t - 210) /
        // 9. A byte of 122 is 112 °F and gives 44, truncated.
        return put<int32_t>(celsius, (5 * t - 210) / 9);
    });
}

int api_get_temp_sensor_identify(uint64_t id, uint32_t* on) {
    return sesIdentify(id, ids::kTempSensor, ApiError::BadTempSensorId, on);
}

int api_set_temp_sensor_identify(uint64_t id, uint32_t on) {
    return setSesIdentify(id, ids::kTempSensor, ApiError::BadTempSensorId, on);
}

// --- Power supplies.

int api_get_power_supply_status(uint64_t id, uint32_t* status) {
    return withElement(id, ids::kPowerSupply, ApiError::BadPowerSupplyId, [&](Element& e) {
        if (e.ses()) {
            uint8_t w[4];
            if (sesElement(e.device, id, w) != 0) return -1;
            return put(status, supplyState(w));
        }
        uint8_t value = 0;
        // Power supply bytes follow the fan bytes, so with 3 fans, supply 1 reads byte 4.
        if (e.safteIndex() != 0 || e.safteStatusByte(e.fans() + e.index(), value) != 0) return -1;
        return put<uint32_t>(status, value);
    });
}

int api_get_power_supply_voltage_current(uint64_t id, uint32_t* flags) {
    return withElement(id, ids::kPowerSupply, ApiError::BadPowerSupplyId, [&](Element& e) {
        if (!e.ses()) return last_error::api(ApiError::NotSupported);
        uint8_t w[4];
        if (sesElement(e.device, id, w) != 0) return -1;
        // Three bits of byte 2 above its lowest bit, so the result runs 0 to 7.
        return put<uint32_t>(flags, (w[2] >> 1) & 7);
    });
}

int api_get_power_supply_identify(uint64_t id, uint32_t* on) {
    return sesIdentify(id, ids::kPowerSupply, ApiError::BadPowerSupplyId, on);
}

int api_set_power_supply_identify(uint64_t id, uint32_t on) {
    return setSesIdentify(id, ids::kPowerSupply, ApiError::BadPowerSupplyId, on);
}
