// The firmware image check and download as literal bytes against a
// recording device: the header fields the check reads, the report it
// fills, the pieces of the download with their packets, and the firmware
// answers that count as success or repeat the download.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "config_firmware.h"
#include "library/api_firmware.h"

namespace {

using Lines = std::vector<std::string>;

// A 64-byte image header with the given fields, the rest zero.
struct Header {
    // Tests the firmware check and download against ConfigFirmware's scripted parameter tables.
    // image() writes a little-endian header from a Header. The fixture sets the controller's
    // architecture, bus word and levels, and answers the driver information request itself.
    // pieces() picks the download requests out of fake.calls by opcode 0x56, so each test clears
    // fake.calls before a download. Header's defaults fit the fixture's controller, so a case
    // changes only the field it is meant to be refused on; as an aggregate, {20000} sets only
    // length.
    uint32_t length = 64;
    uint32_t architecture = 8;
    uint16_t level = 28;
    uint16_t lowest = 5;
    uint32_t magic = 0xBADDECAF;
    const char* version = "FE8X 9.00.00.001";
};

// Writes each field low byte first at a fixed offset: length 20000 (0x4E20) becomes 20 4E 00 00 at
// offsets 4 to 7. The version is copied without a terminator and cut at 16 bytes, so size must be
// at least 64.
std::vector<uint8_t> image(const Header& h, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    auto put = [&](size_t at, uint32_t v, int width) {
        for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(4, h.length, 4);
    put(12, h.architecture, 4);
    put(24, h.level, 2);
    put(26, h.lowest, 2);
    put(28, h.magic, 4);
    std::memcpy(&bytes[48], h.version, std::min<size_t>(16, std::strlen(h.version)));
    return bytes;
}

class FirmwareDownload : public ConfigFirmware {
protected:
    void SetUp() override {
        ConfigFirmware::SetUp();
        set(0x0402, 14, {8, 0, 0, 0});     // architecture
        set(0x0403, 26, {0x00, 0x21, 0, 0});  // host bus word: bit 0x100
        set(0x0402, 11, {37, 0, 0, 0});    // feature level
        set(0x0402, 20, {3, 0, 0, 0});     // required level
        set(0x0402, 3, std::vector<uint8_t>{'F', 'E', '8', 'X', ' ', '4', '.', '1', '0'});
        // The scripted answer is saved before fake.answer is replaced, so every request other than
        // control 1 still reaches ConfigFirmware's tables.
        auto scripted = fake.answer;
        fake.answer = [this, scripted](std::vector<uint8_t>& b) {
            if (u32At(b, 16) == 0x00000001) {  // the driver information block
                const uint16_t words[] = {3, 0, 6, 81, driverLow, driverHigh};
                for (size_t i = 0; i < 6; ++i) {
                    // Each word is stored low byte first from payload offset 96 on: word 3 (81)
                    // lands at bytes 130 and 131.
                    b[28 + 96 + 2 * i] = static_cast<uint8_t>(words[i]);
                    b[28 + 97 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
                }
                return 0u;
            }
            return scripted(b);
        };
    }

    // Writes to the same name under folder on every call, overwriting the last image, and returns
    // the path.
    std::string writeImage(const std::vector<uint8_t>& bytes) {
        std::string file = folder + "/image.bin";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }

    // The download pieces sent: the data area size of each.
    std::vector<size_t> pieces() const {
        std::vector<size_t> sizes;
        // A call counts as a piece when its buffer reaches past kData and the opcode byte at
        // kPacket + 128 is 0x56; the size pushed is the padded data area, not the piece's real
        // length.
        for (const auto& call : fake.calls)
            if (call.buffer.size() > kData && call.buffer[kPacket + 128] == 0x56)
                sizes.push_back(call.buffer.size() - kData);
        return sizes;
    }

    // The driver's lowest and highest levels, answered in words 4 and 5 of the driver information
    // block.
    uint16_t driverLow = 1, driverHigh = 9;
};

TEST_F(FirmwareDownload, PiecesOfAnImageAsSent) {
    // Only length is set, equal to the whole buffer, so the header covers all 20000 bytes.
    std::vector<uint8_t> bytes = image({20000}, 20000);
    // i * 7 gives the body varied bytes, so a piece taken from the wrong offset fails the memcmp
    // below.
    for (size_t i = 64; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(0, api_download_firmware_image(controller(0), bytes.data(), 20000)) << message();
    EXPECT_EQ((Lines{"lock", "cmd 56", "cmd 56", "cmd 56", "release"}), trace());
    // The lock's timeout: 1000 for each whole KB of the image.
    EXPECT_EQ(19000u, u32At(fake.calls[0].buffer, 28));
    // 20000 bytes sent in pieces of at most 8192: 8192 + 8192 + 3616.
    const size_t sizes[] = {8192, 8192, 3616};
    size_t at = 0;
    for (size_t i = 0; i < 3; ++i) {
        const auto& b = fake.calls[1 + i].buffer;
        SCOPED_TRACE(i);
        // 28 header bytes, a 152-byte packet and the piece rounded up to 512: the last piece of
        // 3616 takes 4096, giving 4276 in all.
        ASSERT_EQ(28u + 152 + (sizes[i] + 511) / 512 * 512, b.size());
        EXPECT_EQ(240u, u32At(b, 12));          // the download's timeout
        EXPECT_EQ(0xF000E000u, u32At(b, 16));   // pass-through with the data bits
        EXPECT_EQ(0x80, b[28 + 124]);
        const uint8_t block[] = {0x56, 0x02, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00};
        EXPECT_EQ(0, std::memcmp(block, &b[28 + 128], sizeof block));
        // Only the real length is compared, against the image at the running offset.
        EXPECT_EQ(0, std::memcmp(&bytes[at], &b[kData], sizes[i]));
        at += sizes[i];
    }
    // pieces() reports padded sizes, so the last piece appears as 4096.
    EXPECT_EQ((std::vector<size_t>{8192, 8192, 4096}), pieces());
}

TEST_F(FirmwareDownload, FirmwareAnswers) {
    struct Case {
        const char* what;
        std::vector<uint16_t> answers;  // per piece in order, 0: success
        int result;
        size_t pieces;
        Lines ends;  // the lock requests
    } cases[] = {
        {"every piece answered with next image buffer expected", {0x0231, 0x0231, 0x0231}, 0, 3,
         {"lock", "release"}},
        {"a refusal stops the download and gives the lock back", {0x0231, 0x0232}, -1, 2, {"lock", "release"}},
        {"a checksum error: once more from the start", {0x0231, 0x0231, 0x0234, 0x0231, 0x0231, 0}, 0, 6,
         {"lock", "release", "lock", "release"}},
        {"a checksum error twice fails", {0x0231, 0x0231, 0x0234, 0x0231, 0x0231, 0x0234}, -1, 6,
         {"lock", "release", "lock", "release"}},
    };
    std::vector<uint8_t> bytes = image({20000}, 20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.calls.clear();
        size_t next = 0;
        // next counts pieces across both attempts and answers each with the case's code, or with 0
        // for success once the list runs out; a retry therefore gets the codes that follow the
        // checksum error.
        replies[0x56] = [&](ByteView& p) {
            uint16_t code = next < c.answers.size() ? c.answers[next] : 0;
            ++next;
            if (code) failWith(p, code);
        };
        EXPECT_EQ(c.result, api_download_firmware_image(controller(0), bytes.data(), 20000));
        EXPECT_EQ(c.pieces, pieces().size());
        Lines ends;
        // Only lock and release lines are kept; a retried download takes and releases the lock
        // twice.
        for (const std::string& line : trace())
            if (line == "lock" || line == "release") ends.push_back(line);
        EXPECT_EQ(c.ends, ends);
    }
    // After the loop the last error comes from the final case, whose second checksum error ends
    // the download, so its code and text are checked once here.
    api_last_error e{};
    api_get_last_error(&e);
    EXPECT_EQ(0x0234u, e.firmware_code);
    EXPECT_EQ("(0x03:0x0234): Binary image checksum error detected ", std::string(e.message));
}

TEST_F(FirmwareDownload, CheckRefusals) {
    struct Case {
        const char* what;
        Header header;
        size_t fileSize;
        std::vector<uint8_t> bus, featureLevel, required;
        // 0 means the check passes; otherwise it is the api code the refusal must leave. The bus
        // bytes form a little-endian word, so {0x00, 0x21} is 0x2100, {0x00, 0x02} is 0x0200 and
        // {0x81, 0x00} is 0x0081; at image level 36, of the two words tried only 0x0200 passes.
        // Image level 19 below required level 20 is refused at feature level 31 and passes at 30.
        uint32_t apiCode;
    } cases[] = {
        {"length one byte more than the file", {65}, 64, {0x00, 0x21}, {37}, {3}, 0x66},
        {"another architecture", {64, 7}, 64, {0x00, 0x21}, {37}, {3}, 0x68},
        {"level 36 without the wide bus", {64, 8, 36}, 64, {0x81, 0x00}, {37}, {3}, 0x68},
        {"level 36 on bit 0x200", {64, 8, 36}, 64, {0x00, 0x02}, {37}, {3}, 0},
        {"magic one below", {64, 8, 28, 5, 0xBADDECAE}, 64, {0x00, 0x21}, {37}, {3}, 0x67},
        {"below the required level", {64, 8, 19}, 64, {0x00, 0x21}, {31}, {20}, 0x71},
        {"feature level 30 checks no level", {64, 8, 19}, 64, {0x00, 0x21}, {30}, {20}, 0},
        {"shorter than a header", {64}, 63, {0x00, 0x21}, {37}, {3}, 0x66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(0x0403, 26, {c.bus[0], c.bus[1], 0, 0});
        set(0x0402, 11, {c.featureLevel[0], 0, 0, 0});
        set(0x0402, 20, {c.required[0], 0, 0, 0});
        // Built at least 64 bytes long so image() can write every field, then cut to fileSize: 63
        // leaves a partial header, and a file of 64 bytes with length 65 declares one byte more
        // than the file has.
        std::vector<uint8_t> bytes = image(c.header, std::max<size_t>(c.fileSize, 64));
        bytes.resize(c.fileSize);
        std::string file = writeImage(bytes);
        api_fw_compatibility report{};
        int result = api_check_firmware_compatibility(controller(0), file.c_str(), 0, &report);
        EXPECT_EQ(c.apiCode ? -1 : 0, result);
        if (c.apiCode) {
            EXPECT_EQ(c.apiCode, apiCode());
        }
        // The report's flag follows the result: 1 when the image is accepted, 0 when it is
        // refused.
        EXPECT_EQ(c.apiCode ? 0 : 1, report.image_compatible);
    }
}

TEST_F(FirmwareDownload, ReportAsBytes) {
    struct Case {
        uint16_t level, lowest, driverLow, driverHigh;
        // api and driver are the flags expected at report bytes 0 and 33.
        uint8_t api, driver;
    } cases[] = {
        {50, 35, 30, 40, 0, 1},  // the driver's lowest level inside the image's range
        {50, 35, 30, 34, 0, 0},
        {28, 5, 1, 9, 1, 1},     // the image's lowest level inside the driver's range
        {35, 24, 40, 50, 1, 0},  // the image's lowest level is one the library supports
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        driverLow = c.driverLow;
        driverHigh = c.driverHigh;
        Header h;
        h.level = c.level;
        h.lowest = c.lowest;
        std::string file = writeImage(image(h, 64));
        // Prefilled with 0xEE, so the zeros expected at bytes 211 and 226 must come from the check
        // itself.
        uint8_t report[227];
        std::memset(report, 0xEE, sizeof report);
        ASSERT_EQ(0, api_check_firmware_compatibility(controller(0), file.c_str(), 999,
                                                      reinterpret_cast<api_fw_compatibility*>(report)))
            << message();
        EXPECT_EQ(c.api, report[0]);
        // The library's version at byte 1 is the same in every case.
        EXPECT_STREQ("1.03.05.008", reinterpret_cast<const char*>(&report[1]));
        EXPECT_EQ(c.driver, report[33]);
        EXPECT_STREQ("3.00.06.081", reinterpret_cast<const char*>(&report[34]));
        EXPECT_EQ(1, report[162]);
        EXPECT_STREQ("FE8X 4.10", reinterpret_cast<const char*>(&report[163]));
        // The image's version fills all 16 bytes from 195, with no terminator inside them; byte
        // 211 right after must be 0.
        EXPECT_EQ(0, std::memcmp("FE8X 9.00.00.001", &report[195], 16));
        EXPECT_EQ(0, report[211]);
        EXPECT_EQ(0, report[226]);
    }
}

TEST_F(FirmwareDownload, FilesThatAreNoImage) {
    api_fw_compatibility report{};
    // A file that cannot be opened gives class 0x0A with the system error number, then the path
    // and the system's text.
    EXPECT_EQ(-1, api_check_firmware_compatibility(controller(0), (folder + "/none.bin").c_str(), 0, &report));
    EXPECT_EQ("(0x0A:0x0002): " + folder + "/none.bin: No such file or directory", message());
    EXPECT_EQ(-1, api_check_firmware_compatibility(controller(0), folder.c_str(), 0, &report));
    EXPECT_EQ("(0x0A:0x0015): " + folder + ": Is a directory", message());
    // Cleared so the final check shows that neither the directory nor the empty file makes the
    // download send any request.
    fake.calls.clear();
    EXPECT_EQ(-1, api_download_firmware(controller(0), folder.c_str()));
    EXPECT_EQ("(0x0A:0x0015): " + folder + ": Is a directory", message());
    std::string empty = writeImage({});
    EXPECT_EQ(-1, api_download_firmware(controller(0), empty.c_str()));
    // An empty file is read without error and then refused on its size, with class 0x0B.
    EXPECT_EQ("(0x0B:0x0066): Invalid firmware image size.", message());
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(FirmwareDownload, OldestSeriesCheckIsRefused) {
    // The platform is unset while the lab is replaced, then the fake is restored so later requests
    // are recorded.
    setPlatform(nullptr);
    useLab(LabJson{{"controllers", {{{"family", 3}, {"serial", "S"}}}}}, 1);
    setPlatform(&fake);
    std::string file = writeImage(image({64}, 64));
    api_fw_compatibility report{};
    EXPECT_EQ(-1, api_check_firmware_compatibility(controller(0), file.c_str(), 0, &report));
    // The oldest series refuses the check with api code 2, the same code its event walk gives.
    EXPECT_EQ(2u, apiCode());
}

}  // namespace
