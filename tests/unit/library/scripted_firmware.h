// A firmware that answers get-parameter commands from a table the test
// fills, for exact bytes the lab would never produce. The controller table
// comes from a one-controller lab; the requests then go to the script.
#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "lab_fixture.h"
#include "platform/bytes.h"
#include "platform/unit_descriptor.h"
#include "recording_platform.h"

class ScriptedFirmware : public LabFixture {
protected:
    // The order matters: LabFixture::SetUp runs first, useLab then builds a one-controller table,
    // and only after that is the fake installed, so every request made from then on goes to the
    // script.
    void SetUp() override {
        LabFixture::SetUp();
        useLab(LabJson{{"controllers", {{{"family", 8}, {"serial", "S"}}}}}, 1);
        fake.answer = [this](std::vector<uint8_t>& b) { return answer(b); };
        setPlatform(&fake);
    }
    // Undone in reverse order: the platform is cleared before the lab fixture tears down.
    void TearDown() override {
        setPlatform(nullptr);
        LabFixture::TearDown();
    }

    // The value a parameter reads as.
    void set(uint16_t table, uint16_t param, std::vector<uint8_t> value) {
        // Replaces any earlier value for the same key; later answers use the new bytes.
        values[{table, param}] = std::move(value);
    }

    // Unit `unit`'s descriptor.
    void setDescriptor(uint8_t unit, const std::vector<UnitElement>& elements) {
        // Unit tables start at 0x0300, so unit 3 reads from 0x0303. Parameter 9 holds the element
        // count low byte first, 10 the element size, and 11 the packed elements.
        uint16_t table = static_cast<uint16_t>(0x0300 + unit);
        size_t count = elements.size();
        set(table, 9, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)});
        set(table, 10, {20});
        std::vector<uint8_t> bytes(count * sizeof(UnitElement));
        for (size_t i = 0; i < count; ++i) {
            // Each element goes into its own 20-byte slot at 20 * i, with fields at fixed offsets;
            // bytes 4 and 8 to 11 stay zero.
            ByteView v(bytes.data() + 20 * i, 20);
            const UnitElement& e = elements[i];
            v.setU8(0, e.children);
            v.setU8(1, e.type);
            v.setU8(2, e.stripeCode);
            v.setU8(3, e.port);
            v.setU8(5, e.status);
            v.setU16(6, e.progress);
            v.setU32(12, e.capacity);
            v.setU8(18, e.members);
        }
        set(table, 11, bytes);
    }

    size_t requests() const { return fake.calls.size(); }

    RecordingPlatform fake;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> values;

private:
    // Only buffers long enough for header, packet and the 8-byte parameter header, carrying opcode
    // 0x52, are scripted. Anything else, and any unscripted key, comes back as sent with success.
    uint32_t answer(std::vector<uint8_t>& b) {
        constexpr size_t kBlock = 28 + 152;
        if (b.size() < kBlock + 8 || b[28 + 128] != 0x52) return 0;
        ByteView v(b.data(), b.size());
        // Bit 15 is masked off because the request sends table 0x0402 as 0x8402.
        uint16_t table = v.u16(kBlock) & 0x7FFF;
        uint16_t param = v.u16(kBlock + 2);
        size_t size = v.u16(kBlock + 4);
        auto it = values.find({table, param});
        // Copies the smaller of the requested size and the stored value: a short value leaves the
        // rest of the block as sent, and a long one is cut off.
        if (it != values.end()) v.copyIn(kBlock + 8, it->second.data(), std::min(size, it->second.size()));
        return 0;
    }
};

// An element with the fields the library reads.
inline UnitElement element(uint8_t type, uint8_t children, uint8_t status = kStatusOk, uint8_t port = 0xFF,
                           uint16_t progress = 0, uint8_t stripe = 7, uint8_t members = 0) {
    UnitElement e{};
    e.children = children;
    e.type = type;
    e.stripeCode = stripe;
    e.port = port;
    e.status = status;
    e.progress = progress;
    e.capacity = 1000;
    e.members = members;
    return e;
}

inline UnitElement driveElement(uint8_t port, uint8_t status = kStatusOk) {
    return element(kTypeDisk, 0, status, port, 0, 0);
}
