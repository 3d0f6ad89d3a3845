// The operating system's side of the lab's units: which units are disks of
// the host, their "UserWriteCacheSetting" value and whether a volume on the
// disk is in use. It lives in each unit's `os` object, so that a unit that
// goes takes its disk with it:
//   "os": {"write_cache_setting": 0 or 1, "volume_in_use": true, "node_removed": true}
// A unit presented to the host (flag bit 0) is a disk of the host unless
// its device nodes were removed; the driver's rescan brings them back.
#pragma once

#include <cstdint>

#include "platform/sim/lab_store.h"

namespace lab {

// The platform's result codes for these operations.
enum OsResult : int {
    kOsDone = 0,
    kOsFailed = 1,          // the lab cannot be read or written
    kOsNoController = 3,
    kOsNoDisk = 5,
    kOsVolumeLocked = 7,    // a volume on the disk is in use
};

// Whether the unit is a disk of the host now.
bool osDisk(const LabJson& unit);

// Whether any unit of the controller had its device nodes removed; the
// driver's rescan restores them (true when it changed anything).
bool osNodesRemoved(const LabJson& controller);
bool restoreOsNodes(LabJson& controller);

// The platform's operations on the disk of unit `target` of controller
// `controller` (by the lab's controller order).
int osSetWriteCache(LabStore& store, int controller, int target, uint32_t value);
int osDeleteWriteCache(LabStore& store, int controller, int target);
int osRemoveDiskNodes(LabStore& store, int controller, int target);

// Marks a volume on the disk as in use (or no longer); kOsNoDisk when the
// unit is no disk of the host.
int osMarkVolumeInUse(LabStore& store, int controller, int target, bool inUse);

}  // namespace lab
