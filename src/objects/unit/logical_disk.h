// A unit (array) of a controller. One class per unit type (unit_kinds.h)
// fills in or refuses what differs between the types; this base holds the
// command entry, the displays and the facts every type shares.
//
// A loaded unit asks the library for every fact it shows; its policy fields
// only cache what a caller asked for with `cached`.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/families.h"
#include "objects/unit/setting_modes.h"
#include "console/object.h"

class Controller;
class Json;

class LogicalDisk : public Object {
public:
    LogicalDisk(Controller* controller, std::string name, unsigned number, uint64_t id, int typeCode,
                std::string typeName, bool redundant);
    ~LogicalDisk() override = default;

    // The command entry: the action word and its arguments.
    void command(std::istringstream& words) override;
    // The action words `command` takes, in its table's order: the words the
    // completion offers and the manual must name.
    static std::vector<std::string> actionWords();
    // The setting keywords of `set` (without their "="), and the words that
    // `add` on a controller takes for a new unit ("stripe=", "noscan", ...),
    // each once, in their tables' order.
    static std::vector<std::string> setWords();
    static std::vector<std::string> addWords();
    // The fixed values of a set or add keyword (without its "="), or none
    // when its value is open.
    static std::vector<std::string> setValues(const std::string& keyword);
    static std::vector<std::string> addValues(const std::string& keyword);

    const std::string& name() const { return name_; }
    unsigned number() const { return number_; }
    uint64_t id() const { return id_; }
    int typeCode() const { return typeCode_; }
    const std::string& typeName() const { return typeName_; }
    bool redundant() const { return redundant_; }
    Controller* controller() const { return controller_; }
    // "/c0/u1".
    std::string pathText() const;
    // The unit's entry in the JSON output: its entry in the controller's
    // units, or the one `showInto` gave (a half of a migrating unit, whose
    // rows belong to that unit); null in the text mode.
    Json* facts();
    void showInto(Json* facts) { factsTarget_ = facts; }

    // --- Status and progress.

    // The unit's status name; RAID-6 builds it from its subunits.
    virtual std::string statusText();
    // The status name of this unit or one of its subunits, paused forms
    // included.
    std::string statusTextOf(uint64_t id);
    // Whether the background task of `id` runs (is not paused).
    bool isTaskRunning(uint64_t id);
    // "-" or the percent complete of `id`, as "37%".
    std::string percentText(uint64_t id);
    // The %RCmpl (first) and %V/I/M (second) columns of the unit tables.
    virtual std::pair<std::string, std::string> completionTexts();
    // The "*" behind the status in the unit's own table.
    bool needsAttention();

    // --- Sizes, stripe and members.

    // The size of the unit or subunit `id` in 512-byte blocks; throws when
    // it cannot be read.
    uint64_t capacityOf(uint64_t id);
    // The size of a volume of the unit in 512-byte blocks.
    uint64_t volumeBlocks(uint64_t volume);
    // "64K" for the unit or subunit `id`; "-" when it has no stripe.
    std::string stripeText(uint64_t id);
    // The Stripe column: `stripeText` of the unit, "-" for unstriped types.
    virtual std::string stripeColumn();
    // The stripe as a code (7 is 64K); 0 for unstriped types.
    virtual int stripeCode(bool cached);
    // Drives per RAID-5 group of a RAID-50; 0 for the other types.
    virtual int groupSize(bool cached);
    // The member drives' port numbers.
    std::vector<int> getDrives(bool cached);

    // --- Policies.

    bool getIgnoreEcc(bool cached);
    virtual std::string ignoreEccText();
    virtual bool getWriteCache(bool cached);
    bool getAutoVerify(bool cached);
    std::string autoVerifyText();
    // The Cache column: "RiW", "RbW", "Ri", "W", "ON" or "OFF". What it
    // read stays in `shownCache_`.
    virtual std::string cacheText();
    // The "durasafe" attribute of show.
    virtual void showDurasafe();
    // RAID-6: the number of parity drives; the other types refuse.
    virtual int parityCount();

    // --- Displays.

    // One row of the controller's unit table.
    virtual void printTableRow();
    // The unit's own table: its row, and those of its subunits, drives and
    // volumes as its type has them.
    virtual void printTable(bool withHeader);
    // The older info command addressed to this unit.
    virtual void infoCommand(std::istringstream& words);
    // Writes the unit's cached data to its drives, with its progress line.
    virtual void flush();

    // --- Creation and migration (a prototype: a unit not yet created).

    // Parses, validates and creates the unit, then applies the settings
    // asked for, reading the words of `syntax`.
    virtual int create(std::istringstream& words, CreateSyntax syntax);
    virtual bool parseLegacyCreateWords(std::istringstream& words);
    virtual bool parseAddWords(std::istringstream& words);
    virtual bool validateCreate();
    // A migration destination: takes over the source's settings, then reads
    // the migrate words; validateMigrate checks the path and the result.
    virtual bool parseMigrateWords(LogicalDisk& source, std::istringstream& words);
    virtual bool validateMigrate(LogicalDisk& source);

    // --- Tasks and settings.

    // The older maintenance syntax: "start"/"stop" a verify, or
    // "pause"/"resume"/"p<list> [ignoreecc]" a rebuild.
    virtual bool legacyVerifyCommand(std::istringstream& words);
    virtual int legacyRebuildCommand(std::istringstream& words);
    // Rebuilds onto the drives in `drives_`.
    virtual int startRebuild(bool ignoreEcc);
    virtual int resumeRebuild();
    virtual int pauseRebuild();
    virtual void setIgnoreEcc(bool on);
    int setWriteCache(bool on, SetMode mode);
    void setReadCache(const std::string& value, bool forNewUnit);
    virtual void setDurasafe(const std::string& value);
    void setAutoVerify(bool on);

    // --- Fields a prototype fills from the command words; a loaded unit
    // keeps what its getters last asked.
    int stripeCode_ = 0;
    int group_ = 0;
    std::vector<int> drives_;
    bool writeCache_ = true;
    bool autoVerify_ = false;
    bool ignoreEcc_ = false;
    int scanAfterCreate_ = 1;
    std::vector<int> keptDrives_;
    std::vector<int> workDrives_;
    std::string label_;
    int readCacheRequest_ = 2;
    bool noQueuing_ = false;
    std::string durasafeRequest_;
    int resyncRequest_ = 0;
    std::vector<uint64_t> volumeSizes_;
    // RAID-50: "group=" was given, so the drive count does not choose it.
    bool groupGiven_ = false;

protected:
    // The settings a new unit receives after its creation, each with its
    // progress line (unit_post_create.cpp).
    void applyNewUnitSettings();

    // The family of the controller this belongs to.
    Family family() const;
    // JBOD, SPARE and SINGLE: one drive and no subunits.
    bool isSingleDrive() const;

    // --- The unit table (unit_table.cpp).
    void printTableHeader();
    // The unit's own row; `port` and `stripe` differ between the variants.
    // `withSize`: the row shows the unit's size (a migrating unit's shows
    // "-").
    void printUnitRow(const std::string& port, const std::string& stripe, bool withSize, bool withMarker);
    void printSingleLevel(bool withHeader);
    void printTwoLevel(bool withHeader);
    // `groupStripes`: the subunit rows show their stripe (RAID-50).
    void printThreeLevel(bool withHeader, bool groupStripes);
    void printVolumeRows();
    // The row of a member that stands for one drive (a subunit row of a
    // two-level table, a drive row of a three-level one).
    // Its facts join the subunits of `parent` (null in the text mode).
    void printMemberRow(Json* parent, const std::string& rowName, unsigned index, uint64_t member);
    // "p3" or "-" and the status with the WARNING rule, for a row of the
    // member `id` that stands for one drive.
    std::string drivePortCell(uint64_t id, int& port);
    std::string driveStatusCell(uint64_t id, int port);

    // --- The commands of the command entry, by action word.
    void flushCommand(std::istringstream& words);
    void setCommand(std::istringstream& words);
    void startCommand(std::istringstream& words);
    void stopCommand(std::istringstream& words);
    void pauseCommand(std::istringstream& words);
    void resumeCommand(std::istringstream& words);
    void removeCommand(std::istringstream& words);
    void deleteCommand(std::istringstream& words);
    void migrateCommand(std::istringstream& words);

    // --- Background tasks (unit_rebuild.cpp, unit_verify.cpp).
    // "start rebuild" with the words after the task word.
    void startRebuildWords(const std::vector<std::string>& words);
    void startVerify();
    void stopVerify();
    // The types that rebuild: the redundant ones and a migrating unit.
    bool canRebuild() const;

    // --- Show (unit_show.cpp).
    void showCommand(std::istringstream& words);
    void showAttribute(const std::string& word);
    std::string showAllList();
    void showTaskStatus(bool rebuild);
    void showInitializeStatus();
    // Prints `lead` and runs `value`, which prints the rest of the line; a
    // failure inside is reported on the error stream and the show goes on.
    // In the JSON output `value` sets its facts on the Shown it is given;
    // after a failure the fact `key` is null and the error joins the
    // document's errors.
    template <typename F>
    void showGuarded(const std::string& lead, const char* key, F value);

    // --- The older info forms (unit_info.cpp).
    void printOldBlock();

    // Whether the controller's firmware feature level is above 35 or 36; a
    // failed query counts as no.
    bool featureLevelAbove35() const;
    bool featureLevelAbove36() const;

    Json* factsTarget_ = nullptr;
    Controller* controller_;
    std::string name_;
    unsigned number_;
    uint64_t id_;
    int typeCode_;
    std::string typeName_;
    bool redundant_;

    // The status name and, in `code`, the status byte it was made of (-1
    // when it came from several, as a RAID-6's does).
    std::string statusShown(int& code);

    // What the last status and cache texts were made of, for the JSON
    // output: the status byte (-1 when the text came from several, as a
    // RAID-6's does), the read cache (-1 unknown, 0 off, 1 basic, 2
    // intelligent) and the write cache (-1 unknown, 0 off, 1 on).
    int shownStatus_ = -1;
    struct ShownCache {
        int read = -1, write = -1;
    } shownCache_;

private:
    using ActionHandler = void (LogicalDisk::*)(std::istringstream&);
    static const std::pair<const char*, ActionHandler> kActions[];
};

// The status facts of a unit or subunit row in `facts`: the status token,
// its code (`code` -1: null), its text and its conditions.
void unitStatusFactsOf(Json& facts, const std::string& text, int code);

// `blocks` 512-byte blocks in gigabytes as the unit tables show them
// ("931.513").
std::string gigabytesText(uint64_t blocks);

// A prototype of the class that the type word of add, createunit or migrate
// names ("raid5", "single", ...), with the defaults of a new unit; null for
// a word that names no class.
std::unique_ptr<LogicalDisk> makePrototype(const std::string& typeWord, Controller* controller);

// The loaded unit of the class that `typeCode` names; null for a type code
// that has no class.
std::unique_ptr<LogicalDisk> makeLoadedUnit(int typeCode, Controller* controller, const std::string& name,
                                            unsigned number, uint64_t id);
