// The LogicalDisk base: construction and its table of unit commands.
#include "objects/unit/logical_disk.h"

#include "errors/vx_exception.h"
#include "library/api.h"
#include "library/api_config.h"
#include "library/logged.h"
#include "objects/controller/controller.h"
#include "objects/unit/unit_names.h"
#include "console/console.h"
#include "help/help.h"

// Only stores its arguments; nothing is asked of the library here.
LogicalDisk::LogicalDisk(Controller* controller, std::string name, unsigned number, uint64_t id, int typeCode,
                         std::string typeName, bool redundant)
    : controller_(controller), name_(std::move(name)), number_(number), id_(id), typeCode_(typeCode),
      typeName_(std::move(typeName)), redundant_(redundant) {}

// The actions `command` dispatches on, by their word.
const std::pair<const char*, LogicalDisk::ActionHandler> LogicalDisk::kActions[] = {
    {"migrate", &LogicalDisk::migrateCommand}, {"show", &LogicalDisk::showCommand},
    {"flush", &LogicalDisk::flushCommand},     {"export", &LogicalDisk::removeCommand},
    {"remove", &LogicalDisk::removeCommand},   {"del", &LogicalDisk::deleteCommand},
    {"resume", &LogicalDisk::resumeCommand},   {"pause", &LogicalDisk::pauseCommand},
    {"set", &LogicalDisk::setCommand},         {"start", &LogicalDisk::startCommand},
    {"stop", &LogicalDisk::stopCommand},
};

// Follows kActions, where "export" and "remove" share removeCommand.
std::vector<std::string> LogicalDisk::actionWords() {
    return wordsOf(kActions);
}

// A missing action throws UnitCommandSyntax; a help word and "import" are tested before the table,
// and a word that matches nothing throws BadUnitCommand.
void LogicalDisk::command(std::istringstream& words) {
    std::string action;
    if (!(words >> action)) throwCode(CliError::UnitCommandSyntax);
    if (Console::isHelpWord(action)) {
        console().help().helpUnit("all");
        return;
    }
    // Accepted for scripts written for older tools; there is nothing to do.
    if (action == "import") return;
    // The handler reads its own words from the same stream, starting after the action word.
    for (const auto& [word, handler] : kActions) {
        if (action == word) {
            (this->*handler)(words);
            return;
        }
    }
    throwCode(CliError::BadUnitCommand);
}

// Only a bare "flush" flushes; a help word shows the flush help, any other word throws
// BadUnitFlush, and words after the first are not read.
void LogicalDisk::flushCommand(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) {
        flush();
    } else if (Console::isHelpWord(word)) {
        console().help().helpUnitBlock("flush");
    } else {
        throwCode(CliError::BadUnitFlush);
    }
}

std::string LogicalDisk::pathText() const {
    return "/" + controller_->name() + "/" + name_;
}

Family LogicalDisk::family() const {
    return controller_->family();
}

// The same three codes that unitKindOf maps to kSingle, kSpare and kJbod.
bool LogicalDisk::isSingleDrive() const {
    return typeCode_ == 11 || typeCode_ == 13 || typeCode_ == 15;
}

bool LogicalDisk::featureLevelAbove35() const {
    int above = 0;
    return api_fw_level_above_35(controller_->id(), &above) == 0 && above == 1;
}

bool LogicalDisk::featureLevelAbove36() const {
    int above = 0;
    return api_fw_level_above_36(controller_->id(), &above) == 0 && above == 1;
}

// --- Status and progress.

bool LogicalDisk::isTaskRunning(uint64_t id) {
    uint32_t running = 0;
    // Only an answer of 1 counts as running; a failed query throws.
    if (api_get_unit_task_running(id, &running) != 0) throwLibraryError();
    return running == 1;
}

std::string LogicalDisk::statusTextOf(uint64_t id) {
    uint8_t status = 0;
    if (api_get_unit_status(id, &status) != 0) throwLibraryError();
    // Kept for the JSON output even when the text returned is a paused form.
    shownStatus_ = status;
    const char* paused = unitPausedStatusText(status);
    // A status with no paused form, and every status on Alto, shows its plain name without asking
    // about the task.
    if (paused == nullptr || family().isAlto()) return unitStatusText(status);
    // A RAID-6 subunit rebuilds on its own; everywhere else the unit's task
    // decides for all its members.
    uint64_t judged = status == 223 && typeCode_ == 7 ? id : id_;
    // A running task shows the plain name, a stopped one the paused form.
    return isTaskRunning(judged) ? unitStatusText(status) : paused;
}

std::string LogicalDisk::statusText() {
    return statusTextOf(id_);
}

std::string LogicalDisk::percentText(uint64_t id) {
    // A multi-drive unit whose subunit list cannot be read shows "-"; an empty list does too,
    // except for type code 7, which goes on to ask the unit itself.
    if (!isSingleDrive()) {
        api_id_list subunits{};
        if (api_get_subunit_list(id, &subunits) != 0) return "-";
        if (subunits.count == 0 && typeCode_ != 7) return "-";
    }
    uint8_t status = 0;
    if (api_get_unit_status(id, &status) != 0) throwLibraryError();
    // Only a busy status has a percent to show.
    if (!isBusyStatus(status)) return "-";
    int percent = 0;
    if (api_get_unit_percent_complete(id, &percent) != 0) throwLibraryError();
    return std::to_string(percent) + "%";
}

std::pair<std::string, std::string> LogicalDisk::completionTexts() {
    // Both columns start as "-", which is what an idle unit or an unreadable or empty subunit list
    // keeps.
    std::pair<std::string, std::string> texts{"-", "-"};
    if (!isSingleDrive()) {
        api_id_list subunits{};
        // Unlike percentText, an empty subunit list gives "-" for type code 7 as well.
        if (api_get_subunit_list(id_, &subunits) != 0 || subunits.count == 0) return texts;
    }
    uint8_t status = 0;
    if (api_get_unit_status(id_, &status) != 0) throwLibraryError();
    if (!isBusyStatus(status)) return texts;
    int percent = 0;
    if (api_get_unit_percent_complete(id_, &percent) != 0) throwLibraryError();
    (status == 223 ? texts.first : texts.second) = std::to_string(percent) + "%";
    return texts;
}

bool LogicalDisk::needsAttention() {
    // No star on Alto or when the flags cannot be read; otherwise the star shows when bit value 4
    // is clear.
    if (family().isAlto()) return false;
    uint8_t flags = 0;
    if (api_get_unit_flags(id_, &flags) != 0) return false;
    return (flags & 4) == 0;
}

// --- Sizes, stripe and members.

std::string gigabytesText(uint64_t blocks) {
    std::ostringstream text;
    // 2097152 blocks of 512 bytes make 1073741824 bytes; the stream's default of six significant
    // digits turns 1953525168 blocks into "931.513".
    text << static_cast<double>(blocks) / 2097152.0;
    return text.str();
}

uint64_t LogicalDisk::capacityOf(uint64_t id) {
    uint64_t blocks = 0;
    if (api_get_unit_capacity(id, &blocks) != 0) throwLibraryError();
    return blocks;
}

uint64_t LogicalDisk::volumeBlocks(uint64_t volume) {
    uint64_t blocks = 0;
    if (api_get_unit_volume_sizes(volume, &blocks) != 0) throwLibraryError();
    return blocks;
}

std::string LogicalDisk::stripeText(uint64_t id) {
    uint32_t kbytes = 0;
    // A failed query and a zero stripe both give "-", whereas stripeCode throws on a failed query.
    if (api_get_unit_stripe_kbytes(id, &kbytes) != 0 || kbytes == 0) return "-";
    return std::to_string(kbytes) + "K";
}

std::string LogicalDisk::stripeColumn() {
    return stripeText(id_);
}

int LogicalDisk::stripeCode(bool cached) {
    // The cached path returns the field as it stands, whether a prototype's parse or an earlier
    // query set it.
    if (cached) return stripeCode_;
    uint32_t kbytes = 0;
    if (api_get_unit_stripe_kbytes(id_, &kbytes) != 0) throwLibraryError();
    // A stripe of 0 is the unstriped code 0 and is not looked up; a size stripeCodeOfKbytes does
    // not know throws BadStripeSize.
    int code = kbytes == 0 ? 0 : stripeCodeOfKbytes(kbytes);
    if (code < 0) throwCode(CliError::BadStripeSize);
    stripeCode_ = code;
    return code;
}

int LogicalDisk::groupSize(bool) {
    return 0;
}

std::vector<int> LogicalDisk::getDrives(bool cached) {
    // The cached path returns drives_ as a prototype's parse or the last query left it.
    if (cached) return drives_;
    api_id_list list{};
    if (api_get_unit_drive_list(id_, &list) != 0) throwLibraryError();
    // The query replaces drives_, so ports a prototype gathered are lost if this runs with cached
    // false.
    drives_.clear();
    for (uint32_t i = 0; i < list.count; ++i) {
        uint8_t port = 0xFF;
        // Only the port byte of each drive id is kept.
        if (api_split_drive_id(list.ids[i], nullptr, &port) != 0) throwLibraryError();
        drives_.push_back(port);
    }
    return drives_;
}

// --- Policies.

bool LogicalDisk::getIgnoreEcc(bool cached) {
    // Alto refuses even the cached read.
    if (family().isAlto()) throwCode(CliError::BadControllerOperation);
    // A non-redundant unit is never asked: it returns the field, which stays false unless
    // something set it.
    if (cached || !redundant_) return ignoreEcc_;
    uint32_t on = 0;
    if (api_get_ignore_ecc(id_, &on) != 0) throwLibraryError();
    ignoreEcc_ = on == 1;
    return ignoreEcc_;
}

// Asks the library on every call and leaves ignoreEcc_ untouched; only Alto gives "-".
std::string LogicalDisk::ignoreEccText() {
    if (family().isAlto()) return "-";
    uint32_t on = 0;
    if (api_get_ignore_ecc(id_, &on) != 0) throwLibraryError();
    return on == 1 ? "ON" : "OFF";
}

bool LogicalDisk::getWriteCache(bool cached) {
    if (cached) return writeCache_;
    uint32_t on = 0;
    if (api_get_unit_write_cache(id_, &on) != 0) throwLibraryError();
    // Only 1 counts as on; the answer also refreshes the cached field.
    writeCache_ = on == 1;
    return writeCache_;
}

bool LogicalDisk::getAutoVerify(bool cached) {
    if (cached) return autoVerify_;
    uint32_t on = 0;
    if (api_get_auto_verify(id_, &on) != 0) throwLibraryError();
    // Only 1 counts as on; the answer also refreshes the cached field.
    autoVerify_ = on == 1;
    return autoVerify_;
}

std::string LogicalDisk::autoVerifyText() {
    if (family().isAlto()) return "-";
    uint32_t on = 0;
    if (api_get_auto_verify(id_, &on) != 0) throwLibraryError();
    return on == 1 ? "ON" : "OFF";
}

std::string LogicalDisk::cacheText() {
    // Reset first, so a part that cannot be read shows as -1 and not as what an earlier call
    // found.
    shownCache_ = {};
    uint32_t write = 0;
    // At feature level 36 or lower only the write cache is read, and a failure to read it throws.
    if (!featureLevelAbove36()) {
        if (api_get_unit_write_cache(id_, &write) != 0) throwLibraryError();
        shownCache_.write = write == 1;
        return write == 1 ? "ON" : "OFF";
    }
    // With a read cache the column names both caches; a part that cannot be
    // read is left out.
    std::string text;
    uint32_t read = 0;
    if (api_get_read_cache_policy(id_, &read) == 0) {
        // Read 2 with write 1 gives "RiW", read 0 with write 1 gives "W", and read 0 with write 0,
        // or both queries failing, gives "OFF".
        text = read == 1 ? "Rb" : read == 2 ? "Ri" : "";
        // A read policy above 2 adds no letters and is recorded as unknown.
        shownCache_.read = read <= 2 ? static_cast<int>(read) : -1;
    }
    if (api_get_unit_write_cache(id_, &write) == 0) {
        if (write == 1) text += "W";
        shownCache_.write = write == 1;
    }
    return text.empty() ? "OFF" : text;
}

int LogicalDisk::parityCount() {
    throwCode(CliError::BadUnitOperation);
}

void LogicalDisk::flush() {
    std::ostream& out = console().out();
    // std::flush shows the line before the library call; each path below ends it with "Done." or
    // "Failed.".
    out << "Flushing write-cache on unit " << pathText() << " ..." << std::flush;
    // A spare holds no data of its own to write.
    if (typeCode_ == 13) {
        out << "Failed.\n";
        throwCode(CliError::BadUnitOperation);
    }
    // Any nonzero result is a failure; the progress line is finished before the library error is
    // thrown.
    if (logged_flush_unit_cache(id_) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n";
}
