// vx_sim: the lab's own tool. It writes a lab from a scenario or a file and
// shows or exports the current one, through the same store the simulated
// driver uses, so it sees and takes the same lock and the same file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "platform/sim/lab_store.h"
#include "platform/sim/tool/verbs.h"
#include "platform/standard_streams.h"

namespace {

int runHelp(const VerbArgs& args);

struct Verb {
    const char* name;
    size_t minArgs, maxArgs;
    int (*run)(const VerbArgs& args);
    const char* arguments;  // as the usage line shows them
    const char* summary;
};

const Verb kVerbs[] = {
    {"init", 0, 1, runInit, "[SCENARIO|FILE]", "write a new lab from a built-in scenario or a JSON file"},
    {"show", 0, 0, runShow, "", "summarise the lab"},
    {"export", 0, 0, runExport, "", "print the lab's JSON"},
    {"pull", 1, 1, runPull, "/cN/pM", "pull the drive out of its port"},
    {"insert", 1, 1, runInsert, "/cN/pM", "put a pulled drive back"},
    {"fail", 1, 2, runFail, "/cN/pM [STATUS]", "give the drive a failure status (device-error)"},
    {"advance", 1, 1, runAdvance, "SECONDS", "move the lab's clock forward"},
    {"mount", 1, 1, runMount, "/cN/uM", "mark a volume on the unit's disk as in use"},
    {"unmount", 1, 1, runUnmount, "/cN/uM", "mark the unit's disk as having no volume in use"},
    {"post", 3, 64, runPost, "/cN CODE SEVERITY [PARAM [MESSAGE...]]", "queue an event of any code and severity"},
    {"workload", 5, 6, runWorkload, "/cN/uM|/cN/pM READS WRITES KB MS [DEPTH]", "set a steady workload (0 0: none)"},
    {"image", 2, 7, runImage, "/cN FILE [WORDS]",
     "write a firmware image (size=, level=, lowest=, version=, damage=)"},
    {"reset", 1, 1, runReset, "/cN", "reset the controller: a downloaded firmware runs"},
    {"fault", 1, 64, runFault, "add|list|clear [RULE]",
     "make requests fail (RULE: trace words, error|os-error CODE [after K] [once|times N])"},
    {"help", 0, 0, runHelp, "", "print this text"},
};

std::string usageLine(const Verb& verb) {
    std::string line = std::string("vx_sim ") + verb.name;
    if (verb.arguments[0]) line += std::string(" ") + verb.arguments;
    return line;
}

void printUsage(std::ostream& out) {
    out << "usage: vx_sim VERB [ARGUMENTS]\n"
           "The lab's tool: writes, shows and exports the simulated controllers' state.\n"
           "The lab file is $VX_SIM_STATE, else vx_sim.json in the Qelt data folder.\n\n";
    for (const Verb& verb : kVerbs) {
        std::string line = usageLine(verb);
        line.resize(std::max<size_t>(line.size() + 2, 31), ' ');
        out << "  " << line << verb.summary << "\n";
    }
    std::string scenarios;
    for (const auto& name : scenarioNames()) scenarios += (scenarios.empty() ? "" : ", ") + name;
    out << "\nScenarios: " << scenarios << " (init writes \"default\" when given none).\n"
        << "vx_sim --help prints this text, vx_sim --version the version; the manual: man vx_sim.\n";
}

// Asked for, the usage is the answer and goes to standard output; after a
// mistake it goes to standard error.
int runHelp(const VerbArgs&) {
    printUsage(std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file: a closed standard stream would hand its
    // number to that file (the lab file's temporary, an image), and the
    // output meant for it would land there.
    if (!openStandardStreams()) return 1;
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    std::string name = argv[1];
    // The options every command-line tool answers; the version is the one
    // vx_cli reports, as both are built and shipped together.
    if (argc == 2 && name == "--help") name = "help";
    if (argc == 2 && name == "--version") {
        std::cout << "vx_sim " << VX_VERSION << "\n";
        return std::cout.flush() ? 0 : 1;
    }
    VerbArgs args(argv + 2, argv + argc);
    for (const Verb& verb : kVerbs) {
        if (name != verb.name) continue;
        if (args.size() < verb.minArgs || args.size() > verb.maxArgs) {
            std::cerr << "usage: " << usageLine(verb) << "\n";
            return 2;
        }
        try {
            int status = verb.run(args);
            // An export to a full disk must not pass for a good one.
            errno = 0;
            if (!std::cout.flush()) {
                int code = errno;
                std::cerr << "vx_sim: cannot write the output: " << (code ? std::strerror(code) : "write error")
                          << "\n";
                return 1;
            }
            return status;
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << "vx_sim: " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "vx_sim: unknown verb \"" << name << "\"\n";
    printUsage(std::cerr);
    return 2;
}
