// Parsing a disk list ("0:1:2", "0-3") and checking the drives it names.
#include "objects/unit/disk_list.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "console/console.h"

namespace {

// Most items, single numbers or ranges, that parseDiskList reads; text after the 128th item is not
// read.
constexpr size_t kMaxItems = 128;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number at `pos`, which is a digit; `pos` moves past it.
int readNumber(const std::string& text, size_t& pos) {
    long value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // Capped at 1 << 20, so neither this sum nor the cast to int below can overflow.
        value = std::min(value * 10 + (text[pos] - '0'), 1L << 20);
        ++pos;
    }
    return static_cast<int>(value);
}

// Runs before any number is read: the list must start with a digit, hold only digits, ":" and "-",
// not end in a separator and have no two separators side by side, so "1::2", "1-:2" and "3-" all
// throw BadDrives.
void checkShape(const std::string& text) {
    if (text.empty() || !isDigit(text[0])) throwCode(CliError::BadDrives);
    for (char c : text)
        if (!isDigit(c) && c != ':' && c != '-') throwCode(CliError::BadDrives);
    char last = text.back();
    if (last == ':' || last == '-') throwCode(CliError::BadDrives);
    for (const char* pair : {"::", "--", ":-", "-:"})
        if (text.find(pair) != std::string::npos) throwCode(CliError::BadDrives);
}

}  // namespace

// Each item is a number or a range "a-b": "0-2:5" appends 0, 1, 2 and 5.
void parseDiskList(const std::string& text, std::vector<int>& drives) {
    checkShape(text);
    size_t pos = 0;
    for (size_t items = 0; pos < text.size() && items < kMaxItems; ++items) {
        int first = readNumber(text, pos);
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
            int last = readNumber(text, pos);
            // Equal ends count as out of order too, so "3-3" is refused and one port must be
            // written as "3".
            if (first >= last) {
                console().out() << "Disks specified in a range must be in ascending order.\n";
                throwCode(CliError::BadDrives);
            }
            for (int port = first; port <= last; ++port) drives.push_back(port);
            // "1-3-5" reads as 1-3: the rest up to the next ":" is ignored.
            while (pos < text.size() && text[pos] != ':') ++pos;
        } else {
            drives.push_back(first);
        }
        // Steps over the ":" that ends the item; checkShape has made sure a digit follows it.
        if (pos < text.size()) ++pos;  // the ":"
    }
    // Sorting puts equal ports side by side, which the duplicate test needs; the caller gets the
    // ports in ascending order, not as typed.
    std::sort(drives.begin(), drives.end());
    if (std::adjacent_find(drives.begin(), drives.end()) != drives.end()) throwCode(CliError::IdInUse);
}

namespace {

// A Soprano controller reports its own per-unit drive limit; the others are bounded by their port
// count, and the two overflows throw different errors.
void checkCount(Controller& controller, const std::vector<int>& drives) {
    if (controller.family().isSoprano()) {
        uint32_t limit = 0;
        if (api_get_max_unit_drives(controller.id(), &limit) != 0) throwLibraryError();
        if (drives.size() > limit) throwCode(CliError::TooManyDrives);
    } else if (drives.size() > static_cast<size_t>(controller.getPortCount())) {
        throwCode(CliError::BadDrives);
    }
}

}  // namespace

void checkDrivesUsable(Controller& controller, const std::vector<int>& drives, bool jbod) {
    checkCount(controller, drives);
    std::vector<int> unusable;
    int kind = 0;  // 1 SATA, 3 SAS, once the first drive fixed it
    for (int port : drives) {
        // A port the controller does not have holds no drive.
        if (!controller.findPort("p" + std::to_string(port))) {
            unusable.push_back(port);
            continue;
        }
        uint64_t id = portIdOf(controller, port);
        uint8_t status = 0;
        if (api_get_drive_status(id, &status) != 0) throwLibraryError();
        if (!(status & 0x80)) {
            // An empty port has no drive whose flags or type could be asked.
            unusable.push_back(port);
            continue;
        }
        // A drive with bit 0x01 set is listed as unusable but not skipped, so on a Soprano its
        // type is still checked below.
        if (controller.family().atLeastTenorB()) {
            uint8_t flags = 0;
            if (api_get_drive_flags(id, &flags) != 0) throwLibraryError();
            if (flags & 0x01) unusable.push_back(port);
        }
        if (controller.family().isSoprano()) {
            uint32_t type = 0;
            if (api_get_drive_type(id, &type) != 0) throwLibraryError();
            // Types 1 and 5 count as SATA and 3 and 7 as SAS; any other type is 0 and takes no
            // part in the mixing test.
            int thisKind = (type == 1 || type == 5) ? 1 : (type == 3 || type == 7) ? 3 : 0;
            // Throws at once, so a mixing error wins over any unusable ports found so far.
            if (thisKind != 0 && kind != 0 && thisKind != kind) throwCode(CliError::MixedSataSas);
            // The first drive of a known type fixes the kind for all the drives after it.
            if (kind == 0) kind = thisKind;
            if (jbod && thisKind == 3) throwCode(CliError::SasJbod);
        }
    }
    if (unusable.empty()) return;
    std::string list;
    for (int port : unusable) list += std::to_string(port) + ", ";
    // Each port added ", " and the last one becomes "].\n", so ports 1 and 4 print "... cannot be
    // used [1, 4]." on one line.
    list.replace(list.size() - 2, 2, "].\n");
    console().out() << "The following drive(s) cannot be used [" << list;
    throwCode(CliError::BadDrives);
}

uint64_t portIdOf(Controller& controller, int port) {
    // The port must be found before its number is cast to the id's port byte below.
    if (!controller.findPort("p" + std::to_string(port))) throwCode(CliError::BadDrives);
    uint64_t id = 0;
    if (api_make_port_id(controller.index(), static_cast<uint8_t>(port), &id) != 0) throwLibraryError();
    return id;
}
