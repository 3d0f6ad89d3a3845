// Creating units over a scripted firmware: the descriptors sent byte for
// byte, the checks of the drive list in their order, and what a new disk
// means for the operating system.
#include <cstring>
#include <string>
#include <vector>

#include "config_firmware.h"
#include "library/api_config.h"
#include "library/create_rules.h"

namespace {

// The descriptor elements as "children.type.stripe.port", with ".m<n>"
// when byte 18 is set.
std::vector<std::string> elements(const std::vector<uint8_t>& data, size_t length) {
    std::vector<std::string> list;
    // The loop stops at the shorter of the stated length and the buffer, and a partial 20-byte
    // element at the end is dropped.
    for (size_t at = 0; at + 20 <= length && at + 20 <= data.size(); at += 20) {
        std::string e = std::to_string(data[at]) + "." + std::to_string(data[at + 1]) + "." +
                        std::to_string(data[at + 2]) + "." + std::to_string(data[at + 3]);
        if (data[at + 18]) e += ".m" + std::to_string(data[at + 18]);
        list.push_back(e);
    }
    return list;
}

// The fixture puts present drives on ports 0 to 11. The reply to opcode 0x74 puts 3 in byte 131,
// which the tests expect back as unitId(3).
class ConfigCreate : public ConfigFirmware {
protected:
    void SetUp() override {
        ConfigFirmware::SetUp();
        drivesOn({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        set(0x0402, 21, {0x02, 0, 0, 0, 0, 0, 0, 0});  // RAID-6 offered
        replies[0x74] = [](ByteView& p) { p.setU8(131, 3); };
    }
    // The descriptor length the create command gave.
    size_t sentLength() {
        // This reads the last request's packet bytes 134 and 135, low byte first. For example, 10
        // elements give 200, sent as C8 00.
        const auto& b = fake.calls.back().buffer;
        return b[kPacket + 134] | b[kPacket + 135] << 8;
    }
};

std::vector<uint8_t> ports(uint8_t n) {
    std::vector<uint8_t> list;
    for (uint8_t p = 0; p < n; ++p) list.push_back(p);
    return list;
}

api_id_list listOf(const std::vector<uint8_t>& ports) {
    api_id_list list{};
    for (uint8_t p : ports) list.ids[list.count++] = driveId(p);
    return list;
}

// Each case either produces exactly one create command whose descriptor matches element by
// element, or is refused with its code before any command is sent. Trace for RAID-10 of 6: a head
// with 3 children and stripe 7, then three type-2 subunits, each followed by its two type-12
// drives. That is 10 elements, 200 bytes.
TEST_F(ConfigCreate, Descriptors) {
    struct Case {
        const char* what;
        int type, stripe, perSubunit;
        uint8_t drives;
        std::vector<std::string> expected;  // empty: refused with `code`
        uint32_t code;
    } cases[] = {
        {"RAID-10 of 6 drives", 6, 7, 0, 6,
         {"3.0.7.0", "2.2.0.0", "0.12.0.0", "0.12.0.1", "2.2.0.0", "0.12.0.2", "0.12.0.3", "2.2.0.0", "0.12.0.4",
          "0.12.0.5"}, 0},
        {"RAID-10 of 5 drives", 6, 7, 0, 5, {}, 26},
        {"RAID-50 of 12 drives in groups of 4", 8, 9, 4, 12,
         {"3.0.0.0", "4.5.9.0", "0.12.0.0", "0.12.0.1", "0.12.0.2", "0.12.0.3", "4.5.9.0", "0.12.0.4", "0.12.0.5",
          "0.12.0.6", "0.12.0.7", "4.5.9.0", "0.12.0.8", "0.12.0.9", "0.12.0.10", "0.12.0.11"}, 0},
        {"RAID-50 of 12 drives in groups of 5", 8, 9, 5, 12, {}, 35},
        {"RAID-50 of 8 drives: the group is always 4", 8, 5, 5, 8,
         {"2.0.0.0", "4.5.5.0", "0.12.0.0", "0.12.0.1", "0.12.0.2", "0.12.0.3", "4.5.5.0", "0.12.0.4", "0.12.0.5",
          "0.12.0.6", "0.12.0.7"}, 0},
        {"RAID-50 of 7 drives", 8, 5, 7, 7, {}, 35},
        {"RAID-6 with stripe code 5", 7, 5, 0, 5, {}, 27},
        {"RAID-6 with stripe code 7", 7, 7, 0, 5,
         {"5.7.7.0.m1", "0.48.0.0", "0.12.0.0", "0.12.0.1", "0.12.0.2", "0.12.0.3", "0.12.0.4"}, 0},
        {"RAID-1 carries no stripe", 2, 7, 0, 2, {"2.2.0.0", "0.12.0.0", "0.12.0.1"}, 0},
        {"RAID-1 of 3 drives", 2, 0, 0, 3, {}, 26},
        {"RAID-5 with stripe code 6", 5, 6, 0, 3, {}, 27},
        {"a spare", 13, 0, 0, 1, {"0.13.0.0"}, 0},
        {"a type no unit has", 3, 7, 0, 2, {}, 33},
    };
    for (const Case& c : cases) {
        // Clearing the calls means commands() and dataOf see only this case's requests.
        fake.calls.clear();
        api_id_list list = listOf(ports(c.drives));
        uint64_t unit = 0;
        // In the 8-drive RAID-50 case, asking for groups of 5 still gives groups of 4, as the
        // expected elements show.
        int result = api_create_unit_subunits(&list, c.type, c.stripe, c.perSubunit, 0, &unit);
        if (c.expected.empty()) {
            EXPECT_EQ(-1, result) << c.what;
            EXPECT_EQ(c.code, apiCode()) << c.what;
            EXPECT_TRUE(commands().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(0, result) << c.what << ": " << message();
        EXPECT_EQ(unitId(3), unit) << c.what;
        ASSERT_EQ(1u, commands().size()) << c.what;
        size_t length = c.expected.size() * 20;
        // The first eight characters are the opcode, then packet bytes 129 and 131.
        EXPECT_EQ("74 03:00", commands()[0].substr(0, 8)) << c.what;
        EXPECT_EQ(length, sentLength()) << c.what;
        // Packet byte 136 is expected to be 1 for every accepted descriptor.
        EXPECT_EQ(1, fake.calls.back().buffer[kPacket + 136]) << c.what;
        EXPECT_EQ(c.expected, elements(dataOf(0x74), length)) << c.what;
    }
}

TEST_F(ConfigCreate, GroupingMessage) {
    api_id_list list = listOf(ports(12));
    EXPECT_EQ(-1, api_create_unit_subunits(&list, 8, 7, 5, 0, nullptr));
    // 0x0023 is code 35, the same refusal the Descriptors cases expect for a bad grouping.
    EXPECT_EQ("(0x0B:0x0023): Invalid grouping", message());
}

// Each volume's block count is twice its KB size: 1048576 gives 2097152. The start blocks add up:
// 0, 2097152, then 2097152 + 4194304 = 6291456.
TEST_F(ConfigCreate, VolumesFollowTheUnitWithTheirStartBlocks) {
    api_id_list list = listOf({0, 1, 2});
    const uint64_t sizes[] = {1048576, 2097152, 524288};  // KB
    ASSERT_EQ(0, api_create_unit_ex(&list, 5, 7, 0, sizes, 3, nullptr)) << message();
    std::vector<uint8_t> data = dataOf(0x74);
    EXPECT_EQ(7u * 20, sentLength());
    struct Volume {
        uint8_t index;
        uint64_t start, blocks;
    } volumes[] = {{0, 0, 2097152}, {1, 2097152, 4194304}, {2, 6291456, 1048576}};
    for (size_t v = 0; v < 3; ++v) {
        // Volume elements sit at indexes 4 to 6, after the RAID-5 head and its three drives.
        ByteView e(data.data() + (4 + v) * 20, 20);
        EXPECT_EQ(128, e.u8(1)) << v;
        EXPECT_EQ(volumes[v].index, e.u8(2)) << v;
        EXPECT_EQ(volumes[v].start, e.u64(4)) << v;
        EXPECT_EQ(volumes[v].blocks, e.u64(12)) << v;
        EXPECT_EQ(0, e.u8(0)) << v;
    }
}

TEST_F(ConfigCreate, ExtendedCreatesNeedTheSecondClassOfControllers) {
    setPlatform(nullptr);
    useLab(LabJson{{"controllers", {{{"family", 4}, {"serial", "S"}}}}}, 1);
    setPlatform(&fake);
    api_id_list list = listOf({0, 1, 2});
    const uint64_t sizes[] = {1048576};
    // With this lab controller the extended create is refused with code 2, and no request reaches
    // the firmware at all.
    EXPECT_EQ(-1, api_create_unit_ex(&list, 5, 7, 0, sizes, 1, nullptr));
    EXPECT_EQ(2u, apiCode());
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(ConfigCreate, RaidSixAndSasJbodsWhereTheControllerHasThem) {
    set(0x0402, 21, {0, 0, 0, 0, 0, 0, 0, 0});
    api_id_list five = listOf(ports(5));
    EXPECT_EQ(-1, api_create_unit(&five, 7, 7, 0, nullptr));
    EXPECT_EQ(2u, apiCode());
    api_id_list one = listOf({4});
    for (uint8_t code : {3, 7}) {
        set(0x0204, 24, {code});
        EXPECT_EQ(-1, api_create_unit(&one, 15, 0, 0, nullptr));
        EXPECT_EQ("(0x0B:0x0085): JBOD configuration not supported for SAS drive.", message());
    }
    set(0x0204, 24, {5});
    EXPECT_EQ(0, api_create_unit(&one, 15, 0, 0, nullptr)) << message();
    EXPECT_EQ((std::vector<std::string>{"0.15.0.4"}), elements(dataOf(0x74), 20));
}

// Port 12 has status 0x80, unit 1 is a RAID-5 over ports 7 to 9, unit 4 is a disk unit on port 10,
// and port 13 was never made present. The first drive that fails a check decides the code, which
// is why the controller mismatch before port 13 gives 28, not 30.
TEST_F(ConfigCreate, DriveChecksInListOrder) {
    drivesOn({12}, 0x80);  // a failed drive
    setDescriptor(1, {element(kTypeRaid5, 3), driveElement(7), driveElement(8), driveElement(9)});
    owner(9, 1);
    setDescriptor(4, {element(kTypeDisk, 0, kStatusOk, 10, 0, 0)});
    owner(10, 4);
    struct Case {
        const char* what;
        std::vector<uint64_t> drives;
        uint32_t code;
        const char* text;
    } cases[] = {
        {"the same port twice", {driveId(0), driveId(1), driveId(0)}, 29, "Duplicate drive"},
        {"another controller before an empty port", {driveId(0), driveId(1), driveId(2, 1), driveId(13)}, 28,
         "Drives not from same controller"},
        {"an empty port", {driveId(0), driveId(13), driveId(1)}, 30, "Port empty"},
        {"a failed drive", {driveId(0), driveId(1), driveId(12)}, 32, "Drive error"},
        {"a member of a RAID-5", {driveId(0), driveId(9), driveId(1)}, 31,
         "One or more of the specified drives belong to another unit"},
        {"a disk unit is given up only when every drive passed", {driveId(10), driveId(0), driveId(13)}, 30,
         "Port empty"},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        api_id_list list{};
        // The list is built by hand because one case mixes controllers.
        for (uint64_t id : c.drives) list.ids[list.count++] = id;
        EXPECT_EQ(-1, api_create_unit(&list, 5, 7, 0, nullptr)) << c.what;
        EXPECT_EQ(c.code, apiCode()) << c.what;
        EXPECT_NE(std::string::npos, message().find(c.text)) << c.what << ": " << message();
        EXPECT_TRUE(commands().empty()) << c.what;
    }
}

// A disk unit on a chosen drive does not refuse the create. Its command 15, naming unit 4 at
// packet byte 131, is sent before the create.
TEST_F(ConfigCreate, AnUnconfiguredDiskUnitIsAbsorbed) {
    setDescriptor(4, {element(kTypeDisk, 0, kStatusOk, 2, 0, 0)});
    owner(2, 4);
    api_id_list list = listOf({0, 1, 2});
    uint64_t unit = 0;
    ASSERT_EQ(0, api_create_unit(&list, 5, 7, 0, &unit)) << message();
    auto cmds = commands();
    ASSERT_EQ(2u, cmds.size());
    EXPECT_EQ("15 02:04 00 00 00 80 00 00 00 00", cmds[0]);
    EXPECT_EQ("74", cmds[1].substr(0, 2));
    EXPECT_EQ(unitId(3), unit);
}

TEST_F(ConfigCreate, ANewDiskIsAnnouncedAndTakenBackWhenThatFails) {
    api_id_list list = listOf({0, 1, 2});
    set(0x0303, 3, {0x01});  // the new unit is exported as a disk
    ASSERT_EQ(0, api_create_unit(&list, 5, 7, 1, nullptr)) << message();
    auto cmds = commands();
    ASSERT_EQ(2u, cmds.size());
    // With 0x0303/3 set to 0x01, a successful create is followed by one command with opcode 0x00.
    EXPECT_EQ("00 02:00 00 00 00 00 00 00 00 00", cmds[1]);  // the driver's rescan

    // Neither the rescan nor the oldest series' read goes through.
    fake.calls.clear();
    replies[0x00] = [](ByteView& p) { failWith(p, 0x0101); };
    auto scripted = fake.answer;
    // The wrapper changes byte 36 of oldest-series requests before the scripted answer, so that
    // read fails too.
    fake.answer = [scripted](std::vector<uint8_t>& b) {
        if (b.size() > 36 && std::memcmp(&b[4], "Vexor  ", 8) == 0) b[36] = 9;
        return scripted(b);
    };
    EXPECT_EQ(-1, api_create_unit(&list, 5, 7, 1, nullptr));
    EXPECT_EQ("(0x12:0x0009): Alto driver message not found", message());
    cmds = commands();
    ASSERT_EQ(3u, cmds.size());
    // The third command names the new unit 3, and the call returns -1 with the driver message
    // error.
    EXPECT_EQ("15 02:03 00 00 00 80 00 00 00 00", cmds[2]);

    // A disk unit or a unit that is no disk of the system is not announced.
    fake.calls.clear();
    set(0x0303, 3, {0x02});
    EXPECT_EQ(0, api_create_unit(&list, 5, 7, 1, nullptr)) << message();
    EXPECT_EQ(1u, commands().size());
}

TEST_F(ConfigCreate, NoDrivesAndUnitNumbersNoIdCanCarry) {
    api_id_list none{};
    // Both an empty list and a null list are refused with code 26.
    EXPECT_EQ(-1, api_create_unit(&none, 5, 7, 0, nullptr));
    EXPECT_EQ(26u, apiCode());
    EXPECT_EQ(-1, api_create_unit(nullptr, 5, 7, 0, nullptr));
    EXPECT_EQ(26u, apiCode());
    // The firmware reports unit number 40, and the create is refused with code 34.
    replies[0x74] = [](ByteView& p) { p.setU8(131, 40); };
    api_id_list list = listOf({0, 1, 2});
    EXPECT_EQ(-1, api_create_unit(&list, 5, 7, 0, nullptr));
    EXPECT_EQ(34u, apiCode());
}

}  // namespace

namespace {

// raid50Group returns the group size, or 0 when no grouping is allowed. For example, 6 drives with
// nothing asked give 3, 11 drives give 0, and 8 drives asked for 2 give 4. 15 drives asked for 3
// give 0, while asked for 5 they give 5.
TEST(CreateRules, Raid50Groupings) {
    struct Case {
        size_t drives;
        int asked;
        unsigned group;
    } cases[] = {
        {6, 0, 3}, {9, 4, 3},  {10, 2, 5},  {12, 3, 3},  {12, 6, 6},  {16, 8, 8},  {16, 2, 0}, {24, 12, 12},
        {24, 4, 0}, {27, 9, 9}, {30, 15, 15}, {32, 8, 8}, {32, 6, 0}, {11, 0, 0}, {34, 17, 0},
        // One allowed grouping is no licence to ignore what was asked.
        {15, 3, 0}, {15, 5, 5}, {14, 2, 0}, {21, 3, 0}, {22, 2, 0}, {26, 2, 0}, {27, 3, 0}, {8, 2, 4},
    };
    // The failure message shows the case as drives/asked.
    for (const Case& c : cases) EXPECT_EQ(c.group, raid50Group(c.drives, c.asked)) << c.drives << "/" << c.asked;
}

}  // namespace
