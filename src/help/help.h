// The built-in command reference. Every text goes to the console's output;
// an unrecognised topic or sub-topic throws BadHelpArgument.
#pragma once

#include <sstream>
#include <string>

class Help {
public:
    // Reads VX_CLI_STYLE once: "OLD" (any case) selects the older texts.
    Help();
    explicit Help(bool newStyle) : newStyle_(newStyle) {}
    virtual ~Help() = default;

    bool newStyle() const { return newStyle_; }

    // The help command: topic words from `words`; `defaultTopic` ("focus" or
    // "all") when none is given.
    void printHelp(std::istringstream& words, const std::string& defaultTopic);
    void helpOverview(const std::string& topic);

    // Topic printers; each takes its sub-topic ("all" prints every block).
    void helpController(const std::string& sub);            // /cx
    void helpControllerShow(const std::string& sub);        // /cx show
    void helpUnit(const std::string& sub);                  // /cx/ux
    void helpPort(const std::string& sub);                  // /cx/px
    void helpPhy(const std::string& sub);                   // /cx/phyx
    void helpBbu(const std::string& sub);                   // /cx/bbu
    void helpEnclosure(const std::string& sub);             // /ex
    void helpControllerEnclosure(const std::string& sub);   // /cx/ex
    void helpSlot(const std::string& sub);                  // /ex/slotx
    void helpControllerSlot(const std::string& sub);        // /cx/ex/slotx
    void helpFan(const std::string& sub);                   // /cx/ex/fanx
    void helpTenorFan(const std::string& sub);              // /ex/fanx
    void helpTemp(const std::string& sub);                  // /cx/ex/tempx
    void helpTenorTemp(const std::string& sub);             // /ex/tempx
    void helpPowerSupply(const std::string& sub);           // /cx/ex/pwrsx
    void helpAlarm(const std::string& sub);                 // /cx/ex/almx
    void helpShell(const std::string& sub);                 // show flush rescan update commit focus
    // Every shell error line in code order (the "error" topic).
    void helpError();

    // Legacy printers.
    void helpInfo();
    void helpAlarms();
    void helpSet();
    void helpMaint();
    void helpSched();
    void helpQuit();

    // Single blocks printed by the objects' own "help" actions.
    // Unit: "start", "pause", "resume", "stop" take the task ("all",
    // "rebuild", "verify"); the others ignore it.
    void helpUnitBlock(const std::string& block, const std::string& task = "all");
    // Port: "show", "remove", "set", or only the dpmstat part of show or
    // set: "show dpmstat", "set dpmstat".
    void helpPortBlock(const std::string& block);
    // The legacy createunit block (as in the maint topic).
    void helpCreateUnit();

private:
    bool newStyle_ = true;
};
