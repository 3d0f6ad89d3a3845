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

// The row's text; in the JSON mode the row's facts are set by its caller
// instead.
void printRow(const Row& r, Json* facts) {
    Shown(facts).text(cell(r.unit, 9) + cell(r.type, 10) + cell(r.status, 15) + cell(r.rebuild, 8) +
                      cell(r.other, 8) + cell(r.port, 6) + cell(r.stripe, 8) + cell(r.size, 10) + "\n");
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

// The number a port cell names ("p3" 3); null for "-".
Json portNumber(const std::string& cellText) {
    return cellText.size() > 1 && cellText[0] == 'p' ? jsonLeadingNumber(cellText.substr(1)) : Json();
}

// The stripe cell in bytes ("64K"); null for "-".
Json stripeBytes(const std::string& stripe) {
    Json kbytes = jsonLeadingNumber(stripe);
    return kbytes.isNull() ? Json() : Json(kbytes.asSigned() * 1024);
}

// The facts of a type code and of a status name as a table shows them.
void typeFacts(Json& facts, int typeCode, const std::string& typeText) {
    facts["type"] = unitTypeToken(typeCode);
    facts["type_code"] = typeCode;
    facts["type_text"] = typeText;
}

// A new entry of the list `key` ("subunits", "volumes") of `facts`, made
// with `name` and the number after its last "-" or "v"; null in the text
// mode. Only valid until the next entry of that list is made.
Json* memberFacts(Json* facts, const char* key, const std::string& name, unsigned index) {
    if (!facts) return nullptr;
    Json entry = Json::object();
    entry["name"] = name;
    entry["index"] = index;
    return &(*facts)[key].push(std::move(entry));
}

}  // namespace

void unitStatusFactsOf(Json& facts, const std::string& text, int code) {
    UnitStatusFacts status = unitStatusFacts(text);
    Json conditions = Json::array();
    for (const char* condition : status.conditions) conditions.push(condition);
    facts["status"] = status.status;
    facts["status_code"] = code < 0 ? Json() : Json(code);
    facts["status_text"] = text;
    facts["conditions"] = std::move(conditions);
}

void LogicalDisk::printTableRow() {
    auto [rebuild, other] = completionTexts();
    // Each value is read once, printed in its column and kept as a fact.
    Json* facts = controllerRow(controller_->number(), "units");
    Shown row(facts);
    row.cell(cell(name_, 6), "path", pathText()).fact("index", number_);
    row.text(cell(typeName_, 10));
    if (facts) typeFacts(*facts, typeCode_, typeName_);
    int code = -1;
    std::string status = statusShown(code);
    row.text(cell(status, 15));
    if (facts) unitStatusFactsOf(*facts, status, code);
    row.cell(cell(rebuild, 8), "rebuild_percent", jsonLeadingNumber(rebuild));
    row.cell(cell(other, 8), "progress_percent", jsonLeadingNumber(other));
    std::string stripe = stripeColumn();
    row.cell(cell(stripe, 8), "stripe_bytes", stripeBytes(stripe));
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

std::string LogicalDisk::statusShown(int& code) {
    shownStatus_ = -1;
    std::string text = statusText();
    code = shownStatus_;
    return text;
}

Json* LogicalDisk::facts() {
    if (factsTarget_) return factsTarget_;
    Json* facts = controllerItem(controller_->number(), "units", pathText());
    if (facts) (*facts)["index"] = number_;
    return facts;
}

void LogicalDisk::printTable(bool withHeader) {
    printSingleLevel(withHeader);
}

void LogicalDisk::printTableHeader() {
    const char* port = family().isSoprano() ? "VPort " : "Port  ";
    Shown(facts()).text(std::string("\nUnit     UnitType  Status         %RCmpl  %V/I/M  ") + port +
                        "Stripe  Size(GB)\n" + std::string(72, '-') + "\n");
}

void LogicalDisk::printUnitRow(const std::string& port, const std::string& stripe, bool withSize, bool withMarker) {
    Json* facts = this->facts();
    Row r;
    r.unit = name_;
    r.type = typeName_;
    int code = -1;
    r.status = statusShown(code);
    std::string status = r.status;
    bool attention = withMarker && needsAttention();
    if (attention) r.status += "*";
    std::tie(r.rebuild, r.other) = completionTexts();
    r.port = port;
    r.stripe = stripe;
    uint64_t blocks = withSize ? capacityOf(id_) : 0;
    r.size = withSize ? gigabytesText(blocks) : "-";
    printRow(r, facts);
    if (!facts) return;
    typeFacts(*facts, typeCode_, typeName_);
    unitStatusFactsOf(*facts, status, code);
    if (withMarker) (*facts)["needs_attention"] = attention;
    (*facts)["rebuild_percent"] = jsonLeadingNumber(r.rebuild);
    (*facts)["progress_percent"] = jsonLeadingNumber(r.other);
    (*facts)["port"] = portNumber(port);
    (*facts)["stripe_bytes"] = stripeBytes(stripe);
    (*facts)["size_bytes"] = withSize ? Json(blocks * 512) : Json();
    (*facts)["subunits"] = Json::array();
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
    int port = 0xFF;
    std::string portCell = drivePortCell(id_, port);
    printUnitRow(portCell, stripeColumn(), true, true);
}

void LogicalDisk::printMemberRow(Json* parent, const std::string& rowName, unsigned index, uint64_t member) {
    Row r;
    r.unit = rowName;
    int type = typeOf(member);
    r.type = unitTableTypeName(type);
    int port = 0xFF;
    r.port = drivePortCell(member, port);
    shownStatus_ = -1;
    r.status = driveStatusCell(member, port);
    int code = shownStatus_;
    r.rebuild = percentText(member);
    r.other = "-";
    r.stripe = "-";
    uint64_t blocks = capacityOf(member);
    r.size = gigabytesText(blocks);
    Json* facts = memberFacts(parent, "subunits", rowName, index);
    printRow(r, facts);
    if (!facts) return;
    typeFacts(*facts, type, r.type);
    unitStatusFactsOf(*facts, r.status, code);
    (*facts)["rebuild_percent"] = jsonLeadingNumber(r.rebuild);
    (*facts)["progress_percent"] = Json();
    (*facts)["port"] = portNumber(r.port);
    (*facts)["stripe_bytes"] = Json();
    (*facts)["size_bytes"] = blocks * 512;
    (*facts)["subunits"] = Json::array();
}

void LogicalDisk::printTwoLevel(bool withHeader) {
    if (withHeader) printTableHeader();
    printUnitRow("-", stripeColumn(), true, true);
    Json* unit = facts();
    api_id_list subunits = subunitsOf(id_);
    for (uint32_t k = 0; k < subunits.count; ++k) {
        printMemberRow(unit, name_ + "-" + std::to_string(k), k, subunits.ids[k]);
    }
    printVolumeRows();
}

void LogicalDisk::printThreeLevel(bool withHeader, bool groupStripes) {
    if (withHeader) printTableHeader();
    printUnitRow("-", groupStripes ? "-" : stripeColumn(), true, true);
    Json* unit = facts();
    api_id_list subunits = subunitsOf(id_);
    for (uint32_t k = 0; k < subunits.count; ++k) {
        uint64_t s = subunits.ids[k];
        std::string prefix = name_ + "-" + std::to_string(k);
        int type = typeOf(s);
        shownStatus_ = -1;
        Row group{prefix, unitTableTypeName(type), statusTextOf(s), percentText(s), "-", "-",
                  groupStripes ? stripeText(s) : "-", "-"};
        int code = shownStatus_;
        Json* facts = memberFacts(unit, "subunits", prefix, k);
        printRow(group, facts);
        if (facts) {
            typeFacts(*facts, type, group.type);
            unitStatusFactsOf(*facts, group.status, code);
            (*facts)["rebuild_percent"] = jsonLeadingNumber(group.rebuild);
            (*facts)["progress_percent"] = Json();
            (*facts)["port"] = Json();
            (*facts)["stripe_bytes"] = stripeBytes(group.stripe);
            (*facts)["size_bytes"] = Json();
            (*facts)["subunits"] = Json::array();
        }
        api_id_list members = subunitsOf(s);
        for (uint32_t j = 0; j < members.count; ++j) {
            printMemberRow(facts, prefix + "-" + std::to_string(j), j, members.ids[j]);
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
    Json* unit = facts();
    if (unit) (*unit)["volumes"] = Json::array();
    for (uint32_t i = 0; i < volumes.count; ++i) {
        uint64_t blocks = volumeBlocks(volumes.ids[i]);
        std::string name = name_ + "/v" + std::to_string(i);
        Json* facts = memberFacts(unit, "volumes", name, i);
        printRow({name, "Volume", "-", "-", "-", "-", "-", destination ? "N/A" : gigabytesText(blocks)}, facts);
        if (facts) (*facts)["size_bytes"] = destination ? Json() : Json(blocks * 512);
    }
}
