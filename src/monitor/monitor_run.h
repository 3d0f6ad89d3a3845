// The monitoring runs of vx_cli, chosen by the first argument:
//
//   vx_cli --check [-t SECONDS] [--exclude PATH]...
//   vx_cli --check --snapshot FILE --max-age SECONDS [--exclude PATH]...
//   vx_cli --metrics FILE [--snapshot FILE] [-t SECONDS]
//   vx_cli --follow [--oneshot] [--interval SECONDS] [--state FILE] [-t SECONDS]
//   vx_cli --follow --test
//
// They take options only (no command words) and run no prompt
// (docs/monitoring.md).
#pragma once

#include <ostream>
#include <string>
#include <vector>

// True when `args` (the arguments after the program's name) ask for a
// monitoring run.
bool isMonitoringRun(const std::vector<std::string>& args);

// Runs it, writing on `out` and `err`; the exit status.
int runMonitoring(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
