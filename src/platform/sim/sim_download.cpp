// The lab firmware's side of a firmware download: the image arrives in
// pieces, the header of the first naming the whole length; the firmware
// answers each piece but the last with "Next image buffer expected", then
// checks the image as the library did and keeps its version as the
// pending firmware, which the controller runs from its next reset.
#include <algorithm>
#include <cstring>

#include "platform/sim/lab_model.h"
#include "platform/sim/sim_firmware.h"

namespace {

// The parts of the image the checks read, for the refusals' descriptions.
const char* const kImage = "(firmware image)";

}  // namespace

bool SimFirmware::download(ByteView data) {
    if (!download_) return fail(kFirmwareImageOverflow, kImage);
    lab::Download& d = *download_;
    // The oldest series sends the whole image in one command.
    if (oldest_) d.abandon();
    if (!d.active) {
        if (data.size() < sizeof(FirmwareImageHeader)) return fail(kFirmwareImageSignature, kImage);
        data.copyOut(0, &d.header, sizeof d.header);
        if (d.header.length < sizeof(FirmwareImageHeader) || d.header.length > lab::kFlashSize)
            return fail(kFirmwareImageOverflow, kImage);
        d.active = true;
        d.received = 0;
    }
    // The data area of the last piece is rounded up to whole sectors: the
    // header's length says where the image ends.
    uint32_t missing = d.header.length - d.received;
    d.received += static_cast<uint32_t>(std::min<size_t>(data.size(), missing));
    if (d.received < d.header.length) return fail(kFirmwareNextImageBuffer, kImage);
    return runLocked(&SimFirmware::takeImage, data);
}

// The whole image is in: the checks on the state read under the lab's lock.
bool SimFirmware::takeImage(ByteView) {
    lab::Download& d = *download_;
    FirmwareImageHeader header = d.header;
    d.abandon();
    const LabJson& c = controller();
    if (header.magic != kFirmwareImageMagic) return fail(kFirmwareImageSignature, kImage);
    bool fits = header.architecture == lab::architecture(c) &&
                (header.level < kWideBusLevel || (lab::hostBus(c) & kWideBusBits) != 0);
    if (!fits) return fail(kFirmwareImageArchitecture, kImage);
    LabJson settings = c.value("settings", LabJson::object());
    if (lab::number(c, "feature_level", 37) > kLevelCheckedAbove &&
        header.level < lab::number(settings, "firmware_compatibility", 3))
        return fail(kFirmwareImageSrl, kImage);
    std::string fault = lab::text(c, "download_fault", "none");
    if (fault == "checksum" || (fault == "checksum-once" && !d.faultSpent)) {
        d.faultSpent = true;
        return fail(kFirmwareImageChecksum, kImage);
    }
    std::string version(header.version, strnlen(header.version, sizeof header.version));
    return change([&](LabJson& fresh) {
        if (lab::text(fresh, "firmware_pending", "") == version && fresh.contains("firmware_pending")) return false;
        fresh["firmware_pending"] = version;
        return true;
    });
}
