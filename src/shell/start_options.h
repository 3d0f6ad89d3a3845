// The options that stand for the whole argument line instead of a command:
// --help, --version and the completion's hidden --complete LINE. They are
// answered before the Shell exists, so they touch no controller and write
// nothing.
#pragma once

#include <ostream>

// When `argc`/`argv` hold one of these options, prints its answer on `out`,
// sets `status` and returns true; otherwise returns false and the arguments
// are a command as before.
bool runStartOption(int argc, const char* const argv[], std::ostream& out, int& status);

// The short usage that --help prints.
void printUsage(std::ostream& out);
