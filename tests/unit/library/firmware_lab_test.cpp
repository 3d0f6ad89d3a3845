// The firmware download against the lab controller: a sound image becomes
// the pending firmware, a refused or interrupted one leaves the lab file
// as it was, and the lab's download faults.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "lab_fixture.h"
#include "library/api_firmware.h"
#include "library/transport.h"
#include "platform/sim/lab_firmware.h"
#include "support/fake_platform.h"

namespace {

// Runs the firmware download against the simulated lab controller and compares the lab's state
// file before and after. useController loads a lab holding one controller with serial S and a
// fixed clock. imageFor builds a synthetic image from that controller's lab entry, damaged on
// request, so useController must come first. labText reads the state file as text, which lets a
// refused download be checked byte for byte against the file before it.
class FirmwareLab : public LabFixture {
protected:
    // controller is taken by value, so setting the serial leaves the caller's LabJson unchanged.
    void useController(LabJson controller) {
        controller["serial"] = "S";
        useLab(LabJson{{"clock", 1767225600}, {"controllers", {controller}}}, 1);
    }
    std::vector<uint8_t> imageFor(uint32_t length, lab::ImageDamage damage = lab::ImageDamage::None) {
        lab::ImageOrder order;
        order.length = length;
        order.version = "NEW 1.0";
        order.damage = damage;
        // Built from controller 0's current lab entry, so the image fits that controller unless
        // damage says otherwise.
        return lab::syntheticImage(labState()["controllers"][0], order);
    }
    std::string labText() {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(FirmwareLab, ASoundImageIsPendingUntilReset) {
    // Each family gets a 64-byte image, which is header only, and a 20000-byte image, which takes
    // three pieces.
    for (int family : {8, 4, 3}) {
        SCOPED_TRACE(family);
        useController({{"family", family}, {"firmware", "OLD"}});
        for (uint32_t length : {64u, 20000u}) {
            std::vector<uint8_t> image = imageFor(length);
            ASSERT_EQ(0, api_download_firmware_image(controller(0), image.data(), length)) << message();
            LabJson c = labState()["controllers"][0];
            EXPECT_EQ("NEW 1.0", c.value("firmware_pending", ""));
            // The running firmware stays OLD; the download only sets firmware_pending.
            EXPECT_EQ("OLD", c.value("firmware", ""));
        }
    }
}

TEST_F(FirmwareLab, RefusedImagesLeaveTheLabAsItWas) {
    struct Case {
        const char* what;
        LabJson controller;
        lab::ImageDamage damage;
        std::string message;
    } cases[] = {
        {"another architecture", {{"family", 8}}, lab::ImageDamage::Architecture,
         "(0x03:0x0232): Binary image architecture ID incompatible (firmware image)"},
        {"a wrong magic", {{"family", 8}}, lab::ImageDamage::Magic,
         "(0x03:0x0233): Binary image no signature detected (firmware image)"},
        {"below the required level", {{"family", 8}, {"settings", {{"firmware_compatibility", 40}}}},
         lab::ImageDamage::None, "(0x03:0x0236): Binary image SRL incompatible (firmware image)"},
        {"a checksum error for good", {{"family", 8}, {"download_fault", "checksum"}}, lab::ImageDamage::None,
         "(0x03:0x0234): Binary image checksum error detected (firmware image)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useController(c.controller);
        // Read after useController and compared after the refused download, so any change the
        // download made to the file would show.
        std::string before = labText();
        std::vector<uint8_t> image = imageFor(20000, c.damage);
        EXPECT_EQ(-1, api_download_firmware_image(controller(0), image.data(), 20000));
        EXPECT_EQ(c.message, message());
        EXPECT_EQ(before, labText());
    }
}

TEST_F(FirmwareLab, AChecksumErrorOnceIsSentAgain) {
    useController({{"family", 8}, {"download_fault", "checksum-once"}});
    std::vector<uint8_t> image = imageFor(20000);
    // Counted from here so only the download's requests are included: two attempts of five
    // requests each make 10.
    uint64_t before = simDriver().requestCount();
    ASSERT_EQ(0, api_download_firmware_image(controller(0), image.data(), 20000)) << message();
    // Each attempt: the lock, three pieces and the release.
    EXPECT_EQ(10u, simDriver().requestCount() - before);
    EXPECT_EQ("NEW 1.0", labState()["controllers"][0].value("firmware_pending", ""));
}

TEST_F(FirmwareLab, ADownloadStoppedHalfwayIsForgotten) {
    useController({{"family", 8}});
    std::string before = labText();
    std::vector<uint8_t> image = imageFor(20000);
    {
        // Talks to the device directly, below the library's download, so only the first piece is
        // ever sent.
        Device device(simDevicePath(0));
        ASSERT_EQ(0, acquireLock(device, 1000));
        // Opcode 0x56 at 128, 2 at 129 and 8 at 134, the same bytes the library's own pieces
        // carry.
        uint8_t packet[152] = {};
        packet[128] = 0x56;
        packet[129] = 2;
        packet[134] = 8;
        std::vector<uint8_t> piece(image.begin(), image.begin() + 8192);
        // The lab answers this lone piece with 0x0231, which sendNewer returns as a failure.
        EXPECT_EQ(-1, sendNewer(device, 0x108, packet, piece.data(), piece.size()));
        EXPECT_EQ("(0x03:0x0231): Next image buffer expected (firmware image)", message());
        // Released before the block ends so the next download can take the lock.
        ASSERT_EQ(0, releaseLock(device));
    }
    EXPECT_EQ(before, labText());
    // The next download starts afresh: its first piece is read as a header.
    ASSERT_EQ(0, api_download_firmware_image(controller(0), image.data(), 20000)) << message();
    EXPECT_EQ("NEW 1.0", labState()["controllers"][0].value("firmware_pending", ""));
}

// A file the system will not let the tool read.
class UnreadableFiles : public FakePlatform {
public:
    // Every read fails with EACCES and empty output, whatever the path.
    uint32_t readFile(const std::string&, uint64_t, std::vector<uint8_t>& bytes, uint64_t& size) override {
        bytes.clear();
        size = 0;
        return EACCES;
    }
};

TEST_F(FirmwareLab, AnUnreadableImageGivesItsNameAndTheSystemsText) {
    useController({{"family", 8}});
    UnreadableFiles unreadable;
    // unreadable lives only on this stack, so the platform is set back to nullptr at the end of
    // the test.
    setPlatform(&unreadable);
    api_fw_compatibility report{};
    EXPECT_EQ(-1, api_check_firmware_compatibility(controller(0), "image.bin", 0, &report));
    // The system error number, the name as given and the system's text, under class 0x0A.
    EXPECT_EQ("(0x0A:0x000D): image.bin: Permission denied", message());
    EXPECT_EQ(-1, api_download_firmware(controller(0), "image.bin"));
    EXPECT_EQ("(0x0A:0x000D): image.bin: Permission denied", message());
    setPlatform(nullptr);
}

}  // namespace
