// --help and --version: a short usage and the tool's version on standard
// output, status 0.
#include "shell/start_options.h"

#include <string>

#include "console/version.h"
#include "shell/completion.h"

// The whole usage is one string built from adjacent literals, so it is written by a single
// insertion on `out`.
void printUsage(std::ostream& out) {
    out << "Usage: vx_cli                an interactive prompt\n"
           "       vx_cli COMMAND...     one command, such as: vx_cli /c0 show\n"
           "       vx_cli -f FILE        the commands of FILE, one a line, up to the first error\n"
           "       vx_cli --json ...     a command's or FILE's result as JSON (also -j, --json=pretty)\n"
           "       vx_cli --check ...    a monitoring plugin's check of every controller\n"
           "       vx_cli --metrics FILE the controllers' state as a Prometheus textfile\n"
           "       vx_cli --follow ...   one JSON line per change of the controllers' state\n"
           "       vx_cli --help         this text\n"
           "       vx_cli --version      the tool's version\n"
           "\n"
           "Inspects and configures the RAID controllers of the host: controllers (/cN),\n"
           "units (/cN/uM), drive ports (/cN/pM), phys (/cN/phyM), the battery backup\n"
           "unit (/cN/bbu) and enclosures (/cN/eM, /eN). It must be run as root.\n"
           "\n"
           "The commands: vx_cli help. The full manual: man vx_cli.\n";
}

bool runStartOption(int argc, const char* const argv[], std::ostream& out, int& status) {
    // Hidden: the bash completion's question, never a user's.
    if (argc == 3 && std::string(argv[1]) == "--complete") {
        status = runComplete(argv[2], out);
        return true;
    }
    // Any other count, such as "vx_cli --help extra" with argc 3, is not a start option and is run
    // as a command.
    if (argc != 2) return false;
    std::string option = argv[1];
    if (option == "--help") {
        printUsage(out);
    } else if (option == "--version") {
        out << "vx_cli " << kCliVersion << "\n";
    } else {
        // A single argument that is neither option, such as "show", returns false and leaves
        // `status` untouched.
        return false;
    }
    // Both --help and --version end with status 0.
    status = 0;
    return true;
}
