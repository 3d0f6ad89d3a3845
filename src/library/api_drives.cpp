// The drives on the ports: the presence map and status bytes, and each
// drive's identity, size and health, mostly one parameter of the port's
// table.
#include <cstring>

#include "library/api.h"
#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/smart.h"
#include "platform/bytes.h"

namespace {

// The port a drive or port id names; anything else is not a drive.
int portOf(uint64_t drive, uint16_t& table) {
    // Byte 0 of the id gives its kind and byte 2 its port. Ports run 0 to 127, matching the 128
    // entries of the presence map.
    uint8_t port = ids::byteOf(drive, 2);
    if (ids::byteOf(drive, 0) != ids::kPort || port >= 128) {
        // Any other id is refused before any controller is contacted, and `table` keeps the value
        // the caller gave it.
        return last_error::refuse(ApiError::BadDriveId);
    }
    // Each port has its own parameter table, and its number is what every per-drive query passes
    // on.
    table = portTable(port);
    return 0;
}

template <typename T>
int value(uint64_t drive, unsigned families, uint16_t param, size_t size, T* out) {
    uint16_t table = 0;
    if (portOf(drive, table) != 0) return -1;
    return getNumberAs(drive, families, table, param, size, out);
}

// Drive texts lose their surrounding blanks.
template <size_t N>
int text(uint64_t drive, uint16_t param, size_t size, char (&out)[N]) {
    // Zeroed first, so a refused id or a failed read still leaves an empty text.
    std::memset(out, 0, N);
    uint16_t table = 0;
    if (portOf(drive, table) != 0) return -1;
    // `size` is how many bytes the drive field holds and N is the room in `out`. The model has 40
    // bytes in a 64-byte buffer, the serial 20 in 32, and the firmware 8 in 32.
    return getParameterText(drive, kAllFamilies, table, param, size, out, N, true);
}

}  // namespace

int api_get_drive_map(uint64_t controller, uint8_t (&map)[128]) {
    // One byte per port, read as a whole from the controller's drives table.
    return getParameter(controller, kAllFamilies, kDrivesTable, kDrivesStatusMap, sizeof map, map, sizeof map);
}

// A drive id with port 0xFF stands for a member the unit has lost.
int api_get_drive_status(uint64_t drive, uint8_t* status) {
    // Checked before portOf, which would refuse port 0xFF as past 127. Such a drive reads as
    // status 0 without contacting the controller.
    if (ids::byteOf(drive, 0) == ids::kPort && ids::byteOf(drive, 2) == 0xFF) {
        if (status) *status = 0;
        return 0;
    }
    uint16_t table = 0;
    if (portOf(drive, table) != 0) return -1;
    uint8_t map[128] = {};
    // The whole map is read and only this port's byte is kept. portOf has already held the port
    // below 128, so the index stays inside the map.
    if (getParameter(drive, kAllFamilies, kDrivesTable, kDrivesStatusMap, sizeof map, map, sizeof map) != 0) return -1;
    if (status) *status = map[ids::byteOf(drive, 2)];
    return 0;
}

int api_get_drive_flags(uint64_t drive, uint8_t* flags) { return value(drive, kAllFamilies, kPortInUse, 1, flags); }

// Firmware above feature level 32 has the 64-bit size; older firmware only
// the 32-bit one.
int api_get_drive_capacity(uint64_t drive, uint64_t* blocks) {
    // Cleared first, so a refused id or a failed read leaves zero blocks.
    if (blocks) *blocks = 0;
    uint16_t table = 0;
    if (portOf(drive, table) != 0) return -1;
    return withController(drive, kAllFamilies, [&](Device& device, Family family) {
        bool oldest = family.isAlto();
        uint8_t level[4] = {};
        // If the feature level read fails, the level stays 30, so the 32-bit size is read.
        uint32_t featureLevel = 30;
        if (readParameter(device, oldest, kInfoTable, kInfoFeatureLevel, 4, level, sizeof level) == 0)
            featureLevel = ByteView(level, sizeof level).u32(0);
        // Level 33 and above take the 8-byte parameter; level 32 itself still takes the 4-byte
        // one.
        bool wide = featureLevel > 32;
        uint8_t bytes[8] = {};
        if (readParameter(device, oldest, table, wide ? kPortSize64 : kPortSize32, wide ? 8 : 4, bytes, sizeof bytes) != 0) return -1;
        // The buffer was zeroed, so in the 4-byte case its last four bytes stay zero in the 64-bit
        // value.
        if (blocks) *blocks = ByteView(bytes, sizeof bytes).u64(0);
        return 0;
    });
}

int api_get_drive_model(uint64_t drive, char (&model)[64]) { return text(drive, kPortModel, 40, model); }
int api_get_drive_serial_number(uint64_t drive, char (&serial)[32]) { return text(drive, kPortSerial, 20, serial); }
int api_get_drive_firmware_version(uint64_t drive, char (&version)[32]) { return text(drive, kPortFirmware, 8, version); }

// Unit creation checks the drive type on every family.
int api_get_drive_type(uint64_t drive, uint32_t* type) { return value(drive, kAllFamilies, kPortInterface, 1, type); }
int api_get_drive_ports(uint64_t drive, uint32_t* ports) { return value(drive, kNewer, kPortDrivePorts, 1, ports); }
int api_get_drive_connections(uint64_t drive, uint32_t* count) { return value(drive, kNewer, kPortConnections, 1, count); }
int api_get_drive_reallocated_sectors(uint64_t drive, uint32_t* sectors) { return value(drive, kNewer, kPortReallocated, 2, sectors); }
int api_get_drive_power_on_hours(uint64_t drive, uint32_t* hours) { return value(drive, kNewer, kPortPowerOnHours, 2, hours); }
// The temperature is a signed 16-bit value; -1 is a drive that reports none.
int api_get_drive_temperature(uint64_t drive, int32_t* celsius) {
    uint16_t raw = 0;
    if (value(drive, kNewer, kPortTemperature, 2, &raw) != 0) return -1;
    // The two bytes are read as signed: 0xFFFF gives -1 and 0x0028 gives 40.
    if (celsius) *celsius = static_cast<int16_t>(raw);
    return 0;
}
int api_get_drive_spindle_speed(uint64_t drive, uint32_t* rpm) { return value(drive, kNewer, kPortSpindleSpeed, 2, rpm); }
int api_get_drive_wwn(uint64_t drive, uint64_t* wwn) { return value(drive, kTenorB, kPortWorldWideName, 8, wwn); }
int api_get_drive_queuing_supported(uint64_t drive, uint32_t* on) { return value(drive, kNewer, kPortNcqSupported, 1, on); }
int api_get_drive_queuing_enabled(uint64_t drive, uint32_t* on) { return value(drive, kNewer, kPortNcqEnabled, 1, on); }
int api_get_drive_link_speed_supported(uint64_t drive, uint32_t* speeds) { return value(drive, kNewer, kPortLinkSupported, 1, speeds); }
int api_get_drive_link_speed(uint64_t drive, uint32_t* speed) { return value(drive, kNewer, kPortLinkSpeed, 1, speed); }

int api_get_drive_smart_data(uint64_t drive, uint8_t (&data)[512]) {
    // Cleared first, so a refused id or a failed read leaves all 512 bytes zero.
    std::memset(data, 0, sizeof data);
    uint16_t table = 0;
    if (portOf(drive, table) != 0) return -1;
    // portOf has already checked that this byte is below 128.
    uint8_t port = ids::byteOf(drive, 2);
    return withController(drive, kAllFamilies, [&](Device& device, Family family) {
        return readSmartData(device, family.isAlto(), port, data);
    });
}
