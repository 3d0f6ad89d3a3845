// The media scan of the old series: started or stopped with
// "/c0 start mediascan" or the older "maint mediascan c0 start".
#include <string>
#include <vector>

#include "errors/vx_exception.h"
#include "library/api_config.h"
#include "objects/controller/controller.h"
#include "console/console.h"
#include "help/help.h"

// Starts or stops the old series' media scan. mediaScanAction checks every word of the slash-path
// form before acting, and mediaScanCommand reads the maint form's action and at most one further
// word. Both end in mediaScan, which refuses newer-series controllers and sends the library
// request.
void Controller::mediaScanAction(bool start, std::istringstream& words) {
    std::vector<std::string> list;
    for (std::string word; words >> word;) {
        // A mistyped word stops the command before anything is sent.
        if (word.find("mediascan") == std::string::npos && !Console::isHelpWord(word))
            throwCode(CliError::BadControllerCommandValue);
        list.push_back(word);
    }
    // Each accepted word acts once, in order, so "mediascan mediascan" sends the request twice,
    // and a help word prints the start or stop help instead.
    if (list.empty()) throwCode(CliError::ControllerCommandSyntax);
    for (const std::string& word : list) {
        if (Console::isHelpWord(word))
            console().help().helpController(start ? "start" : "stop");
        else
            mediaScan(start);
    }
}

void Controller::mediaScanCommand(std::istringstream& words) {
    std::string action;
    words >> action;
    if (action != "start" && action != "stop") throwCode(CliError::BadMaintArgument);
    // One word after the action is read and not examined; any word after it is an error.
    std::string further;
    words >> further;
    if (Console::wordsLeft(words)) throwCode(CliError::BadMaintArgument);
    mediaScan(action == "start");
}

void Controller::mediaScan(bool start) {
    if (family_.isNewerSeries()) throwCode(CliError::BadControllerOperation);
    std::ostream& out = console().out();
    out << "Sending MediaScan-" << (start ? "Start" : "Stop") << " request to /" << number_ << " ... " << std::flush;
    if ((start ? api_start_mediascan(handle_) : api_stop_mediascan(handle_)) != 0) {
        out << "Failed.\n";
        throwLibraryError();
    }
    out << "Done.\n\n";
}
