// The program entry: answers --help and --version, else creates the Shell,
// checks the user's rights, runs the mode the arguments choose and turns what
// escapes into the exit status.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "errors/vx_exception.h"
#include "library/host.h"
#include "shell/shell.h"
#include "shell/start_options.h"

namespace {

int run(int argc, char* argv[]) {
    std::unique_ptr<Shell> shell;
    try {
        shell = std::make_unique<Shell>();
        if (!api_is_administrator()) throwCode(CliError::NotAdministrator);
        if (argc <= 0) throwCode(CliError::Syntax);
        if (argc == 1)
            shell->runInteractive();
        else if (argc == 3 && std::string(argv[1]).rfind("-f", 0) == 0)
            shell->runCommandFile(argv[2]);
        else
            shell->runArgumentLine(argc, argv);
    } catch (const VX_Exception& e) {
        shell.reset();
        std::cerr << e.messageLine() << "\n";
        return 1;
    } catch (const std::exception& e) {
        shell.reset();
        std::cerr << "std::exception: " << e.what() << "\n";
        return 1;
    } catch (...) {
        shell.reset();
        std::cerr << "Error: Unexpected exception was caught!\n";
        return 1;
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
    if (!runStartOption(argc, argv, std::cout, status)) status = run(argc, argv);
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
