// The battery backup unit of a controller: its table row, its attribute
// lines, and the enable, disable and capacity test commands. The old series
// has no battery backup unit to ask: its values are "-".
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/json.h"
#include "console/object.h"
#include "library/families.h"

class Controller;

class BBU : public Object {
public:
    explicit BBU(Controller* controller);

    void command(std::istringstream& words) override;
    // The action words `command` takes, in its table's order: the words the
    // completion offers and the manual must name.
    static std::vector<std::string> actionWords();

    // The presence flags: `useCache` answers what was last asked (the
    // presence at construction until a display asks again).
    bool isPresent(bool useCache);
    bool isBatteryPresent(bool useCache);

    // The BBU column of the system summary; with `facts` also what it tells
    // as the JSON output's BBU ("path", "status", "status_code",
    // "status_text").
    std::string summaryText(Json* facts = nullptr);
    // The battery table of the controller's display; nothing without a
    // present, online battery backup unit.
    void printTable();
    // The BBU's object in its controller's entry of the JSON output (made
    // with its path on first use); null in the text mode.
    Json* facts();

    // --- Value texts, each asked anew.
    std::string onlineStateText();
    std::string readyText();
    std::string statusText();
    // The status code behind statusText; throws the library error.
    int statusCode();
    std::string voltageText();
    std::string temperatureStatusText();
    std::string temperatureValueText();
    std::string capacityText();
    std::string installDateText();
    std::string lastTestText();
    std::string serialText();
    std::string firmwareText();
    std::string bootloaderText();
    std::string pcbText();

protected:
    // The family of the controller this belongs to.
    Family family() const;
    void show(std::istringstream& words);
    void showAttribute(const std::string& word);
    void enable(std::istringstream& words);
    void disable(std::istringstream& words);
    void test(std::istringstream& words);
    // Asks `question` until the answer is yes or no; true for yes. An
    // empty answer, or the end of input, is no.
    bool askYesNo(const std::string& question);

    Controller* controller_;
    std::string onlineStateAtStart_;
    bool present_ = false;
    bool batteryPresent_ = false;

private:
    using ActionHandler = void (BBU::*)(std::istringstream&);
    static const std::pair<const char*, ActionHandler> kActions[];
};

// The texts of the library's BBU answers.
const char* bbuStatusName(int status);
const char* bbuReadyName(uint32_t ready);
const char* bbuLevelName(int level);  // voltage and temperature statuses
// The JSON output's token of a BBU status code ("ok", "no_battery", ...).
const char* bbuStatusToken(int status);
// The status code a name of `bbuStatusName` stands for; -1 for none.
int bbuStatusCodeOf(const std::string& name);
// A level the displays show ("OK", "TooLow"; "-" when it cannot be read)
// as the JSON output's token, null for "-".
Json bbuLevelToken(const std::string& text);
// A date the displays show, "01-Dec-2025", as "2025-12-01"; null for any
// other text.
Json bbuIsoDate(const std::string& text);
