// Quick Resync: after a drive returns, only what changed while it was gone
// is rebuilt. Disabling it is final.
#include <algorithm>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/logged.h"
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
    uint32_t current = 0;
    if (api_get_resync_policy(unit.id(), &current) != 0) throwLibraryError();
    // Disabling is final: the firmware keeps 0 for good.
    if (current == 0) {
        out << "Current Quick Resync state is not changable.\n";
        return;
    }
    // What the firmware takes for each request, and the word shown.
    static const struct {
        int request;
        uint32_t policy;
        const char* text;
    } kRequests[] = {{2, 3, "all"}, {3, 1, "rebuild"}, {4, 0, "disable"}};
    for (const auto& r : kRequests) {
        if (r.request != request) continue;
        if (request == 4 && mode == SetMode::Confirm &&
            !console().confirm("Setting Quick Resync to disable is permanent for " + unit.pathText() +
                               "\nand CANNOT be changed at a later time."))
            return;
        out << "Setting Quick Resync policy on " << unit.pathText() << " to [" << r.text << "] ... " << std::flush;
        if (logged_set_resync_policy(unit.id(), r.policy) != 0) throwLibraryError();
        out << "Done.\n";
    }
}
