// A drive port of a controller (a virtual port on the newest generation)
// and the drive on it. The port keeps no drive facts: every row and
// attribute asks the library afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/families.h"
#include "objects/value_words.h"
#include "console/object.h"

class Controller;
class Json;

class Port : public Object {
public:
    Port(Controller* controller, std::string name, int number, uint64_t id);

    void command(std::istringstream& words) override;
    // The action words `command` takes, in its table's order: the words the
    // completion offers and the manual must name.
    static std::vector<std::string> actionWords();
    // The keywords of `set` (without their "="), and the fixed values of one.
    static std::vector<std::string> setWords();
    static std::vector<std::string> setValues(const std::string& keyword);

    const std::string& name() const { return name_; }
    int number() const { return number_; }
    uint64_t id() const { return id_; }
    const std::string& path() const { return path_; }
    // The port's entry in its controller's ports in the JSON output; null
    // in the text mode.
    Json* facts() const;

    // The drive row of the drive tables, in the older or newer layout; the
    // header is printed only when asked for.
    virtual void printRow(bool newerLayout, bool withHeader);
    // The port's row of the I/O statistics table with its pending I/O count.
    virtual void printIoRow(uint16_t count);
    // Where a statistics row's figures come from.
    enum class PerfSource { Instant, AverageOnController, AverageOnDrive };
    // The statistics rows of the controller's performance monitor tables
    // (without their header) and of the port's own displays (with it).
    void printAverageRow(PerfSource source, bool withHeader);
    void printExtendedRow(bool withHeader);
    // One drive attribute of the older info command.
    virtual void infoAttribute(const std::string& word);

    // Takes the drive out of the configuration, after asking unless
    // `confirmed`; a drive of a migrating unit is refused.
    void removeDrive(bool confirmed);

    // What the drive tables show of the drive's unit.
    struct DriveUnit {
        std::string text;        // "u1", "u?" or "-"
        bool isUnit = false;     // the text names a unit
        std::string statusName;  // the unit's status name, when it is one
    };

protected:
    // The family of the controller this belongs to.
    Family family() const;
    // The newer layout: the newest generation, and the one before it with
    // the extended features.
    bool newerLayout() const;

    // --- Drive facts (port_rows.cpp).
    // The drive status byte; a failed query throws.
    uint8_t driveStatus() const;
    // A failed status query or an empty port: no drive.
    bool hasDrive() const;
    // The drive's unit. `forRow`: the form of the drive rows, where a failed
    // lookup throws and a drive in use by no visible unit shows "u?";
    // otherwise a failed lookup gives "-" and the status "Unknown".
    DriveUnit driveUnit(bool forRow) const;
    // The Status cell: the unit's status for an OK drive of a unit, else the
    // drive's own status.
    static std::string statusCell(uint8_t status, const DriveUnit& unit);
    // The enclosure slot index of the drive, or 0xFF when it is in none.
    uint8_t slotIndex() const;
    // "/e0/slt3" ("/c0/e0/slt3" on the newest generation) or "-".
    std::string enclosureSlotText() const;
    // Printed through `facts` (nothing in the JSON mode).
    void printHeader(bool newerLayout, Json* facts) const;

    // --- Show (port_show.cpp).
    void showCommand(std::istringstream& words);
    void showAttribute(const std::string& word);
    std::string showAllList() const;
    // Throws BadControllerPortCommand before Tenor B, then PortStateForbids
    // without a drive.
    void requireDrive() const;
    // An identity text and the fact `key` it gives.
    template <size_t N>
    void showText(const char* label, const char* key, int (*query)(uint64_t, char (&)[N])) const;
    // A count and the fact `key`; a failed query prints its error in the
    // line, and the fact is null with the error in the document's errors.
    void showCount(const char* label, const char* key, int (*query)(uint64_t, uint32_t*), const char* unit) const;
    // The error of a value that could not be read: its text in the line
    // (`lead`, the message, `ending`) or, in the JSON mode, null for `key`
    // and the error among the document's.
    void showValueError(const char* lead, const char* key, const char* ending = "\n\n") const;
    void showNcq() const;
    void showIoStat();

    // --- Drive performance statistics (port_perf_stats.cpp).
    void showPerfStats(std::istringstream& words);
    void clearPerfStats(std::istringstream& words);
    void clearStats(int type);
    // The port, status and unit cells; false when the port has no figures.
    bool printStatsCells();
    void printCellsHeader();
    void printAverageValues(PerfSource source);
    void printHistogram(bool onDrive);
    void printLongCommands(bool onDrive);

    // --- Changes (port.cpp).
    void setCommand(std::istringstream& words);
    void setIdentify(const std::string& value, std::istringstream& words);
    void removeCommand(std::istringstream& words);

    Controller* controller_;
    std::string name_;
    int number_;
    uint64_t id_;
    std::string path_;

private:
    using ActionHandler = void (Port::*)(std::istringstream&);
    static const std::pair<const char*, ActionHandler> kActions[];
    // The words of `set`.
    struct SetWord {
        const char* keyword;  // without its "="
        bool whole;           // only "KEYWORD=VALUE" with a value of the list; else the keyword anywhere
        void (Port::*handler)(const std::string& value, std::istringstream& words);
        const ValueWords* values;
    };
    static const SetWord kSetWords[];
    void clearPerfStatsWord(const std::string& value, std::istringstream& words);
};
