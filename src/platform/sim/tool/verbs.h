// The verbs of vx_sim. Each verb is one row of the table in vx_sim_main.cpp;
// a new verb is a handler here and a row there.
#pragma once

#include <string>
#include <vector>

using VerbArgs = std::vector<std::string>;

// Each handler prints its result on standard output and returns the exit
// status; failures are thrown (LabError or std::runtime_error) and printed
// by main.
int runInit(const VerbArgs& args);
int runShow(const VerbArgs& args);
int runExport(const VerbArgs& args);
int runPull(const VerbArgs& args);
int runInsert(const VerbArgs& args);
int runFail(const VerbArgs& args);
int runAdvance(const VerbArgs& args);
int runMount(const VerbArgs& args);
int runUnmount(const VerbArgs& args);
int runPost(const VerbArgs& args);
int runWorkload(const VerbArgs& args);
int runImage(const VerbArgs& args);
int runReset(const VerbArgs& args);
int runFault(const VerbArgs& args);
