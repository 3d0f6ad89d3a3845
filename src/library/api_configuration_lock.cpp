// The controller's configuration lock held over a caller's read, decision
// and write.
#include "library/api_configuration_lock.h"

#include "library/families.h"
#include "library/parameters.h"
#include "library/transport.h"

int api_with_configuration_lock(uint64_t controller, const std::function<int()>& work) {
    return withController(controller, kAllFamilies, [&](Device& device, Family family) {
        if (family.isAlto()) return work() == 0 ? 0 : -1;
        return underConfigurationLock(device, work);
    });
}
