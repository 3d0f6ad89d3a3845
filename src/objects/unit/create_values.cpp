// Reading the values of the create words: stripe, group, volume sizes and resync requests.
#include <algorithm>
#include <cctype>

#include "errors/vx_exception.h"
#include "library/api.h"
#include "objects/controller/controller.h"
#include "objects/unit/unit_create_parts.h"
#include "objects/unit/unit_names.h"
#include "objects/unit/unit_values.h"

namespace {

// Factor storeVolume multiplies a gigabyte count by: a 2 GB volume is stored as 2097152.
constexpr uint64_t kKbPerGb = 1048576;
// Largest size in gigabytes that storeVolume takes: 32768 passes, 32769 throws BadLunSize.
constexpr uint64_t kMaxVolumeGb = 32768;
// storeVolume grows the size list to this many entries, zero-filled, so volumes never named read
// as 0.
constexpr size_t kMaxVolumes = 64;
// Most sizes one readVolumes value may hold: "1:2:3:4" passes, and a fifth size throws
// TooManyVolumes.
constexpr size_t kMaxVolWords = 4;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// True for the empty string too, since all_of holds over no elements.
bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The number of the leading digits of `text`, held below any overflow (a
// size that large is out of every range anyway).
uint64_t leadingNumber(const std::string& text) {
    uint64_t value = 0;
    for (size_t i = 0; i < text.size() && isDigit(text[i]); ++i)
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - '0'), 1u << 30);
    return value;
}

// The range is checked before the vector grows, so a refused size leaves `sizes` as it was.
void storeVolume(std::vector<uint64_t>& sizes, size_t index, uint64_t gigabytes) {
    if (gigabytes < 1 || gigabytes > kMaxVolumeGb) throwCode(CliError::BadLunSize);
    if (sizes.size() < kMaxVolumes) sizes.resize(kMaxVolumes, 0);
    sizes[index] = gigabytes * kKbPerGb;
}

}  // namespace

// Looks the type code up in the table; a code not listed gives 0, which no kind mask tested with &
// can match.
unsigned unitKindOf(int typeCode) {
    static const std::pair<int, unsigned> kKinds[] = {
        {0, kRaid0},   {2, kRaid1},   {5, kRaid5},  {6, kRaid10}, {7, kRaid6},
        {8, kRaid50},  {11, kSingle}, {13, kSpare}, {15, kJbod},
    };
    for (const auto& [code, kind] : kKinds)
        if (code == typeCode) return kind;
    return 0;
}

// The text after the first "=": "stripe=64" gives "64", "a=b=c" gives "b=c", and a word with no
// "=" gives an empty string.
std::string valueOf(const std::string& word) {
    size_t equals = word.find('=');
    return equals == std::string::npos ? "" : word.substr(equals + 1);
}

// Only the leading digits count, so "64k" reads as 64, and text that starts with no digit is
// passed on as 0.
int stripeCodeOfText(const std::string& text) {
    int code = stripeCodeOfKbytes(static_cast<uint32_t>(leadingNumber(text)));
    if (code < 0) throwCode(CliError::BadStripeSize);
    return code;
}

// Compares the whole text with "3" to "16", so "04", "4 " and "17" all throw BadRaid50Group.
int groupOfText(const std::string& text) {
    for (int group = 3; group <= 16; ++group)
        if (text == std::to_string(group)) return group;
    throwCode(CliError::BadRaid50Group);
}

void readFirstVolume(const std::string& value, std::vector<uint64_t>& sizes) {
    // An empty value passes this check, then reads as 0, which storeVolume refuses with
    // BadLunSize.
    if (!allDigits(value)) throwCode(CliError::Syntax);
    storeVolume(sizes, 0, leadingNumber(value));
}

// Splits on ":" and stores from index 0 up: "10:20" stores 10 at 0 and 20 at 1, then `start`
// becomes 6, past the length 5, and the loop ends.
void readVolumes(const std::string& value, std::vector<uint64_t>& sizes) {
    if (value.empty()) throwCode(CliError::BadCommand);
    bool shapeOk = std::all_of(value.begin(), value.end(), [](char c) { return isDigit(c) || c == ':'; });
    if (!shapeOk || value.front() == ':' || value.back() == ':') throwCode(CliError::Syntax);
    size_t index = 0;
    for (size_t start = 0; start <= value.size(); ++index) {
        size_t end = std::min(value.find(':', start), value.size());
        // Checked before each store, so a fifth size throws after the first four are already in
        // `sizes`.
        if (index == kMaxVolWords) throwCode(CliError::TooManyVolumes);
        // An empty size between two ":" reads as 0, which no volume can be.
        storeVolume(sizes, index, leadingNumber(value.substr(start, end - start)));
        start = end + 1;
    }
}

int resyncRequestOf(const Controller& controller, const std::string& value) {
    // The firmware is checked first, so a controller at a lower level throws Unsupported whatever
    // the value is.
    if (!firmwareAbove35(controller)) throwCode(CliError::Unsupported);
    return static_cast<int>(unit_values::kQuickResync.choose(value, CliError::BadCommand));
}

bool firmwareAbove35(const Controller& controller) {
    // Both a failed query and any answer other than 1 count as no.
    int above = 0;
    return api_fw_level_above_35(controller.id(), &above) == 0 && above == 1;
}

bool firmwareAbove36(const Controller& controller) {
    int above = 0;
    return api_fw_level_above_36(controller.id(), &above) == 0 && above == 1;
}
