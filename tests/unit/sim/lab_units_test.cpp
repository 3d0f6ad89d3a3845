// The lab firmware's unit descriptors and its ATA pass-through, byte by
// byte: the element trees of the RAID levels, the fields of each element,
// and the requests that carry them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ata_command.h"
#include "platform/bytes.h"
#include "platform/driver_interface.h"
#include "platform/sim/lab_units.h"
#include "platform/sim/sim_driver.h"
#include "platform/unit_descriptor.h"

namespace {

// Builds a family-8 controller with 16 ports, one drive of 3907029168 sectors on each port from 0
// to `drives` − 1, and `unit` as its only unit. With the default 8 drives, every port up to 7 that
// a case names exists.
LabJson controllerWith(LabJson unit, int drives = 8) {
    LabJson list = LabJson::array();
    for (int p = 0; p < drives; ++p) list.push_back({{"port", p}, {"capacity", 3907029168ull}});
    return {{"family", 8}, {"ports", 16}, {"drives", list}, {"units", {unit}}};
}

// type, children, stripe code, port, status, progress, members
struct Shape {
    // Holds the seven UnitElement fields the trees are compared on, in the order of the comment
    // above, so an expected tree can be written as brace lists. Capacity is not among them and is
    // checked on its own in SizesOfElements.
    uint8_t type, children, stripe, port, status;
    uint16_t progress;
    uint8_t members;
};

// Keeps the order unitElements returns, each parent before its children, so comparing two vectors
// checks every element's fields and its place in the tree.
std::vector<Shape> shapes(const std::vector<UnitElement>& elements) {
    std::vector<Shape> out;
    for (const UnitElement& e : elements)
        out.push_back({e.type, e.children, e.stripeCode, e.port, e.status, e.progress, e.members});
    return out;
}

// Lets EXPECT_EQ compare whole vectors of Shape.
bool operator==(const Shape& a, const Shape& b) {
    return a.type == b.type && a.children == b.children && a.stripe == b.stripe && a.port == b.port &&
           a.status == b.status && a.progress == b.progress && a.members == b.members;
}

// The int casts print the uint8_t fields as numbers rather than as characters when gtest reports a
// mismatch.
std::ostream& operator<<(std::ostream& os, const Shape& s) {
    return os << "{type " << int(s.type) << ", children " << int(s.children) << ", stripe " << int(s.stripe)
              << ", port " << int(s.port) << ", status " << int(s.status) << ", progress " << s.progress
              << ", members " << int(s.members) << "}";
}

// The port expected on an element that names no drive, such as a healthy mirror or a RAID-6 unit
// element.
constexpr uint8_t kNo = 0xFF;

// The expected values set out the encoding. With no stripe_kb, or with 64, the stripe code is 7,
// and 256 gives 9. A running task at 50 percent shows 0x8000 | 512, and one with no percent shows
// 0x8000. The paused verify at 10 percent shows 103 with bit 15 clear. children counts only the
// drives or mirrors below an element, while members counts the companion entries that follow a
// RAID-6 element. In the first RAID-6 case that is two: the "ok" subunit with no port and the
// degraded one on port 2.
TEST(LabUnits, ElementTrees) {
    struct Case {
        const char* what;
        LabJson unit;
        std::vector<Shape> expected;
    } cases[] = {
        {"RAID-10: striping over mirrors of drive pairs",
         {{"type", "raid10"}, {"drives", {4, 5, 6, 7}}, {"stripe_kb", 256},
          {"subunits", {{{"status", "ok"}}, {{"status", "rebuilding"}, {"percent", 50}}}}},
         {{kTypeRaid0, 2, 9, 1, kStatusRebuilding, 0x8000 | 512, 0},
          {kTypeRaid1, 2, 9, kNo, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 4, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 5, kStatusOk, 0, 0},
          {kTypeRaid1, 2, 9, 1, kStatusRebuilding, 0x8000 | 512, 0},
          {kTypeDisk, 0, 0, 6, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 7, kStatusOk, 0, 0}}},
        {"RAID-6: companion entries after the unit element, paused",
         {{"type", "raid6"}, {"drives", {0, 1, 2, 3, 4}}, {"paused", true},
          {"subunits", {{{"status", "verifying"}, {"percent", 10}}, {{"status", "ok"}}, {{"status", "degraded"}}}}},
         {{kTypeRaid6, 5, 7, kNo, kStatusVerifying, 103, 2},
          {kTypeCompanion, 0, 7, kNo, kStatusOk, 0, 0},
          {kTypeCompanion, 0, 7, 2, kStatusDegraded, 0, 0},
          {kTypeDisk, 0, 0, 0, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 1, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 2, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 3, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 4, kStatusOk, 0, 0}}},
        {"a mirror without a stripe",
         {{"type", "raid1"}, {"drives", {2, 3}}},
         {{kTypeRaid1, 2, 0, kNo, kStatusOk, 0, 0}, {kTypeDisk, 0, 0, 2, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 3, kStatusOk, 0, 0}}},
        {"an unconfigured disk is its own element",
         {{"type", "disk"}, {"drives", {6}}},
         {{kTypeDisk, 0, 0, 6, kStatusOk, 0, 0}}},
        {"a migrating unit: its own element over the layout it leaves and the one it takes",
         {{"type", "raid6"}, {"drives", {0, 1, 2, 3, 4}}, {"stripe_kb", 64}, {"status", "migrating"}, {"percent", 50},
          {"from", {{"type", "raid5"}, {"drives", {0, 1, 2, 3}}, {"stripe_kb", 64}}}},
         {{kTypeMigrating, 2, 0, kNo, kStatusMigrating, 0x8000 | 512, 0},
          {kTypeRaid5, 4, 7, kNo, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 0, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 1, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 2, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 3, kStatusOk, 0, 0},
          {kTypeRaid6, 5, 7, kNo, kStatusMigrating, 0x8000 | 512, 1},
          {kTypeCompanion, 0, 7, kNo, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 0, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 1, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 2, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 3, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 4, kStatusOk, 0, 0}}},
        {"a RAID-6 rebuilding onto two members: one entry each",
         {{"type", "raid6"}, {"drives", {0, 1, 2, 3, 4}}, {"status", "rebuilding"}, {"replacement", {1, 3}}},
         {{kTypeRaid6, 5, 7, 1, kStatusRebuilding, 0x8000, 1},
          {kTypeCompanion, 0, 7, 3, kStatusRebuilding, 0x8000, 0},
          {kTypeDisk, 0, 0, 0, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 1, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 2, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 3, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 4, kStatusOk, 0, 0}}},
        {"a RAID-10 rebuilding onto both mirrors",
         {{"type", "raid10"}, {"drives", {0, 1, 2, 3}}, {"status", "rebuilding"}, {"replacement", {0, 2}}},
         {{kTypeRaid0, 2, 7, 0, kStatusRebuilding, 0x8000, 0},
          {kTypeRaid1, 2, 7, 0, kStatusRebuilding, 0x8000, 0},
          {kTypeDisk, 0, 0, 0, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 1, kStatusOk, 0, 0},
          {kTypeRaid1, 2, 7, 0, kStatusRebuilding, 0x8000, 0},
          {kTypeDisk, 0, 0, 2, kStatusOk, 0, 0},
          {kTypeDisk, 0, 0, 3, kStatusOk, 0, 0}}},
    };
    // Each case becomes unit 0 of its own controller, and `what` names the case when a tree
    // differs.
    for (const Case& c : cases) {
        LabJson unit = c.unit;
        unit["number"] = 0;
        LabJson controller = controllerWith(unit);
        EXPECT_EQ(c.expected, shapes(lab::unitElements(controller, controller["units"][0]))) << c.what;
    }
}

// A SMART failure or ECC errors warn about a member that still works; a
// drive that failed or is gone is lost. A RAID-6 keeps a lost member in a
// parity entry while it verifies.
TEST(LabUnits, WhichDriveStatusesLoseAMember) {
    // A RAID-1 on drives 0 and 1 has only drive 1's status changed. The unit's status and that
    // drive's status are both expected per case.
    struct Case {
        const char* status;
        uint8_t unit, drive;
    } cases[] = {
        {"smart-failure", kStatusOk, kStatusOk}, {"ecc-error", kStatusOk, kStatusOk},
        {"device-error", kStatusDegraded, kStatusInoperable}, {"drive-removed", kStatusDegraded, kStatusInoperable},
        {"read-timeout", kStatusDegraded, kStatusInoperable}, {"orphan", kStatusDegraded, kStatusInoperable},
    };
    for (const Case& c : cases) {
        LabJson controller = controllerWith({{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}});
        controller["drives"][1]["status"] = c.status;
        std::vector<UnitElement> e = lab::unitElements(controller, controller["units"][0]);
        // The mirror element is followed by its two drives, so e[2] is the drive on port 1.
        ASSERT_EQ(3u, e.size());
        EXPECT_EQ(c.unit, e[0].status) << c.status;
        EXPECT_EQ(c.drive, e[2].status) << c.status;
    }
    // The verifying RAID-6 keeps its own status with no percent, which gives 0x8000. Its members
    // count becomes 1, and the lost drive appears as a degraded companion on port 2.
    LabJson controller = controllerWith({{"number", 0}, {"type", "raid6"}, {"drives", {0, 1, 2, 3, 4}},
                                         {"status", "verifying"}});
    controller["drives"][2]["status"] = "device-error";
    std::vector<Shape> top = shapes(lab::unitElements(controller, controller["units"][0]));
    // Checked before top[1] is read, so a short tree fails here instead of reading past the end.
    ASSERT_LE(2u, top.size());
    EXPECT_EQ((Shape{kTypeRaid6, 5, 7, kNo, kStatusVerifying, 0x8000, 1}), top[0]);
    EXPECT_EQ((Shape{kTypeCompanion, 0, 7, 2, kStatusDegraded, 0, 0}), top[1]);
}

TEST(LabUnits, SizesOfElements) {
    // 3 x 2 TB as RAID-5: the unit is too big for an element's 32-bit field.
    LabJson controller = controllerWith({{"number", 0}, {"type", "raid5"}, {"drives", {0, 1, 2}}});
    std::vector<UnitElement> elements = lab::unitElements(controller, controller["units"][0]);
    // 3906250000 / 128 * 128 is 3906249984, so the unit is 7812499968. That needs more than 32
    // bits, and the element's field saturates at 0xFFFFFFFF. elements[1], the first drive, still
    // holds the member size.
    uint64_t member = 3906250000ull / 128 * 128;  // 2 TB cut to 5 GB steps and 64 KB stripes
    EXPECT_EQ(2 * member, lab::unitCapacity(controller, controller["units"][0]));
    EXPECT_EQ(0xFFFFFFFFu, elements[0].capacity);
    EXPECT_EQ(member, elements[1].capacity);
}

// Writes two controllers to a temporary lab file. Device 0 is family 3 with 4 ports, 4 drives and
// a RAID-1 as unit 0. Device 1 is family 8 with 8 drives, a RAID-5 numbered 5 on drives 0–2, and
// drive 3 on SAS. Both are opened before each test.
class LabRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so `pattern` then names the created folder.
        char pattern[] = "/tmp/vx_lab_units.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::string path = folder + "/lab.json";
        LabJson old = controllerWith({{"number", 0}, {"type", "raid1"}, {"drives", {0, 1}}}, 4);
        old["family"] = 3;
        old["ports"] = 4;
        LabJson recent = controllerWith({{"number", 5}, {"type", "raid5"}, {"drives", {0, 1, 2}}});
        recent["drives"][3]["interface"] = "sas";
        std::ofstream(path) << LabJson{{"controllers", {old, recent}}}.dump();
        // Set before the driver is reset and the devices opened, so that the driver reads this
        // file.
        setenv("VX_SIM_STATE", path.c_str(), 1);
        simDriver().reset();
        ASSERT_EQ(0u, simDriver().openDevice(simDevicePath(0), oldest));
        ASSERT_EQ(0u, simDriver().openDevice(simDevicePath(1), newer));
    }
    // The driver is reset before the variable and folder go, so that no handle outlives its lab.
    void TearDown() override {
        simDriver().reset();
        unsetenv("VX_SIM_STATE");
        std::filesystem::remove_all(folder);
    }

    // A newer-series firmware command with a data area; returns the buffer.
    std::vector<uint8_t> command(const std::vector<uint8_t>& block, size_t dataSize, const std::vector<uint8_t>& data) {
        // Layout of the buffer. The 28-byte header carries the header size at 0, the signature at
        // 4, the pass-through control code at 16 and the length after the header at 24. Next comes
        // a 152-byte area with the command block at its offset 128, then the data area.
        // deviceControl itself must return 0, and firmware failures come back inside the buffer:
        // an error code at 28+22 and a flag at 28+132.
        std::vector<uint8_t> b(28 + 152 + dataSize, 0);
        ByteView v(b.data(), b.size());
        v.setU32(0, 28);
        v.copyIn(4, "<Vexor>", 8);
        v.setU32(16, 0xF000E000);
        v.setU32(24, static_cast<uint32_t>(b.size() - 28));
        v.copyIn(28 + 128, block.data(), block.size());
        v.copyIn(28 + 152, data.data(), data.size());
        EXPECT_EQ(0u, simDriver().deviceControl(newer, kIoctlScsiMiniport, b.data(), b.size()));
        return b;
    }

    // The six-byte header stores the table low byte, then the high byte with bit 7 set, the
    // parameter, a zero and the size. The data area is rounded to whole sectors, so a size of 80
    // gives 512 + 0 = 512, and the value is read back at data offset 8.
    std::vector<uint8_t> getParameter(uint16_t table, uint16_t param, uint16_t size) {
        std::vector<uint8_t> header = {static_cast<uint8_t>(table), static_cast<uint8_t>((table >> 8) | 0x80),
                                       static_cast<uint8_t>(param), 0, static_cast<uint8_t>(size),
                                       static_cast<uint8_t>(size >> 8)};
        return command({0x52, 2, 0, 0, 0, 0, 1, 0}, 512 + (size + 8) / 512 * 512, header);
    }

    std::string folder;
    // `oldest` is device 0 (family 3) and `newer` is device 1 (family 8).
    DeviceHandle oldest = 0, newer = 0;
};

TEST_F(LabRequests, DescriptorParameters) {
    // The low byte of the table selects the unit, so 0x0305 is the newer controller's RAID-5.
    std::vector<uint8_t> b = getParameter(0x0305, 9, 2);
    EXPECT_EQ(4, b[28 + 152 + 8]);  // the unit element and three drives
    b = getParameter(0x0305, 10, 1);
    EXPECT_EQ(20, b[28 + 152 + 8]);
    // Parameter 10 gives 20 bytes per element, so 80 bytes hold all four. Element 3, the last
    // drive, starts at 60 and has its port at offset 3. The element type is at offset 1.
    b = getParameter(0x0305, 11, 80);
    EXPECT_EQ(kTypeRaid5, b[28 + 152 + 8 + 1]);
    EXPECT_EQ(2, b[28 + 152 + 8 + 60 + 3]);  // the last drive's port
    // Unit 0 exists only on the oldest controller, so this request fails with error 0x010A.
    b = getParameter(0x0300, 9, 2);
    EXPECT_NE(0, b[28 + 132]);  // no unit 0
    EXPECT_EQ(0x010A, b[28 + 22] | b[29 + 22] << 8);
    // The unit map has 32 bytes on the newer series, 16 on the oldest.
    b = getParameter(0x0003, 3, 16);
    EXPECT_EQ(0x010F, b[28 + 22] | b[29 + 22] << 8);
    // The oldest series puts the data after a 544-byte packet, so the buffer is 544 + 512 bytes.
    // Its signature is "Vexor  ", the opcode sits at 32 and the sector count at 38. The control
    // code is left at 0.
    std::vector<uint8_t> old(544 + 512, 0);
    ByteView v(old.data(), old.size());
    v.setU32(0, 28);
    v.copyIn(4, "Vexor  ", 8);
    v.setU32(24, static_cast<uint32_t>(old.size() - 28));
    v.setU8(32, 0x52);
    v.setU8(33, 2);
    v.setU8(38, 1);
    v.setU16(544, 0x0003);
    v.setU8(546, 3);
    v.setU8(547, 16);
    ASSERT_EQ(0u, simDriver().deviceControl(oldest, kIoctlScsiMiniport, old.data(), old.size()));
    // Byte 36 is zero on success. Byte 548 is 1 for unit 0, the RAID-1, and byte 549 is 0 because
    // there is no unit 1.
    EXPECT_EQ(0, v.u8(36));
    EXPECT_EQ(1, v.u8(548));  // unit 0
    EXPECT_EQ(0, v.u8(549));
}

// The block starts at 28+128. The task file begins at offset 8: features at 8, the sector count at
// 10, the SMART signatures at 14 and 16, and the command at 19. The firmware writes the status
// register over the command byte.
TEST_F(LabRequests, AtaPassThrough) {
    struct Case {
        uint8_t port, command;
        uint16_t features;
        uint16_t error;  // firmware error, 0 for success
        uint8_t status;  // status register returned
    } cases[] = {
        {0, kAtaSmart, kSmartReadData, 0, kAtaReady},
        {0, kAtaSmart, 0xDA, 0x020A, kAtaReady | kAtaError},  // a SMART function the drive does not offer
        {0, 0xEC, 0, 0x020A, kAtaReady | kAtaError},
        {3, kAtaSmart, kSmartReadData, 0x010E, kAtaSmart},  // SAS: the command never reaches it
        {9, kAtaSmart, kSmartReadData, 0x010E, kAtaSmart},  // an empty port
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block(20, 0);
        ByteView v(block.data(), block.size());
        v.setU8(0, 0xB1);  // the ATA pass-through with data
        v.setU8(1, 5);
        v.setU8(2, 0xFF);
        v.setU8(3, c.port);
        v.setU16(6, 13);  // PIO data in
        v.setU16(8, c.features);
        v.setU16(8 + 2, 1);
        v.setU16(8 + 6, kSmartSignatureMid);
        v.setU16(8 + 8, kSmartSignatureHigh);
        v.setU8(8 + 11, c.command);
        std::vector<uint8_t> b = command(block, 512, {});
        ByteView r(b.data(), b.size());
        EXPECT_EQ(c.error, r.u16(28 + 22)) << int(c.port) << "/" << int(c.command);
        // Only whether the failure flag at 28+132 is set is compared, not its value.
        EXPECT_EQ(c.error ? 1 : 0, r.u8(28 + 132) ? 1 : 0);
        EXPECT_EQ(c.status, r.u8(28 + 128 + 8 + 11)) << int(c.port) << "/" << int(c.command);
        if (!c.error) {
            EXPECT_EQ(0x10, r.u16(28 + 152));  // the sector's revision word
        }
    }
}

}  // namespace

namespace {

// The lab keeps a unit name only as a text it can write back: UTF-8 that
// leaves the 21-byte field its closing zero. Anything else is refused and
// changes nothing.
TEST_F(LabRequests, UnitNamesTheLabCannotStoreAreRefused) {
    // Writes parameter 17 of table 0x0305 (unit 5) as a 21-byte field using opcode 0x53, padded
    // with zeros. It returns 0 when the flag at 28+132 is clear, else the firmware error code.
    auto setName = [&](const std::string& bytes) {
        std::vector<uint8_t> block = {0x05, 0x83, 17, 0, 21, 0, 0, 0};
        block.insert(block.end(), bytes.begin(), bytes.end());
        block.resize(8 + 21, 0);
        std::vector<uint8_t> b = command({0x53, 2, 0, 0, 0, 0, 1, 0}, 512, block);
        return b[28 + 132] ? (b[28 + 22] | b[29 + 22] << 8) : 0;
    };
    EXPECT_EQ(0x01D0, setName("bad\xff"));
    // Twenty-one bytes fill the field and leave no closing zero.
    EXPECT_EQ(0x01D0, setName(std::string(21, 'x')));
    EXPECT_EQ(0, setName("caf\xc3\xa9"));
    // The accepted name is stored in the first unit of controller 1, read back through the
    // driver's store.
    EXPECT_EQ("caf\xc3\xa9", simDriver().store().state()["controllers"][1]["units"][0]["name"]);
}

}  // namespace
