// The lab controller's firmware images: a download in progress, the fields
// of the lab that the image checks read, and the synthetic images vx_sim
// writes so that an update can be tried without a vendor image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/firmware_image.h"
#include "platform/sim/lab_store.h"

namespace lab {

// The most image a lab controller's flash takes.
inline constexpr uint32_t kFlashSize = 8u << 20;

// A download as the controller receives it, piece by piece. It lives as
// long as the driver that carries it (one program): a download that stops
// halfway never reaches the lab's file.
struct Download {
    bool active = false;
    FirmwareImageHeader header{};
    uint32_t received = 0;
    // The `checksum-once` fault has struck in this program.
    bool faultSpent = false;

    // Forgets a download in progress (the configuration lock was taken or
    // given back, or the image was taken or refused).
    void abandon() {
        active = false;
        received = 0;
    }
};

// The lab's download faults (`download_fault`).
inline constexpr const char* kDownloadFaults[] = {"none", "checksum-once", "checksum"};

// Checks the firmware fields of a controller (`driver_firmware_low`,
// `driver_firmware_high`, `firmware_pending`, `download_fault`); throws
// the validation's failure.
void checkFirmwareFields(const LabJson& controller, const std::string& path);

// The synthetic images of vx_sim: a header that passes the controller's
// checks, the rest zero.
// The damaged variants: the header names a length one byte longer than the
// image, a wrong magic, or the next architecture number.
enum class ImageDamage { None, Size, Magic, Architecture };
inline constexpr const char* kImageDamages[] = {"size", "magic", "architecture"};

// What an image vx_sim writes holds. The defaults make an image that this
// tool's library manages (levels 24..29) and that reaches down into the
// default driver range (1..9), so that every check passes.
struct ImageOrder {
    uint32_t length = 65536;  // at least the header
    uint16_t level = 28;
    uint16_t lowestLevel = 5;
    std::string version;      // empty: "FE<family>X 9.00.00.001"
    ImageDamage damage = ImageDamage::None;
};

// An image for `controller`: the header, the rest zero.
std::vector<uint8_t> syntheticImage(const LabJson& controller, const ImageOrder& order);

}  // namespace lab
