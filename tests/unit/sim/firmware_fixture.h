// A lab of the test's own, reached through the lab driver with real
// requests: firmware command packets (both series) with their data areas,
// parameter reads and event requests, and the lab file read back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/driver_interface.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/sim_driver.h"
#include "platform/unit_descriptor.h"
#include "support/temp_lab.h"

// A unit descriptor under construction, element by element.
struct Descriptor {
    std::vector<uint8_t> bytes;
    Descriptor& element(uint8_t children, uint8_t type, uint8_t stripe = 0, uint8_t port = 0, uint8_t members = 0) {
        UnitElement e{};
        e.children = children;
        e.type = type;
        e.stripeCode = stripe;
        e.port = port;
        e.members = members;
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&e);
        bytes.insert(bytes.end(), raw, raw + sizeof e);
        return *this;
    }
    Descriptor& drives(std::initializer_list<uint8_t> ports) {
        for (uint8_t p : ports) element(0, kTypeDisk, 0, p);
        return *this;
    }
    Descriptor& volume(uint8_t index, uint64_t start, uint64_t blocks) {
        element(0, 128, index);
        ByteView v(bytes.data() + bytes.size() - kElementSize, kElementSize);
        v.setU32(4, static_cast<uint32_t>(start));
        v.setU32(8, static_cast<uint32_t>(start >> 32));
        v.setU32(12, static_cast<uint32_t>(blocks));
        v.setU32(16, static_cast<uint32_t>(blocks >> 32));
        return *this;
    }
};

// What the firmware answered.
struct Answer {
    uint32_t returned = 0;  // the driver's return code
    uint8_t status = 0;     // the packet's status byte
    uint16_t error = 0;     // the firmware error code
    uint8_t unit = 0;       // packet byte 131 (the oldest series: byte 3)
    std::vector<uint8_t> data;
};

class FirmwareTest : public ::testing::Test {
protected:
    static constexpr int64_t kClock = 1767225600;
    static constexpr uint64_t kTerabyte = 1953525168;

    void SetUp() override { lab = std::make_unique<TempLab>("vx_firmware"); }
    void TearDown() override { lab.reset(); }

    // A controller of `family` with drives of 1 TB on ports 0..drives-1.
    static LabJson controllerWith(int family, int drives, LabJson units = LabJson::array()) {
        LabJson list = LabJson::array();
        for (int p = 0; p < drives; ++p) list.push_back({{"port", p}});
        return {{"family", family}, {"ports", 16}, {"drives", list}, {"units", units}};
    }
    void useLab(const LabJson& controller, int64_t clock = kClock) {
        lab->write(LabJson{{"clock", clock}, {"controllers", {controller}}}.dump(2));
    }
    LabJson state() {
        LabStore store(lab->path);
        return store.state();
    }
    LabJson controller() { return state()["controllers"][0]; }
    std::string fileText() {
        std::ifstream in(lab->path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Moves the lab's clock without settling anything (as an edit by hand).
    void setClock(int64_t clock) {
        LabStore store(lab->path);
        store.modify([&](LabJson& s) {
            s["clock"] = clock;
            return true;
        });
    }

    // A newer-series command: `block` holds command bytes from packet byte
    // 128 on.
    Answer command(std::vector<uint8_t> block, const std::vector<uint8_t>& data = {}, uint32_t control = 0) {
        size_t dataSize = (data.size() + 511) / 512 * 512;
        std::vector<uint8_t> b(kHeaderSize + kPacketSize + dataSize, 0);
        ByteView v(b.data(), b.size());
        v.setU32(0, 28);
        v.copyIn(4, "<Vexor>", 8);
        v.setU32(12, 60);
        v.setU32(16, control ? control : kControlPassThrough | (data.empty() ? 0 : kControlDataBits));
        v.setU32(24, static_cast<uint32_t>(b.size() - 28));
        v.copyIn(kHeaderSize + 128, block.data(), block.size());
        v.copyIn(kHeaderSize + kPacketSize, data.data(), data.size());
        return send(b, kHeaderSize, kHeaderSize + kPacketSize, 131, 132);
    }
    // An oldest-series command: `packet` from packet byte 0 on.
    Answer oldCommand(std::vector<uint8_t> packet, const std::vector<uint8_t>& data = {}) {
        size_t dataSize = (data.size() + 511) / 512 * 512;
        std::vector<uint8_t> b(kOldDataOffset + dataSize, 0);
        ByteView v(b.data(), b.size());
        v.setU32(0, 28);
        v.copyIn(4, "Vexor  ", 8);
        v.setU32(12, 10);
        v.setU32(24, static_cast<uint32_t>(b.size() - 28));
        v.copyIn(kOldPacketOffset, packet.data(), packet.size());
        v.copyIn(kOldDataOffset, data.data(), data.size());
        return send(b, kOldPacketOffset, kOldDataOffset, 3, 4);
    }
    // A request of the driver itself (control code `control`) with the
    // number `sequence` as its payload; `returned` is what the device call
    // returned. The whole buffer comes back.
    std::vector<uint8_t> driverRequest(uint32_t control, uint32_t sequence, uint32_t& returned) {
        std::vector<uint8_t> b(512, 0);
        ByteView v(b.data(), b.size());
        v.setU32(0, 28);
        v.copyIn(4, "<Vexor>", 8);
        v.setU32(16, control);
        v.setU32(24, 512 - 28);
        v.setU32(28, sequence);
        DeviceHandle h = 0;
        EXPECT_EQ(0u, simDriver().openDevice(simDevicePath(0), h));
        returned = simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), b.size());
        simDriver().closeDevice(h);
        return b;
    }
    // A driver event request (0x102..0x105 by control code) after `sequence`.
    std::vector<uint8_t> eventRequest(uint32_t control, uint32_t sequence = 0) {
        uint32_t returned = 0;
        std::vector<uint8_t> b = driverRequest(control, sequence, returned);
        EXPECT_EQ(0u, returned);
        EXPECT_EQ(0u, ByteView(b.data(), b.size()).u32(20));
        return std::vector<uint8_t>(b.begin() + 28, b.begin() + 28 + 112);
    }
    // The first element of unit `unit`'s descriptor (its status and progress).
    UnitElement unitElement(int unit) {
        std::vector<uint8_t> block(8 + kElementSize, 0);
        ByteView v(block.data(), block.size());
        v.setU16(0, static_cast<uint16_t>(0x8300 + unit));
        v.setU16(2, kUnitElements);
        v.setU16(4, kElementSize);
        Answer a = command({0x52, 2, 0, 0, 0, 0, 1, 0}, block);
        EXPECT_EQ(0, a.status);
        UnitElement e{};
        std::memcpy(&e, a.data.data() + 8, sizeof e);
        return e;
    }

    std::unique_ptr<TempLab> lab;

private:
    Answer send(std::vector<uint8_t>& b, size_t packetAt, size_t dataAt, size_t unitAt, size_t statusAt) {
        DeviceHandle h = 0;
        EXPECT_EQ(0u, simDriver().openDevice(simDevicePath(0), h));
        EXPECT_EQ(0u, simDriver().deviceControl(h, kIoctlScsiMiniport, b.data(), b.size()));
        simDriver().closeDevice(h);
        ByteView v(b.data(), b.size());
        Answer a;
        a.returned = v.u32(20);
        a.status = v.u8(packetAt + statusAt);
        a.error = v.u16(packetAt + 22);
        a.unit = v.u8(packetAt + unitAt);
        a.data.assign(b.begin() + static_cast<long>(dataAt), b.end());
        return a;
    }
};

// Command blocks of the newer series (packet byte 128 on).
inline std::vector<uint8_t> createBlock(size_t length) {
    return {0x74, 3, 0, 0, 0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 1};
}
inline std::vector<uint8_t> unitBlock(uint8_t opcode, uint8_t unit, uint8_t byte134, uint8_t byte135) {
    return {opcode, 2, 0, unit, 0, 0, byte134, byte135};
}
inline std::vector<uint8_t> reconfigureBlock(uint8_t unit, uint8_t sub, size_t length = 0, uint8_t disk = 0) {
    return {0x6F, 3, 0, unit, 0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 1, 0, sub, disk};
}
inline std::vector<uint8_t> portsBlock(uint8_t opcode, std::initializer_list<int> ports, uint8_t detection = 0) {
    std::vector<uint8_t> block(24, 0);
    block[0] = opcode;
    block[1] = 6;
    block[6] = detection;
    for (int p : ports) block[8 + p / 8] |= static_cast<uint8_t>(1 << (p % 8));
    return block;
}
