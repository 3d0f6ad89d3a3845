// The logged forms of the operations that make units: creates, migrations
// and rescans, with the drives, unit types and stripe sizes they were
// given and the units they made.
#include "library/ids.h"
#include "library/logged.h"
#include "library/logged_line.h"

namespace {

using logged::outcome;
using logged::driveText;
using logged::stripeText;
using logged::typeName;
using logged::controllerOf;
using logged::portOf;
using logged::unitOf;
using logged::yesNo;


// The controller of a drive list: that of its first drive.
int controllerOf(const api_id_list* drives) {
    // A null or empty list gives controller 0; otherwise the controller byte of the first id is
    // used, so a list that mixes controllers is logged under its first drive's controller.
    return drives && drives->count ? controllerOf(drives->ids[0]) : 0;
}

}  // namespace

// Both out-lists are filled from zero-initialized locals whatever the result, so a caller passing
// null for either still gets the rescan and the log line.
int logged_rescan_controller(uint64_t c, int make_os_aware, api_id_list* units, api_id_list* drives) {
    api_id_list foundUnits{}, foundDrives{};
    int r = api_rescan_controller(c, make_os_aware, &foundUnits, &foundDrives);
    if (units) *units = foundUnits;
    if (drives) *drives = foundDrives;
    // The "(nothing found)" note is added only on success, when both lists came back empty; a
    // failure shows just "Failed".
    bool nothing = foundUnits.count == 0 && foundDrives.count == 0;
    logged::line(r, "Rescan Controller(controller=%d, make os aware=%s): %s%s", controllerOf(c), yesNo(make_os_aware),
                 outcome(r), r == 0 && nothing ? " (nothing found)" : "");
    // The per-unit and per-drive lines follow only a successful rescan, and each carries the same
    // result `r` (zero).
    if (r != 0) return r;
    // At most 128 units are listed however large `count` is; the same cap applies to drives below.
    for (uint32_t i = 0; i < foundUnits.count && i < 128; ++i) {
        int type = -1;
        // A failed type query is turned into -1, which typeName renders as "UNKNOWN", so one
        // unreadable unit does not stop the listing.
        if (api_get_unit_type(foundUnits.ids[i], &type) != 0) type = -1;
        logged::line(r, "    Rescan found unit %d (%s)", unitOf(foundUnits.ids[i]), typeName(type));
    }
    // Each found drive is shown by byte 2 of its id, the same byte portOf and driveText read.
    for (uint32_t i = 0; i < foundDrives.count && i < 128; ++i)
        logged::line(r, "    Rescan found drive on port%d", ids::byteOf(foundDrives.ids[i], 2));
    return r;
}

// The caller's `unit` is written only on success; `made` stays 0 otherwise and is logged only in
// the success form.
int logged_create_unit(const api_id_list* drives, int type, int stripe, int make_os_aware, uint64_t* unit) {
    uint64_t made = 0;
    int r = api_create_unit(drives, type, stripe, make_os_aware, &made);
    if (r == 0 && unit) *unit = made;
    // Both texts are built before the branch because both line forms use them. For example, type 5
    // with stripe code 7 gives "64" (1 << 6), and a non-striped type such as 11 gives "n/a".
    std::string list = driveText(drives), size = stripeText(type, stripe);
    if (r == 0)
        return logged::line(r, "Create Unit(controller=%d drives=%s, type=%s, stripe=%s, make os aware=%s, "
                               "unit created=%d): Success",
                            controllerOf(drives), list.c_str(), typeName(type), size.c_str(), yesNo(make_os_aware),
                            unitOf(made));
    // The failure form drops the "unit created" field; either way the API result is returned
    // unchanged through logged::line.
    return logged::line(r, "Create Unit(controller=%d drives=%s, type=%s, stripe=%s, make os aware=%s): Failed",
                        controllerOf(drives), list.c_str(), typeName(type), size.c_str(), yesNo(make_os_aware));
}

// This follows logged_create_unit but adds the drives-per-subunit count to both lines and spells
// the outcome in capitals rather than using outcome().
int logged_create_unit_subunits(const api_id_list* drives, int type, int stripe, int per_subunit,
                                int make_os_aware, uint64_t* unit) {
    uint64_t made = 0;
    int r = api_create_unit_subunits(drives, type, stripe, per_subunit, make_os_aware, &made);
    if (r == 0 && unit) *unit = made;
    std::string list = driveText(drives), size = stripeText(type, stripe);
    if (r == 0)
        return logged::line(r, "Create Unit(controller=%d drives=%s, type=%s, stripe=%s, drives/subunit=%d, "
                               "make os aware=%s, unit created=%d): SUCCESS",
                            controllerOf(drives), list.c_str(), typeName(type), size.c_str(), per_subunit,
                            yesNo(make_os_aware), unitOf(made));
    return logged::line(r, "Create Unit(controller=%d drives=%s, type=%s, stripe=%s, drives/subunit=%d, "
                           "make os aware=%s): FAILED",
                        controllerOf(drives), list.c_str(), typeName(type), size.c_str(), per_subunit,
                        yesNo(make_os_aware));
}

// Nothing is handed back but the API result; the unit's controller and unit number both come from
// `u`, not from the drive list.
int logged_migrate_unit(uint64_t u, const api_id_list* drives, int type, int stripe, int make_os_aware,
                        uint32_t per_subunit) {
    int r = api_migrate_unit(u, drives, type, stripe, make_os_aware, per_subunit);
    std::string list = driveText(drives), size = stripeText(type, stripe);
    // The drives/subunit field is logged only for type 8 (shown as "RAID 50") with a non-zero
    // count; every other migration uses the shorter form below.
    if (type == 8 && per_subunit != 0)
        return logged::line(r, "Start Migrate Unit(controller=%d unit=%d, drives=%s, type=%s, stripe=%s, "
                               "drives/subunit=%u, make os aware=%s): %s",
                            controllerOf(u), unitOf(u), list.c_str(), typeName(type), size.c_str(), per_subunit,
                            yesNo(make_os_aware), outcome(r));
    return logged::line(r, "Start Migrate Unit(controller=%d, unit=%d, drives=%s, type=%s, stripe=%s, "
                           "make os aware=%s): %s",
                        controllerOf(u), unitOf(u), list.c_str(), typeName(type), size.c_str(), yesNo(make_os_aware),
                        outcome(r));
}

