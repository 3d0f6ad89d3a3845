// The firmware update of a newer-series controller: the image check, the
// versions table with its recommendation, the question (or "force"), and
// the download of the image, which the controller runs from its next start.
#include <cstring>
#include <string>

#include "console/console.h"
#include "errors/vx_exception.h"
#include "help/help.h"
#include "library/api_firmware.h"
#include "objects/controller/controller_models.h"

namespace {

// The longest image path the download takes (its buffer holds 256 bytes
// with the closing zero).
constexpr size_t kMaxImagePath = 255;

const char* const kWarning[] = {
    "Warning: Updating the firmware can render the device driver and/or\n",
    "management tools incompatible. Before you update the firmware,\n",
    "it is recommended that you:\n\n",
    "1) Back up your data.\n\n",
    "2) Make sure you have a copy of the current firmware image so that\n",
    "you can roll back, if necessary.\n\n",
    "3) Close all applications.\n",
};

// What the check's two flags recommend: the first row that matches wins.
struct Recommendation {
    bool (*matches)(int api, int driver);
    const char* finding;
    const char* advice;
    bool proceed;
};

const Recommendation kRecommendations[] = {
    {[](int a, int d) { return (a == 1 && d == 1) || d == 2; },
     "Both API and Driver are compatible with the new firmware.", "Recommendation: proceed to update.", true},
    {[](int a, int d) { return a == 1 && d == 0; }, "Current driver is not compatible with the new firmware.  ",
     "Recommendation: Update driver and then update the firmware.", false},
    {[](int a, int d) { return a == 0 && d == 1; },
     "Current management tools are not compatible with the new firmware.",
     "Recommendation: Update tools and then update the firmware.", true},
    {[](int a, int d) { return a == 0 && d == 0; },
     "Neither management tools nor drive are compatible with the new firmware.",
     "Recommendation: Update tools and driver and then update the firmware.", false},
};

// A text field of the report, which may fill its field without a zero.
std::string field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

struct UpdateWords {
    std::string path;
    bool force = false;
    bool help = false;
};

// The words after "update"; syntax errors are thrown before anything is
// printed.
UpdateWords readWords(std::istringstream& words) {
    UpdateWords update;
    bool any = false;
    for (std::string word; words >> word;) {
        any = true;
        if (word.find("fw=") != std::string::npos) {
            update.path = word.substr(word.find('=') + 1);
        } else if (word == "force") {
            update.force = true;
        } else if (Console::isHelpWord(word)) {
            update.help = true;
            return update;
        } else {
            throwCode(CliError::BadImageOrUpdate);
        }
    }
    if (!any) throwCode(CliError::ControllerCommandSyntax);
    if (update.path.empty()) throwCode(CliError::BadUpdate);
    // A longer path would be cut to another file's name.
    if (update.path.size() > kMaxImagePath) throwCode(CliError::BadImageOrUpdate);
    return update;
}

}  // namespace

void ControllerOsprey::updateFirmware(std::istringstream& words, bool firstController) {
    UpdateWords update = readWords(words);
    std::ostream& out = console().out();
    if (update.help) {
        console().help().helpController("update");
        return;
    }
    // The warning once per command: the update of every controller asks
    // for it with the first controller only.
    if (!update.force && firstController) {
        out << "\n";
        for (const char* piece : kWarning) out << piece;
    }

    api_fw_compatibility report{};
    out << "\nExamining compatibility data from firmware image and /" << name() << " ... " << std::flush;
    if (api_check_firmware_compatibility(id(), update.path.c_str(), 0, &report) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    if (!report.image_compatible) {
        out << "incompatible, skipping.\n";
        return;
    }
    out << "Done.\n";

    int api = report.api_compatible, driver = report.driver_compatible;
    if (update.force) {
        if (driver == 0) {
            out << "Current driver is not compatible with the new firmware.  Skipping...\n";
            return;
        }
    } else {
        out << "\nNew-Firmware        Current-Firmware    Current-Driver      Current-API \n"
            << std::string(72, '-') << "\n"
            << Console::padText(field(report.image_version, sizeof report.image_version), 20)
            << Console::padText(field(report.firmware_version, sizeof report.firmware_version), 20)
            << Console::padText(field(report.driver_version, sizeof report.driver_version), 20)
            << Console::padText(field(report.api_version, sizeof report.api_version), 18) << "\n\n";
        const Recommendation* found = nullptr;
        for (const Recommendation& row : kRecommendations)
            if (row.matches(api, driver)) {
                found = &row;
                break;
            }
        if (!found) {
            out << "Failed firmware image compatibility check [API: " << api << ", DRV: " << driver << "].\n";
            return;
        }
        out << found->finding << "\n" << found->advice << "\n\n";
        if (!found->proceed) return;
        if (!console().confirm("Given the above recommendation...", "force")) return;
    }

    out << "Downloading the firmware from file " << update.path << " ... " << std::flush;
    if (logged_download_firmware(id(), update.path.c_str()) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done. \nThe new image will take effect after reboot.\n";
}
