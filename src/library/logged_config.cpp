// The logged forms of the unit configuration operations: creates, deletes,
// rebuilds, migrations, caches and rescans, with the drives, unit types
// and stripe sizes they were given.
#include <string>

#include "library/ids.h"
#include "library/logged.h"
#include "library/logged_line.h"

namespace {

using logged::outcome;
using logged::yesNo;

int controllerOf(uint64_t id) {
    return ids::byteOf(id, 1);
}
int unitOf(uint64_t id) {
    return ids::byteOf(id, 4);
}

// The controller of a drive list: that of its first drive.
int controllerOf(const api_id_list* drives) {
    return drives && drives->count ? controllerOf(drives->ids[0]) : 0;
}

const char* typeName(int type) {
    switch (type) {
    case 0: return "RAID 0";
    case 1: case 2: return "RAID 1";
    case 5: return "RAID 5";
    case 6: return "RAID 10";
    case 7: return "RAID 6";
    case 8: return "RAID 50";
    case 11: return "SINGLE DISK";
    case 12: case 14: return "DISK";
    case 13: return "SPARE";
    case 15: return "JBOD";
    default: return "UNKNOWN";
    }
}

// The stripe size in KB for the striped types, else "n/a".
std::string stripeText(int type, int code) {
    bool striped = type == 0 || type == 5 || type == 6 || type == 7 || type == 8;
    if (!striped || code <= 0 || code > 31) return "n/a";
    return std::to_string(1u << (code - 1));
}

// The drives' port numbers in list order.
std::string driveText(const api_id_list* drives) {
    std::string text;
    for (uint32_t i = 0; drives && i < drives->count && i < 128; ++i)
        text += (i ? " " : "") + std::to_string(ids::byteOf(drives->ids[i], 2));
    return text;
}

}  // namespace

int logged_rescan_controller(uint64_t c, int make_os_aware, api_id_list* units, api_id_list* drives) {
    api_id_list foundUnits{}, foundDrives{};
    int r = api_rescan_controller(c, make_os_aware, &foundUnits, &foundDrives);
    if (units) *units = foundUnits;
    if (drives) *drives = foundDrives;
    bool nothing = foundUnits.count == 0 && foundDrives.count == 0;
    logged::line(r, "Rescan Controller(controller=%d, make os aware=%s): %s%s", controllerOf(c), yesNo(make_os_aware),
                 outcome(r), r == 0 && nothing ? " (nothing found)" : "");
    if (r != 0) return r;
    for (uint32_t i = 0; i < foundUnits.count && i < 128; ++i) {
        int type = -1;
        if (api_get_unit_type(foundUnits.ids[i], &type) != 0) type = -1;
        logged::line(r, "    Rescan found unit %d (%s)", unitOf(foundUnits.ids[i]), typeName(type));
    }
    for (uint32_t i = 0; i < foundDrives.count && i < 128; ++i)
        logged::line(r, "    Rescan found drive on port%d", ids::byteOf(foundDrives.ids[i], 2));
    return r;
}

int logged_create_unit(const api_id_list* drives, int type, int stripe, int make_os_aware, uint64_t* unit) {
    uint64_t made = 0;
    int r = api_create_unit(drives, type, stripe, make_os_aware, &made);
    if (r == 0 && unit) *unit = made;
    std::string list = driveText(drives), size = stripeText(type, stripe);
    if (r == 0)
        return logged::line(r, "Create Unit(controller=%d drives=%s, type=%s, stripe=%s, make os aware=%s, "
                               "unit created=%d): Success",
                            controllerOf(drives), list.c_str(), typeName(type), size.c_str(), yesNo(make_os_aware),
                            unitOf(made));
    return logged::line(r, "Create Unit(controller=%d drives=%s, type=%s, stripe=%s, make os aware=%s): Failed",
                        controllerOf(drives), list.c_str(), typeName(type), size.c_str(), yesNo(make_os_aware));
}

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

int logged_rebuild_unit(uint64_t u, const api_id_list* drives, int ignore_ecc) {
    int r = api_rebuild_unit(u, drives, ignore_ecc);
    return logged::line(r, "Rebuild Unit(controller=%d, unit=%d, drives=%s, ignore ecc=%s): %s", controllerOf(u),
                        unitOf(u), driveText(drives).c_str(), yesNo(ignore_ecc), outcome(r));
}

int logged_start_verify(uint64_t u) {
    int r = api_start_verify(u);
    return logged::line(r, "Veify Unit(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}

int logged_migrate_unit(uint64_t u, const api_id_list* drives, int type, int stripe, int make_os_aware,
                        uint32_t per_subunit) {
    int r = api_migrate_unit(u, drives, type, stripe, make_os_aware, per_subunit);
    std::string list = driveText(drives), size = stripeText(type, stripe);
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

int logged_split_mirror(uint64_t u, int make_os_aware, api_id_list* units) {
    int r = api_split_mirror(u, make_os_aware, units);
    return logged::line(r, "Split Mirror(controller=%d, unit=%d, make os aware=%s): %s", controllerOf(u), unitOf(u),
                        yesNo(make_os_aware), outcome(r));
}

namespace {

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

int logged_add_drive(uint64_t port, uint64_t* drive) {
    int r = api_add_drive(port, drive);
    return logged::line(r, "Add Drive(controller=%d, drive=%d): %s", controllerOf(port), ids::byteOf(port, 2),
                        outcome(r));
}
