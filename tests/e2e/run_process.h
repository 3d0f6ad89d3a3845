// Runs a program with given arguments, environment, folder and standard
// input, and collects what it prints and its exit status.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    std::string out;   // standard output, or both streams when merged
    std::string err;
    int status = -1;   // exit status; 128 + signal number when killed
};

// `closed` lists standard descriptors (0, 1, 2) the program starts without;
// nothing is written to or read from those.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& folder, const std::string& input, bool mergeStreams,
                         const std::vector<int>& closed = {});
