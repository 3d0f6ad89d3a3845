// Telling the operating system about new and vanishing unit disks.
#include "library/os_notify.h"

#include <chrono>
#include <thread>

#include "library/ids.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/request_cache.h"
#include "library/transport.h"
#include "platform/driver_interface.h"
#include "platform/platform.h"

namespace {

unsigned rescanPause = 500;

enum class Action { Rescan, DeleteCacheValue, CacheValueOn, CacheValueOff, RemoveDisk };

// What each mode asks of the system.
const Action kActions[] = {Action::Rescan,       Action::Rescan,        Action::DeleteCacheValue,
                           Action::DeleteCacheValue, Action::CacheValueOn, Action::CacheValueOff,
                           Action::RemoveDisk,   Action::Rescan};

// The driver rescans its bus when it is sent the empty firmware command;
// a driver that does not take it rescans on a read of the controller's
// serial number through the oldest series' path.
int rescan(Device& device) {
    CommandBlock block = commandBlock(kRescanCommand);
    int result = sendCommand(device, false, block, nullptr, 0);
    if (result != 0) {
        char serial[20];
        result = readParameter(device, true, kInfoTable, kInfoSerial, sizeof serial, serial, sizeof serial);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(rescanPause));
    return result;
}

int act(Action action, Device& device, int controller, uint8_t unit) {
    switch (action) {
    case Action::Rescan: return rescan(device);
    case Action::DeleteCacheValue: platform().deleteWriteCacheValue(controller, unit); return 0;
    case Action::CacheValueOn: platform().setWriteCacheValue(controller, unit, 1); return 0;
    case Action::CacheValueOff: platform().setWriteCacheValue(controller, unit, 0); return 0;
    case Action::RemoveDisk:
        if (platform().removeDiskNodes(controller, unit) != 0) return last_error::refuse(ApiError::DeviceNodeNotRemoved);
        return 0;
    }
    return 0;
}

}  // namespace

void setRescanPause(unsigned milliseconds) {
    rescanPause = milliseconds;
}

// The system's disks are addressed by the controller's place in the
// platform's device list and by the unit number as target.
int notifyOs(Device& device, uint8_t index, uint8_t unit, int mode) {
    if (mode < 0 || mode > kNotifyRescan) return last_error::refuse(ApiError::OsNotNotified);
    const ControllerEntry* entry = controllerEntry(index);
    if (!entry) return -1;
    int result = act(kActions[mode], device, entry->deviceIndex, unit);
    // The disks the host sees, and after a rescan what the controller
    // reports, may differ from what this command read so far.
    forgetCommandReads();
    return result;
}

int notifyOs(uint64_t id, uint8_t unit, int mode) {
    return withController(id, kAllFamilies, [&](Device& device, Family) {
        return notifyOs(device, ids::controllerOf(id), unit, mode);
    });
}
