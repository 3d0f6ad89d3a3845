// Firmware images: the compatibility check of an image file against a
// controller and its driver, and the download of the image in pieces.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "library/api_firmware.h"
#include "library/device_text.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "platform/driver_interface.h"
#include "platform/firmware_image.h"
#include "platform/platform.h"

namespace {

// The compatibility levels of images that this library can manage.
constexpr uint16_t kApiLowestLevel = 24;
constexpr uint16_t kApiHighestLevel = 29;

bool between(uint16_t value, uint16_t low, uint16_t high) {
    return value >= low && value <= high;
}

uint32_t word(Device& device, uint16_t table, uint16_t param, int& result) {
    uint32_t value = 0;
    if (result == 0) result = readParameter(device, false, table, param, 4, &value, sizeof value);
    return value;
}

// The checks of the header against the controller, in the order the
// firmware would refuse the image.
int checkHeader(Device& device, const FirmwareImageHeader& header, uint64_t fileSize) {
    if (fileSize != header.length) return last_error::api(ApiError::BadImageSize);
    int result = 0;
    uint32_t architecture = word(device, kInfoTable, kInfoArchitecture, result);
    if (result != 0) return -1;
    bool fits = header.architecture == architecture;
    if (fits && header.level >= kWideBusLevel) {
        uint32_t bus = word(device, kSettingsTable, kSettingsHostBus, result);
        if (result != 0) return -1;
        fits = (bus & kWideBusBits) != 0;
    }
    if (!fits) return last_error::api(ApiError::FirmwareArchitecture);
    if (header.magic != kFirmwareImageMagic) return last_error::api(ApiError::BadFirmwareMagic);
    uint32_t featureLevel = word(device, kInfoTable, kInfoFeatureLevel, result);
    if (result != 0) return -1;
    if (featureLevel > kLevelCheckedAbove) {
        uint32_t required = word(device, kInfoTable, kInfoCompatibility, result);
        if (result != 0) return -1;
        if (header.level < required) return last_error::api(ApiError::FirmwareSrl);
    }
    return 0;
}

void fillReport(const FirmwareImageHeader& header, const DriverInfoBlock& driver, const char* firmware,
                api_fw_compatibility& report) {
    report.api_compatible = between(header.level, kApiLowestLevel, kApiHighestLevel) ||
                            between(header.lowestLevel, kApiLowestLevel, kApiHighestLevel);
    std::snprintf(report.api_version, sizeof report.api_version, "%s", api_get_library_version());
    uint16_t low = header.lowestLevel, high = header.level;
    report.driver_compatible = between(driver.lowestFirmwareLevel, low, high) ||
                               between(low, driver.lowestFirmwareLevel, driver.highestFirmwareLevel);
    std::snprintf(report.driver_version, sizeof report.driver_version, "%d.%02d.%02d.%03d", driver.version[0],
                  driver.version[1], driver.version[2], driver.version[3]);
    report.image_compatible = 1;
    putDeviceText(firmware, report.firmware_version, sizeof report.firmware_version);
    // The image's version fills all 16 bytes when it must; the byte after
    // it terminates it.
    std::string image = deviceText(std::string_view(header.version, sizeof header.version), sizeof report.image_version);
    std::memcpy(report.image_version, image.data(), image.size());
    report.image_version_end = 0;
}

// One download command carrying `piece`.
int sendDownload(Device& device, bool oldest, uint8_t* piece, size_t size) {
    CommandBlock block = commandBlock(kDownloadCommand);
    block.setCount(kDownloadCount);
    return sendCommand(device, oldest, block, piece, size);
}

// One pass of the newer series' download: the pieces in order under the
// configuration lock.
int sendPieces(Device& device, const uint8_t* image, uint32_t length) {
    if (acquireLock(device, length / 1024 * 1000) != 0) return -1;
    std::vector<uint8_t> piece;
    for (uint32_t at = 0; at < length; at += kDownloadChunk) {
        size_t size = std::min<size_t>(kDownloadChunk, length - at);
        piece.assign(image + at, image + at + size);
        if (sendDownload(device, false, piece.data(), piece.size()) == 0) continue;
        const api_last_error& r = last_error::record();
        bool nextExpected = (r.layers & API_ERROR_LAYER_FIRMWARE) && (r.layers & API_ERROR_NEWER_REQUEST) &&
                            r.firmware_code == kFirmwareNextImageBuffer;
        if (nextExpected) {
            // The firmware took the piece and waits for the next one: no
            // failure, and no line of it in a later failure's record.
            last_error::startRequest();
            continue;
        }
        last_error::Keep failure;
        releaseLock(device);
        return -1;
    }
    return releaseLock(device);
}

int sendImage(Device& device, Family family, const uint8_t* image, uint32_t length) {
    if (family.isAlto()) {
        std::vector<uint8_t> copy(image, image + length);
        return sendDownload(device, true, copy.data(), copy.size());
    }
    if (sendPieces(device, image, length) == 0) return 0;
    const api_last_error& r = last_error::record();
    if (!(r.layers & API_ERROR_LAYER_FIRMWARE) || r.firmware_code != kFirmwareImageChecksum) return -1;
    // A checksum error may be damage on the way: the image is sent once more.
    last_error::startRequest();
    return sendPieces(device, image, length);
}

}  // namespace

int api_check_firmware_compatibility(uint64_t controller, const char* image_file, uint32_t,
                                     api_fw_compatibility* report) {
    if (report) std::memset(report, 0, sizeof *report);
    return withController(controller, kNewer, [&](Device& device, Family) {
        std::vector<uint8_t> bytes;
        uint64_t size = 0;
        uint32_t error = platform().readFile(image_file ? image_file : "", sizeof(FirmwareImageHeader), bytes, size);
        if (error != 0) return last_error::osFile(error, image_file ? image_file : "");
        // A file shorter than a header cannot hold the length it must name.
        if (bytes.size() < sizeof(FirmwareImageHeader)) return last_error::api(ApiError::BadImageSize);
        FirmwareImageHeader header{};
        std::memcpy(&header, bytes.data(), sizeof header);
        if (checkHeader(device, header, size) != 0) return -1;
        char firmware[17] = {};
        if (readParameterText(device, false, kInfoTable, kInfoFirmwareVersion, 16, firmware, sizeof firmware, false) != 0)
            return -1;
        DriverInfoBlock driver{};
        if (sendNewer(device, kRequestDriverInfo, nullptr, &driver, sizeof driver) != 0) return -1;
        if (report) fillReport(header, driver, firmware, *report);
        return 0;
    });
}

int api_download_firmware(uint64_t controller, const char* image_file) {
    return withController(controller, kAllFamilies, [&](Device& device, Family family) {
        std::vector<uint8_t> image;
        uint64_t size = 0;
        uint32_t error = platform().readFile(image_file ? image_file : "", std::numeric_limits<uint32_t>::max(),
                                             image, size);
        if (error != 0) return last_error::osFile(error, image_file ? image_file : "");
        // An image names its length in 32 bits; nothing else can be one.
        if (size == 0 || size > std::numeric_limits<uint32_t>::max() || image.size() != size)
            return last_error::api(ApiError::BadImageSize);
        return sendImage(device, family, image.data(), static_cast<uint32_t>(image.size()));
    });
}

int api_download_firmware_image(uint64_t controller, const uint8_t* image, uint32_t length) {
    if (!image || length == 0) return last_error::refuse(ApiError::BadImageSize);
    return withController(controller, kAllFamilies,
                          [&](Device& device, Family family) { return sendImage(device, family, image, length); });
}
