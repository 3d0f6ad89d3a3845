// Keeping the operating system in step with the units: its disks appear
// with a driver rescan and go away with their device nodes, and each disk
// carries the write-cache setting of its unit.
#pragma once

#include <cstdint>

#include "library/controllers.h"

enum NotifyMode : int {
    kNotifyAfterDelete = 0,      // rescan on systems that need it after a deletion
    kNotifyNewDisk = 1,          // rescan: a unit became a disk
    kNotifyCacheEnabled = 2,     // forget the disk's own write-cache setting
    kNotifyCacheDisabled = 3,    // the same
    kNotifyJbodCacheOn = 4,      // a JBOD disk's setting: on
    kNotifyJbodCacheOff = 5,     // and off
    kNotifyRemoveDisk = 6,       // take the unit's disk away (volumes dismounted)
    kNotifyRescan = 7,           // rescan after a failed change
};

// Tells the operating system about unit `unit` of controller `index`, on
// the controller's open device. A disk that cannot be taken away is API
// error 69; a failed rescan keeps the transport's error; a mode beyond the
// table is API error 21. Write-cache setting failures are the operating
// system's own business and count as success.
int notifyOs(Device& device, uint8_t index, uint8_t unit, int mode);

// The same, opening the controller of `id` for it.
int notifyOs(uint64_t id, uint8_t unit, int mode);

// How long the system is given to find the disks after a rescan (500 ms);
// tests shorten it.
void setRescanPause(unsigned milliseconds);
