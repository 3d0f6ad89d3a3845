// The logged forms of the operations on existing units and drives:
// deletes, exports, rebuilds, verifies, splits, caches and added drives.
#include "library/ids.h"
#include "library/logged.h"
#include "library/logged_line.h"

namespace {

using logged::driveText;
using logged::outcome;
using logged::controllerOf;
using logged::portOf;
using logged::unitOf;
using logged::yesNo;


}  // namespace

// Each wrapper here runs the API call first, then logs with its result, and returns that result
// unchanged whether logging is on or off.
int logged_delete_unit(uint64_t u, int make_os_aware) {
    int r = api_delete_unit(u, make_os_aware);
    return logged::line(r, "Delete Unit(controller=%d, unit=%d, make os aware=%s): %s", controllerOf(u), unitOf(u),
                        yesNo(make_os_aware), outcome(r));
}

int logged_remove_unit(uint64_t u, int make_os_aware) {
    int r = api_remove_unit(u, make_os_aware);
    return logged::line(r, "Remove Unit(controller=%d, unit=%d, make os aware=%s): %s", controllerOf(u), unitOf(u),
                        yesNo(make_os_aware), outcome(r));
}

int logged_export_unit(uint64_t u, int make_os_aware) {
    int r = api_export_unit(u, make_os_aware);
    return logged::line(r, "Export Unit(controller=%d, unit=%d, make os aware=%s): %s", controllerOf(u), unitOf(u),
                        yesNo(make_os_aware), outcome(r));
}

// The replacement drives are rendered by driveText, so a null list shows as an empty field.
int logged_rebuild_unit(uint64_t u, const api_id_list* drives, int ignore_ecc) {
    int r = api_rebuild_unit(u, drives, ignore_ecc);
    return logged::line(r, "Rebuild Unit(controller=%d, unit=%d, drives=%s, ignore ecc=%s): %s", controllerOf(u),
                        unitOf(u), driveText(drives).c_str(), yesNo(ignore_ecc), outcome(r));
}

int logged_start_verify(uint64_t u) {
    int r = api_start_verify(u);
    return logged::line(r, "Veify Unit(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}

// The units the split produces go straight to the caller's `units`; they are not listed in the log
// line.
int logged_split_mirror(uint64_t u, int make_os_aware, api_id_list* units) {
    int r = api_split_mirror(u, make_os_aware, units);
    return logged::line(r, "Split Mirror(controller=%d, unit=%d, make os aware=%s): %s", controllerOf(u), unitOf(u),
                        yesNo(make_os_aware), outcome(r));
}

namespace {

// Shared line for the cache operations. Callers pass the API call as the argument `r`, so the
// operation runs before the line is composed.
int unitLine(const char* what, uint64_t u, int r) {
    return logged::line(r, "%s(controller=%d, unit=%d): %s", what, controllerOf(u), unitOf(u), outcome(r));
}

}  // namespace

int logged_enable_write_cache(uint64_t u) { return unitLine("Enable Write Cache", u, api_enable_write_cache(u)); }
int logged_disable_write_cache(uint64_t u) { return unitLine("Disable Write Cache", u, api_disable_write_cache(u)); }
int logged_enable_intelligent_read_cache(uint64_t u) {
    return unitLine("Enable Intelligent Read Cache", u, api_enable_intelligent_read_cache(u));
}
int logged_enable_basic_read_cache(uint64_t u) {
    return unitLine("Enable Basic Read Cache", u, api_enable_basic_read_cache(u));
}
int logged_disable_read_cache(uint64_t u) { return unitLine("Disable Read Cache", u, api_disable_read_cache(u)); }

// The logged "drive" is the port number from byte 2 of `port`, not the new drive id returned
// through `drive`, which is not logged.
int logged_add_drive(uint64_t port, uint64_t* drive) {
    int r = api_add_drive(port, drive);
    return logged::line(r, "Add Drive(controller=%d, drive=%d): %s", controllerOf(port), ids::byteOf(port, 2),
                        outcome(r));
}
