// The ATA pass-through command, and the drive's SMART data read through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/controllers.h"
#include "platform/ata_command.h"

struct AtaCommand {
    AtaTaskFile registers{};  // updated with the drive's registers on return
    uint16_t protocol = 0;
    uint8_t transferMode = 0;
    unsigned seconds = 0;     // the command's timeout
};

// The data length an ATA command moves: the sector count in 512-byte
// sectors (for command 0x92, the sector number register x 256 plus the
// low byte of the count), 131072 bytes for a count of 0.
size_t ataDataLength(const AtaTaskFile& registers);

// Sends `command` to the drive on `port`, with `data` (may be null) as its
// data buffer of `size` bytes, which must hold the command's data length
// (else API error 116).
int ataPassThrough(Device& device, bool oldest, uint8_t port, AtaCommand& command, uint8_t* data, size_t size);

// SMART READ DATA: the drive's 512-byte attribute sector.
int readSmartData(Device& device, bool oldest, uint8_t port, uint8_t (&data)[512]);
