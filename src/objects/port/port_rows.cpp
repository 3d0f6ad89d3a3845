// The drive rows of a port and the facts they are built from: the drive's
// status, its unit and its enclosure slot.
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/catalog/api_error.h"
#include "objects/controller/controller.h"
#include "objects/port/drive_status.h"
#include "objects/port/port.h"
#include "console/console.h"
#include "console/report.h"

namespace {

// Pads the text to the given column width through the console's padding helper, so every table
// cell here lines up the same way.
std::string pad(const std::string& text, int width) {
    return Console::padText(text, width);
}

// The library's way of saying that a unit id names no unit.
bool isMissingUnit() {
    // Reads the library's last error record, so it must run right after the failing call. It is
    // true only when the API layer flag is set and the code is either the bad-unit-id code or the
    // no-unit-present code.
    api_last_error record{};
    api_get_last_error(&record);
    return (record.layers & API_ERROR_LAYER_API) &&
           (record.api_code == number(ApiError::BadUnitId) || record.api_code == number(ApiError::NoUnitPresent));
}

}  // namespace

Family Port::family() const {
    return controller_->family();
}

// Picks the table layout for printRow and the bare show command: true for the Soprano family, or
// for TenorC when the controller reports extended features.
bool Port::newerLayout() const {
    return family().isSoprano() || (family().isTenorC() && controller_->extendedFeatures());
}

// Throws the library error when the query fails; a zero status is returned as is, for callers to
// reject.
uint8_t Port::driveStatus() const {
    uint8_t status = 0;
    if (api_get_drive_status(id_, &status) != 0) throwLibraryError();
    return status;
}

// Never throws: a failed query and a zero status both read as no drive.
bool Port::hasDrive() const {
    uint8_t status = 0;
    return api_get_drive_status(id_, &status) == 0 && status != 0;
}

// Yields text "-" with isUnit false whenever no unit can be named. forRow selects the failure
// policy: a table row throws on library errors, while a single attribute reports "Unknown"
// instead.
Port::DriveUnit Port::driveUnit(bool forRow) const {
    DriveUnit unit{"-", false, ""};
    uint64_t unitId = 0;
    // 0xFF marks "no unit"; a failure in either the id query or its split also lands here.
    uint8_t number = 0xFF;
    if (api_get_drive_unit_id(id_, &unitId) != 0 ||
        api_split_unit_id(unitId, nullptr, &number, nullptr, nullptr, nullptr) != 0)
        number = 0xFF;
    if (number == 0xFF) {
        // A drive that the firmware holds for a unit this tool cannot see.
        if (forRow && family().atLeastTenorB()) {
            // Only rows on TenorB or later look at the drive flags; bit 0 set shows "u?", and a
            // failed flag read throws.
            uint8_t flags = 0;
            if (api_get_drive_flags(id_, &flags) != 0) throwLibraryError();
            if (flags & 1) unit.text = "u?";
        }
        return unit;
    }
    // Composes a unit id from the controller index and the unit number, leaving the other fields
    // as 0xFF, to ask for the unit's type.
    uint64_t composed = 0;
    int type = -1;
    if (api_make_unit_id(controller_->index(), 0xFF, number, 0xFF, 0xFF, &composed) != 0 ||
        api_get_unit_type(composed, &type) != 0) {
        // A missing unit is checked before the forRow policy, so even a table row shows "-" rather
        // than throwing.
        if (isMissingUnit()) return unit;
        if (forRow) throwLibraryError();
        unit.statusName = "Unknown";
        return unit;
    }
    // A unit of type code 12 keeps the default "-" text and isUnit false.
    if (type == 12) return unit;
    unit.text = "u" + std::to_string(number);
    unit.isUnit = true;
    uint8_t status = 0;
    // A status read failure leaves text "uN" and isUnit true. A single attribute returns
    // "Unknown", while a row names status 0 instead.
    if (api_get_unit_status(composed, &status) != 0) {
        if (!forRow) {
            unit.statusName = "Unknown";
            return unit;
        }
        status = 0;
    }
    unit.statusName = driveUnitStatusName(status);
    return unit;
}

// Only a drive status of 255 that belongs to a unit shows the unit's status name. Every other case
// shows the drive's own status name.
std::string Port::statusCell(uint8_t status, const DriveUnit& unit) {
    return status == 255 && unit.isUnit ? unit.statusName : driveStatusName(status);
}

// Returns 0xFF when either the slot query or its split fails; the identify attribute reads that as
// no enclosure slot.
uint8_t Port::slotIndex() const {
    uint64_t slot = 0;
    uint8_t index = 0xFF;
    if (api_get_port_slot(id_, &slot) != 0 || api_split_slot_id(slot, nullptr, &index) != 0) return 0xFF;
    return index;
}

// Returns "-" on any failed query. For example, enclosure 1 and slot 3 read "/e1/slt3" on older
// families and "/c0/e1/slt3" on Soprano under controller 0.
std::string Port::enclosureSlotText() const {
    uint64_t slot = 0;
    if (api_get_port_slot(id_, &slot) != 0) return "-";
    uint8_t enclosure = 0, index = 0;
    if (!family().isSoprano()) {
        if (api_split_slot_id(slot, &enclosure, &index) != 0) return "-";
        return "/e" + std::to_string(enclosure) + "/slt" + std::to_string(index);
    }
    // The newest generation names the enclosure below its controller.
    uint64_t enclosureId = 0;
    uint8_t controller = 0;
    if (api_slot_to_enclosure_id(slot, &enclosureId) != 0 ||
        api_split_enclosure_id(enclosureId, &controller, &enclosure) != 0 ||
        api_split_slot_id(slot, nullptr, &index) != 0)
        return "-";
    return "/c" + std::to_string(controller) + "/e" + std::to_string(enclosure) + "/slt" + std::to_string(index);
}

Json* Port::facts() const {
    // The port's entry in the controller's JSON output may be null; when present, it is stamped
    // with the port index on every call.
    Json* facts = controllerItem(controller_->number(), "ports", path_);
    if (facts) (*facts)["index"] = number_;
    return facts;
}

// The newer header is 78 characters wide and the older one 63, matching the column pads used in
// printRow.
void Port::printHeader(bool newer, Json* facts) const {
    Shown header(facts);
    if (newer)
        header.text("\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n" + std::string(78, '-') + "\n");
    else
        header.text("\nPort   Status           Unit   Size        Blocks        Serial\n" + std::string(63, '-') + "\n");
}

void Port::printRow(bool newer, bool withHeader) {
    // The port's own display (with the header) fills the port's entry; the
    // controller's table adds a row to its ports.
    Json* own = withHeader ? facts() : nullptr;
    if (withHeader) printHeader(newer, own);
    uint8_t status = 0;
    // A failed status read counts as status 0, so the port prints as driveless instead of aborting
    // the table.
    if (api_get_drive_status(id_, &status) != 0) status = 0;
    // An empty or unusable port; the newer table leaves such ports out.
    bool shown = (status & 128) || !newer || withHeader;
    // Each value is read once, printed in its column and kept as a fact of
    // the port's entry in the JSON output.
    Shown row(withHeader ? own : shown ? controllerRow(controller_->number(), "ports") : nullptr);
    row.fact("path", path_).fact("index", number_);
    // With bit 128 clear, unit and size facts are null. The older table always prints the row, and
    // the newer one only in the port's own display.
    if (!(status & 128)) {
        std::string name = driveStatusName(status);
        row.fact("status", jsonToken(name)).fact("status_code", status).fact("status_text", name);
        row.fact("unit", Json()).fact("unit_text", "-").fact("size_bytes", Json());
        if (!newer)
            row.text(pad(name_, 7) + pad(name, 17) + pad("-", 7) + pad("-", 12) + pad("-", 14) + "-\n");
        else if (withHeader)
            row.text(pad(name_, 6) + pad(name, 15) + pad("-", 5) + pad("-", 10) + pad("-", 6) + pad("-", 5) +
                     pad("-", 13) + "-\n");
        return;
    }
    // driveUnit(true) may throw, which aborts the row after the path and index facts are set.
    DriveUnit unit = driveUnit(true);
    std::string statusText = statusCell(status, unit);
    uint64_t blocks = 0;
    // A failed capacity read prints a zero size but leaves size_bytes null rather than zero.
    bool sized = api_get_drive_capacity(id_, &blocks) == 0;
    if (!sized) blocks = 0;
    row.fact("status", jsonToken(statusText)).fact("status_code", status).fact("status_text", statusText);
    row.fact("unit", unit.isUnit ? Json("/" + controller_->name() + "/" + unit.text) : Json())
        .fact("unit_text", unit.text);
    // Sizes are counted in 512-byte blocks, so 1000 blocks give 512000 bytes.
    row.fact("size_bytes", sized ? Json(blocks * 512) : Json());
    if (!newer) {
        // A failed serial read prints an empty cell and records a null serial fact.
        char serial[32] = {};
        bool serialRead = api_get_drive_serial_number(id_, serial) == 0;
        if (!serialRead) serial[0] = '\0';
        row.cell(pad(name_, 7) + pad(statusText, 17) + pad(unit.text, 7) + pad(Console::formatSize(blocks), 12) +
                     Console::padUnsigned64(blocks, 14) + pad(serial, 20) + "\n",
                 "serial", serialRead ? Json(serial) : Json());
        return;
    }
    uint32_t type = 0;
    // Only the newer layout needs the drive type, and a failed read throws.
    if (api_get_drive_type(id_, &type) != 0) throwLibraryError();
    std::string phy = "-", slot = "-";
    // An enclosure-connected drive shows its slot path; any other drive shows its phy number, and
    // a failed phy read throws.
    bool enclosed = std::string(driveConnectionName(type)) == "Enclosure";
    if (enclosed) {
        slot = enclosureSlotText();
    } else {
        uint64_t phyId = 0;
        uint8_t phyNumber = 0;
        if (api_get_port_phy(id_, &phyId) != 0 || api_split_phy_id(phyId, nullptr, &phyNumber) != 0)
            throwLibraryError();
        phy = std::to_string(phyNumber);
    }
    char model[64] = {};
    bool modelRead = api_get_drive_model(id_, model) == 0;
    if (!modelRead) model[0] = '\0';
    std::string typeName = driveTypeName(type), connection = driveConnectionName(type);
    // phy stays "-" for enclosed drives, and a "-" slot becomes a null fact.
    row.fact("interface", typeName.empty() ? Json() : Json(jsonToken(typeName)))
        .fact("connection", connection.empty() ? Json() : Json(jsonToken(connection)))
        .fact("phy", jsonLeadingNumber(phy))
        .fact("slot", slot == "-" ? Json() : Json(slot))
        .fact("model", modelRead ? Json(model) : Json());
    row.text(pad(name_, 6) + pad(statusText, 15) + pad(unit.text, 5) + pad(Console::formatSize(blocks), 10) +
             pad(typeName, 6) + pad(phy, 4) + pad(slot, 13) + pad(model, 20) + "\n");
}

// Writes straight to the console without JSON facts. driveStatus throws on failure, while
// driveUnit(false) never throws and shows "Unknown" on unit errors.
void Port::printIoRow(uint16_t count) {
    std::ostream& out = console().out();
    uint8_t status = driveStatus();
    if (!(status & 128)) {
        out << pad(path_, 8) << pad(driveStatusName(status), 17) << pad("-", 7) << pad("-", 8) << "\n";
        return;
    }
    DriveUnit unit = driveUnit(false);
    out << pad(path_, 8) << pad(statusCell(status, unit), 17) << pad(unit.text, 7) << Console::padUnsigned(count, 8)
        << "\n";
}
