// The unit's own table (unit, subunit, drive and volume rows) and its row
// in the controller's unit table.
#include <ostream>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "objects/controller/controller.h"
#include "objects/unit/logical_disk.h"
#include "objects/unit/unit_names.h"
#include "console/console.h"
#include "console/report.h"

namespace {

// A table cell: the text and blanks up to the width. Unlike attribute
// values a longer text stays whole, so a status with its marker is never
// cut ("DGRD-RBLD-VRFY*" fills its cell exactly).
std::string cell(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The unit table's eight cells.
struct Row {
    std::string unit, type, status, rebuild, other, port, stripe, size;
};

void printRow(const Row& r) {
    console().out() << cell(r.unit, 9) << cell(r.type, 10) << cell(r.status, 15) << cell(r.rebuild, 8)
                    << cell(r.other, 8) << cell(r.port, 6) << cell(r.stripe, 8) << cell(r.size, 10) << "\n";
}

int typeOf(uint64_t id) {
    int type = -1;
    if (api_get_unit_type(id, &type) != 0) throwLibraryError();
    return type;
}

api_id_list subunitsOf(uint64_t id) {
    api_id_list list{};
    if (api_get_subunit_list(id, &list) != 0) throwLibraryError();
    return list;
}

}  // namespace

void LogicalDisk::printTableRow() {
    auto [rebuild, other] = completionTexts();
    // Each value is read once, printed in its column and kept as a fact.
    Shown row(controllerRow(controller_->number(), "units"));
    row.cell(cell(name_, 6), "path", pathText()).fact("index", number_);
    row.cell(cell(typeName_, 10), "type", unitTypeToken(typeCode_))
        .fact("type_code", typeCode_)
        .fact("type_text", typeName_);
    shownStatus_ = -1;
    std::string status = statusText();
    UnitStatusFacts facts = unitStatusFacts(status);
    Json conditions = Json::array();
    for (const char* condition : facts.conditions) conditions.push(condition);
    row.cell(cell(status, 15), "status", facts.status)
        .fact("status_code", shownStatus_ < 0 ? Json() : Json(shownStatus_))
        .fact("status_text", status)
        .fact("conditions", conditions);
    row.cell(cell(rebuild, 8), "rebuild_percent", jsonLeadingNumber(rebuild));
    row.cell(cell(other, 8), "progress_percent", jsonLeadingNumber(other));
    std::string stripe = stripeColumn();
    Json stripeKbytes = jsonLeadingNumber(stripe);
    row.cell(cell(stripe, 8), "stripe_bytes", stripeKbytes.isNull() ? Json() : Json(stripeKbytes.asSigned() * 1024));
    uint64_t blocks = capacityOf(id_);
    row.cell(cell(gigabytesText(blocks), 10), "size_bytes", blocks * 512);
    std::string cache = cacheText();
    static const char* const kReadCaches[] = {"off", "basic", "intelligent"};
    row.cell(cell(cache, 7), "read_cache", shownCache_.read < 0 ? Json() : Json(kReadCaches[shownCache_.read]))
        .fact("write_cache", shownCache_.write < 0 ? Json() : Json(shownCache_.write == 1))
        .fact("cache_text", cache);
    std::string autoVerify = autoVerifyText();
    row.cell(cell(autoVerify, 7), "auto_verify", autoVerify == "-" ? Json() : Json(autoVerify == "ON"));
    row.text("\n");
}

void LogicalDisk::printTable(bool withHeader) {
    printSingleLevel(withHeader);
}

void LogicalDisk::printTableHeader() {
    const char* port = family().isSoprano() ? "VPort " : "Port  ";
    console().out() << "\nUnit     UnitType  Status         %RCmpl  %V/I/M  " << port << "Stripe  Size(GB)\n"
                    << std::string(72, '-') << "\n";
}

void LogicalDisk::printUnitRow(const std::string& port, const std::string& stripe, const std::string& size,
                               bool withMarker) {
    Row r;
    r.unit = name_;
    r.type = typeName_;
    r.status = statusText();
    if (withMarker && needsAttention()) r.status += "*";
    std::tie(r.rebuild, r.other) = completionTexts();
    r.port = port;
    r.stripe = stripe;
    r.size = size;
    printRow(r);
}

// The port of the member's first drive: "p3", or "-" when the drive is
// missing from its port.
std::string LogicalDisk::drivePortCell(uint64_t id, int& port) {
    api_id_list drives{};
    if (api_get_unit_drive_list(id, &drives) != 0) throwLibraryError();
    uint8_t number = 0xFF;
    if (drives.count > 0 && api_split_drive_id(drives.ids[0], nullptr, &number) != 0) throwLibraryError();
    port = number;
    return number == 0xFF ? "-" : "p" + std::to_string(number);
}

// A member that reads OK while its drive reports trouble shows WARNING.
std::string LogicalDisk::driveStatusCell(uint64_t id, int port) {
    std::string status = statusTextOf(id);
    if (status != "OK" || port == 0xFF) return status;
    uint64_t drive = 0;
    uint8_t driveStatus = 0;
    if (api_make_drive_id(controller_->index(), static_cast<uint8_t>(port), &drive) != 0 ||
        api_get_drive_status(drive, &driveStatus) != 0)
        throwLibraryError();
    return driveStatus == 255 ? status : "WARNING";
}

void LogicalDisk::printSingleLevel(bool withHeader) {
    if (withHeader) printTableHeader();
    std::string size = sizeText();
    int port = 0xFF;
    std::string portCell = drivePortCell(id_, port);
    printUnitRow(portCell, stripeColumn(), size, true);
}

void LogicalDisk::printMemberRow(const std::string& rowName, uint64_t member) {
    Row r;
    r.unit = rowName;
    r.type = unitTableTypeName(typeOf(member));
    int port = 0xFF;
    r.port = drivePortCell(member, port);
    r.status = driveStatusCell(member, port);
    r.rebuild = percentText(member);
    r.other = "-";
    r.stripe = "-";
    r.size = sizeTextOf(member);
    printRow(r);
}

void LogicalDisk::printTwoLevel(bool withHeader) {
    if (withHeader) printTableHeader();
    printUnitRow("-", stripeColumn(), sizeText(), true);
    api_id_list subunits = subunitsOf(id_);
    for (uint32_t k = 0; k < subunits.count; ++k) {
        printMemberRow(name_ + "-" + std::to_string(k), subunits.ids[k]);
    }
    printVolumeRows();
}

void LogicalDisk::printThreeLevel(bool withHeader, bool groupStripes) {
    if (withHeader) printTableHeader();
    printUnitRow("-", groupStripes ? "-" : stripeColumn(), sizeText(), true);
    api_id_list subunits = subunitsOf(id_);
    for (uint32_t k = 0; k < subunits.count; ++k) {
        uint64_t s = subunits.ids[k];
        std::string prefix = name_ + "-" + std::to_string(k);
        Row group{prefix, unitTableTypeName(typeOf(s)), statusTextOf(s), percentText(s), "-", "-",
                  groupStripes ? stripeText(s) : "-", "-"};
        printRow(group);
        api_id_list members = subunitsOf(s);
        for (uint32_t j = 0; j < members.count; ++j) {
            printMemberRow(prefix + "-" + std::to_string(j), members.ids[j]);
        }
    }
    printVolumeRows();
}

void LogicalDisk::printVolumeRows() {
    if (!family().atLeastTenorB()) return;
    api_id_list volumes{};
    if (api_get_unit_volume_list(id_, &volumes) != 0) throwLibraryError();
    // The destination half of a migration has no volume sizes of its own yet.
    bool destination = name_.rfind("du", 0) == 0;
    for (uint32_t i = 0; i < volumes.count; ++i) {
        std::string size = volumeSizeText(volumes.ids[i]);
        printRow({name_ + "/v" + std::to_string(i), "Volume", "-", "-", "-", "-", "-", destination ? "N/A" : size});
    }
}
