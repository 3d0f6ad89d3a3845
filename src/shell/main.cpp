// The program entry: answers --help and --version, hands a monitoring run
// (--check, --metrics, --follow) to its runner, else takes the leading
// options, creates the Shell, checks the user's rights, runs the mode the
// arguments choose and turns what escapes into the exit status.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/report.h"
#include "errors/vx_exception.h"
#include "library/host.h"
#include "monitor/monitor_run.h"
#include "shell/json_output.h"
#include "shell/shell.h"
#include "shell/start_options.h"

namespace {

enum class JsonForm { Off, Compact, Pretty };

// The options that may come before the command, each changing how it
// prints. A trailing word would not do: an older build would take it for
// an unknown word of the command and print text.
struct LeadingOption {
    const char* word;
    JsonForm json;
};
const LeadingOption kLeadingOptions[] = {
    {"--json", JsonForm::Compact},
    {"-j", JsonForm::Compact},
    {"--json=pretty", JsonForm::Pretty},
};

// Takes the leading options off `args` (the arguments after the program's
// name); what is left is the command as before.
JsonForm takeLeadingOptions(std::vector<std::string>& args) {
    JsonForm json = JsonForm::Off;
    while (!args.empty()) {
        const LeadingOption* found = nullptr;
        for (const LeadingOption& option : kLeadingOptions)
            if (args.front() == option.word) found = &option;
        if (found == nullptr) break;
        json = found->json;
        args.erase(args.begin());
    }
    return json;
}

int run(bool noProgramName, std::vector<std::string> args, std::optional<JsonOutput>& json) {
    std::unique_ptr<Shell> shell;
    JsonCommand command;
    command.argv = args;
    // What escapes is printed for a person on standard error; in the JSON
    // mode a document tells of it too, unless a command's document did.
    auto failed = [&](const std::string& printed, const VX_Exception& e) {
        shell.reset();
        std::cerr << printed;
        if (json) json->writeFailure(command, errorEntry(e, ""));
        return 1;
    };
    try {
        shell = std::make_unique<Shell>();
        if (json) {
            json->setHost(shell->hostName(true));
            shell->setJsonOutput(&*json);
        }
        if (!api_is_administrator()) throwCode(CliError::NotAdministrator);
        if (noProgramName) throwCode(CliError::Syntax);
        if (args.empty() && json)
            throw VX_Exception("Error: The interactive prompt has no JSON output; give --json a command, "
                               "or a command file with -f.",
                               ErrorOrigin{"cli", -1, "json_needs_command"});
        std::vector<const char*> argv = {"vx_cli"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        int argc = static_cast<int>(argv.size());
        if (argc == 1) {
            shell->runInteractive();
        } else if (argc == 3 && args[0].rfind("-f", 0) == 0) {
            if (json) json->setLines(true);
            shell->runCommandFile(args[1]);
        } else {
            shell->runArgumentLine(argc, argv.data());
        }
    } catch (const VX_Exception& e) {
        return failed(e.messageLine() + "\n", e);
    } catch (const std::exception& e) {
        std::string text = std::string("std::exception: ") + e.what();
        return failed(text + "\n", VX_Exception(text));
    } catch (...) {
        const char* text = "Error: Unexpected exception was caught!";
        return failed(std::string(text) + "\n", VX_Exception(text));
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before anything opens a file: a closed standard stream would hand its
    // number to that file, and the output meant for it would land there.
    if (!api_open_standard_streams()) return 1;
    // Standard error is unbuffered and tied to standard output, so error
    // lines appear in order with the normal output.
    std::cerr.setf(std::ios::unitbuf);
    std::cerr.tie(&std::cout);
    int status = 0;
    if (!runStartOption(argc, argv, std::cout, status)) {
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (isMonitoringRun(args)) {
            status = runMonitoring(args, std::cout, std::cerr);
        } else {
            JsonForm form = takeLeadingOptions(args);
            std::optional<JsonOutput> json;
            if (form != JsonForm::Off) json.emplace(std::cout, form == JsonForm::Pretty);
            status = run(argc <= 0, args, json);
        }
    }
    // Output that never arrived (a full disk, a closed or broken stream) is
    // a failure of its own, not a silent success.
    errno = 0;
    if (!std::cout.flush()) {
        int code = errno;
        std::cerr << "vx_cli: cannot write the output: " << (code ? std::strerror(code) : "write error") << "\n";
        return 1;
    }
    return status;
}
