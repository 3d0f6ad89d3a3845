// Quick Resync: after a drive returns, only what changed while it was gone
// is rebuilt. Disabling it is final.
#include <algorithm>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
#include "objects/controller/configuration_lock.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_settings.h"
#include "console/console.h"

void setQuickResync(LogicalDisk& unit, int request, SetMode mode) {
    if (!firmwareAbove35(*unit.controller())) throwCode(CliError::Unsupported);
    std::ostream& out = console().out();
    static const int kResyncTypes[] = {1, 2, 5, 6, 7, 8};
    if (std::find(std::begin(kResyncTypes), std::end(kResyncTypes), unit.typeCode()) == std::end(kResyncTypes)) {
        out << "The Quick Resync setting cannot be changed " << "for this array type.\n";
        return;
    }
    // Disabling is final: the firmware keeps 0 for good.
    auto changeable = [&] {
        uint32_t current = 0;
        if (api_get_resync_policy(unit.id(), &current) != 0) throwLibraryError();
        if (current == 0) out << "Current Quick Resync state is not changable.\n";
        return current != 0;
    };
    // What the firmware takes for each request, and the word shown.
    static const struct {
        int request;
        uint32_t policy;
        const char* text;
    } kRequests[] = {{2, 3, "all"}, {3, 1, "rebuild"}, {4, 0, "disable"}};
    auto found = std::find_if(std::begin(kRequests), std::end(kRequests),
                              [&](const auto& r) { return r.request == request; });
    auto write = [&] {
        if (found == std::end(kRequests)) return;
        out << "Setting Quick Resync policy on " << unit.pathText() << " to [" << found->text << "] ... "
            << std::flush;
        if (logged_set_resync_policy(unit.id(), found->policy) != 0) throwLibraryError();
        out << "Done.\n";
    };
    uint64_t controller = unit.controller()->id();
    if (request == 4 && mode == SetMode::Confirm) {
        // The question is asked without the lock, which would keep every
        // other program waiting on the answer; disabling writes the same
        // whatever it replaces, so it needs the lock only for its write.
        if (!changeable()) return;
        if (!console().confirm("Setting Quick Resync to disable is permanent for " + unit.pathText() +
                               "\nand CANNOT be changed at a later time."))
            return;
        withConfigurationLock(controller, write);
        return;
    }
    // Read and written under the lock, so that a setting never overwrites a
    // disabling made by another program after the read.
    withConfigurationLock(controller, [&] {
        if (changeable()) write();
    });
}
