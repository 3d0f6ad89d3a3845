// The lab's firmware fields and the synthetic images vx_sim writes.
#include "platform/sim/lab_firmware.h"

#include <algorithm>
#include <cstring>

#include "platform/sim/lab_json_checks.h"
#include "platform/sim/lab_model.h"

namespace lab {

// Each field is optional, but a present one must have the right form. The first wrong one throws
// lab_check::Problem, for example "ctrl.driver_firmware_low: must be an integer from 0 to 65535".
void checkFirmwareFields(const LabJson& controller, const std::string& path) {
    using namespace lab_check;
    optionalRange(controller, path, "driver_firmware_low", 0, 0xFFFF);
    optionalRange(controller, path, "driver_firmware_high", 0, 0xFFFF);
    optionalText(controller, path, "firmware_pending");
    optionalName(controller, path, "download_fault", kDownloadFaults);
}

std::vector<uint8_t> syntheticImage(const LabJson& controller, const ImageOrder& order) {
    // The image is never shorter than the header, so the header copy below always fits. An order
    // of 10 bytes still yields sizeof(FirmwareImageHeader) bytes.
    uint32_t length = std::max<uint32_t>(order.length, sizeof(FirmwareImageHeader));
    FirmwareImageHeader header{};
    // Size damage writes length + 1 into the header while the vector stays `length` bytes.
    header.length = order.damage == ImageDamage::Size ? length + 1 : length;
    header.architecture = architecture(controller) + (order.damage == ImageDamage::Architecture ? 1 : 0);
    header.level = order.level;
    header.lowestLevel = order.lowestLevel;
    header.magic = order.damage == ImageDamage::Magic ? kFirmwareImageMagic - 1 : kFirmwareImageMagic;
    std::string version = order.version;
    if (version.empty()) version = "FE" + std::to_string(family(controller)) + "X 9.00.00.001";
    std::memcpy(header.version, version.data(), std::min(version.size(), sizeof header.version));
    std::vector<uint8_t> image(length, 0);
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

}  // namespace lab
