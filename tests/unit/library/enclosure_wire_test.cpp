// The enclosure services requests as literal bytes against a recording
// device: the pass-through packet with its SCSI command for each request
// kind (INQUIRY, RECEIVE DIAGNOSTIC RESULTS, SEND DIAGNOSTIC, READ BUFFER,
// WRITE BUFFER), the probe of sub-enclosures and the element positions in
// the status page, with pages the lab would never build.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "library/api.h"
#include "library/api_enclosures.h"
#include "scripted_firmware.h"

namespace {

constexpr size_t kPacketAt = 28, kBlockAt = 28 + 128, kCdbAt = 28 + 136, kDataAt = 28 + 152;

class EnclosureWire : public ScriptedFirmware {
protected:
    void SetUp() override {
        ScriptedFirmware::SetUp();
        auto parameters = fake.answer;
        fake.answer = [this, parameters](std::vector<uint8_t>& b) {
            if (b.size() > kCdbAt && b[kBlockAt] == 0x10) return scsi(b);
            return parameters(b);
        };
    }

    // The enclosure type and the probing mode of each index.
    void controllerReports(uint8_t type, std::vector<uint8_t> modes) {
        set(0x0008, 2, {type});
        modes.resize(32, 0);
        set(0x0008, 4, modes);
    }

    // Answers a pass-through: `reply` gets the CDB, the LUN word and the
    // data area; false fails the command as the firmware would.
    std::function<bool(const uint8_t* cdb, uint16_t lun, uint8_t* data, size_t size)> reply;

    // The pass-through requests in order: the 24-byte command block.
    std::vector<std::vector<uint8_t>> blocks() const {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& call : fake.calls)
            if (call.buffer.size() > kCdbAt && call.buffer[kBlockAt] == 0x10)
                out.emplace_back(call.buffer.begin() + kBlockAt, call.buffer.begin() + kBlockAt + 24);
        return out;
    }
    std::vector<const std::vector<uint8_t>*> requests() const {
        std::vector<const std::vector<uint8_t>*> out;
        for (const auto& call : fake.calls)
            if (call.buffer.size() > kCdbAt && call.buffer[kBlockAt] == 0x10) out.push_back(&call.buffer);
        return out;
    }

private:
    uint32_t scsi(std::vector<uint8_t>& b) {
        uint16_t lun = static_cast<uint16_t>(b[kBlockAt + 2] | b[kBlockAt + 3] << 8);
        if (!reply || !reply(&b[kCdbAt], lun, b.data() + kDataAt, b.size() - kDataAt)) {
            b[kPacketAt + 132] = 1;
            b[kPacketAt + 22] = 0x11;
            b[kPacketAt + 23] = 0x04;  // 0x0411 "Enclosure not present"
        }
        return 0;
    }
};

// A configuration page of one sub-enclosure: the enclosure element and
// four fans.
std::vector<uint8_t> fourFans() {
    std::vector<uint8_t> page = {0x01, 0, 0, 0, 0, 0, 0, 0, 0x11, 0, 2, 36};
    page.resize(8 + 40, ' ');
    page.insert(page.end(), {0x0E, 1, 0, 0, 0x03, 4, 0, 0});
    page[2] = static_cast<uint8_t>((page.size() - 4) >> 8);
    page[3] = static_cast<uint8_t>(page.size() - 4);
    return page;
}

TEST_F(EnclosureWire, SesProbeWalksLunsAndMapsElementsIntoSubEnclosures) {
    controllerReports(1, {0, 1});  // index 1, probing mode 1: one sub-enclosure per LUN
    reply = [](const uint8_t* cdb, uint16_t lun, uint8_t* data, size_t) {
        uint8_t logical = static_cast<uint8_t>(lun >> 12);
        if (cdb[0] == 0x12) {
            if (logical >= 2) return false;
            data[0] = 0x0D;
            return true;
        }
        if (cdb[0] == 0x1C && cdb[2] == 0x01) {
            std::vector<uint8_t> page = fourFans();
            std::memcpy(data, page.data(), page.size());
            return true;
        }
        if (cdb[0] == 0x1C && cdb[2] == 0x02 && logical == 1) {
            // Sub-enclosure 1: fan 1 (index 5 overall) is not installed
            // though its failure bit is set.
            std::vector<uint8_t> page(8 + 4 * 7, 0);
            page[0] = 0x02;
            page[3] = static_cast<uint8_t>(page.size() - 4);
            page[8 + 4 * 4] = 0x05;
            page[8 + 4 * 4 + 3] = 0x40;
            std::memcpy(data, page.data(), page.size());
            return true;
        }
        return false;
    };
    api_enclosure_list list{};
    ASSERT_EQ(0, api_get_enclosure_list(controller(0), &list)) << message();
    ASSERT_EQ(1u, list.count);
    EXPECT_EQ(0x0101FF41FFFF0004ull, list.ids[0]);  // mode 1, type 1 in bytes 6 and 7

    auto b = blocks();
    ASSERT_EQ(5u, b.size());  // INQUIRY on LUNs 0, 1, 2, then page 1 of each sub-enclosure
    const std::vector<uint8_t> inquiryLun0 = {0x10, 0x41, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00,
                                              0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> inquiryLun1 = {0x10, 0x41, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x12, 0x20, 0x00, 0x00,
                                              0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> configurationLun1 = {0x10, 0x41, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00,
                                                    0x1C, 0x21, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00,
                                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(inquiryLun0, b[0]);
    EXPECT_EQ(inquiryLun1, b[1]);
    EXPECT_EQ(configurationLun1, b[4]);
    // A RECEIVE DIAGNOSTIC RESULTS moves data: request 0x108 with the data bits.
    const auto* page = requests()[4];
    EXPECT_EQ(0xF000E000u, u32At(*page, 16));
    EXPECT_EQ(152u + 2048u, u32At(*page, 24));

    api_id_list fans{};
    ASSERT_EQ(0, api_get_fan_list(list.ids[0], &fans)) << message();
    ASSERT_EQ(8u, fans.count);
    EXPECT_EQ(0x0101014101050005ull, fans.ids[5]);  // index 5: sub-enclosure 1 (byte 5), index 1 (byte 3)
    uint32_t status = 0;
    ASSERT_EQ(0, api_get_fan_status(fans.ids[5], &status)) << message();
    EXPECT_EQ(2u, status);  // not installed, whatever the other bits say
}

TEST_F(EnclosureWire, SesControlPageCarriesOnlyTheElementsWord) {
    controllerReports(1, {2});
    std::vector<uint8_t> sent;
    reply = [&](const uint8_t* cdb, uint16_t, uint8_t* data, size_t) {
        if (cdb[0] == 0x12) {
            data[0] = 0x0D;
            return true;
        }
        if (cdb[0] == 0x1C && cdb[2] == 0x01) {
            std::vector<uint8_t> page = {0x01, 0, 0, 0, 0, 0, 0, 0, 0x11, 0, 1, 36};
            page.resize(48, ' ');
            page.insert(page.end(), {0x01, 2, 0, 0});
            page[3] = static_cast<uint8_t>(page.size() - 4);
            std::memcpy(data, page.data(), page.size());
            return true;
        }
        if (cdb[0] == 0x1C && cdb[2] == 0x02) {
            const uint8_t page[] = {0x02, 0x04, 0x00, 0x10, 0xAA, 0xBB, 0xCC, 0xDD, 0x00, 0x00, 0x00, 0x00,
                                    0x01, 0x00, 0x00, 0x00, 0x31, 0x01, 0x00, 0x00};
            std::memcpy(data, page, sizeof page);
            return true;
        }
        if (cdb[0] == 0x1D) {
            sent.assign(data, data + (cdb[3] << 8 | cdb[4]));
            return true;
        }
        return false;
    };
    api_enclosure_list list{};
    ASSERT_EQ(0, api_get_enclosure_list(controller(0), &list)) << message();
    api_id_list slots{};
    ASSERT_EQ(0, api_get_slot_list(list.ids[0], &slots)) << message();
    ASSERT_EQ(0, api_set_slot_identify(slots.ids[1], 1)) << message();
    auto b = blocks();
    const std::vector<uint8_t> send = {0x10, 0x40, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x1D, 0x10, 0x00, 0x00,
                                       0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(send, b.back());
    // The status page's header with byte 0 = 2, zeros, and slot 1's word:
    // the select bit set, bits 4 and 5 cleared, identify in byte 2 bit 1.
    const std::vector<uint8_t> page = {0x02, 0x04, 0x00, 0x10, 0xAA, 0xBB, 0xCC, 0xDD, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0x01, 0x02, 0x00};
    EXPECT_EQ(page, sent);
}

TEST_F(EnclosureWire, SafteBuffersAndSlotOperation) {
    controllerReports(0, {0, 0, 0, 1});  // a SAF-TE enclosure at index 3
    std::vector<uint8_t> written;
    reply = [&](const uint8_t* cdb, uint16_t, uint8_t* data, size_t) {
        if (cdb[0] == 0x12) {
            std::memcpy(data + 8, "QELT    ", 8);
            return true;
        }
        if (cdb[0] == 0x3C && cdb[2] == 0) {
            data[2] = 4;  // four slots
            return true;
        }
        if (cdb[0] == 0x3C && cdb[2] == 4) {
            data[2 * 4 + 3] = 0x05;  // slot 2 holds a working device
            return true;
        }
        if (cdb[0] == 0x3B) {
            written.assign(data, data + 4);
            return true;
        }
        return false;
    };
    api_enclosure_list list{};
    ASSERT_EQ(0, api_get_enclosure_list(controller(0), &list)) << message();
    ASSERT_EQ(1u, list.count);
    EXPECT_EQ(0x0001FF43FFFF0004ull, list.ids[0]);  // mode 1, type 0 (SAF-TE)
    api_id_list slots{};
    ASSERT_EQ(0, api_get_slot_list(list.ids[0], &slots)) << message();
    ASSERT_EQ(4u, slots.count);
    uint32_t flags = 0;
    ASSERT_EQ(0, api_get_slot_status(slots.ids[2], &flags)) << message();
    EXPECT_EQ(9u, flags);
    fake.calls.clear();
    ASSERT_EQ(0, api_set_slot_identify(slots.ids[2], 1)) << message();
    auto b = blocks();
    ASSERT_FALSE(b.empty());
    // READ BUFFER 0 for the count: target 0x40, the index in the LUN word.
    const std::vector<uint8_t> configuration = {0x10, 0x40, 0x00, 0x30, 0x00, 0x10, 0x00, 0x00,
                                                0x3C, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(configuration, b.front());
    const std::vector<uint8_t> write = {0x10, 0x40, 0x00, 0x30, 0x00, 0x10, 0x00, 0x00, 0x3B, 0x61, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(write, b.back());
    // Slot operation 0x12 on slot 2: status 1 keeps nothing, identify adds 4.
    const std::vector<uint8_t> operation = {0x12, 0x02, 0x04, 0x00};
    EXPECT_EQ(operation, written);
    // Inside the configuration lock.
    EXPECT_EQ(0xD0000000u, u32At(fake.calls.front().buffer, 16));
    EXPECT_EQ(0xD0000001u, u32At(fake.calls.back().buffer, 16));
}

}  // namespace
