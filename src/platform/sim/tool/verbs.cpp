// init, show and export: writing a lab and looking at it.
#include <iostream>
#include <stdexcept>

#include "platform/sim/lab_file.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/lab_text.h"
#include "platform/sim/tool/lab_summary.h"
#include "platform/sim/tool/verbs.h"

namespace {

bool isScenario(const std::string& name) {
    for (const auto& known : scenarioNames())
        if (name == known) return true;
    return false;
}

std::string scenarioList() {
    std::string list;
    for (const auto& name : scenarioNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// A lab document from a user's file, parsed and checked before anything
// is written, so that a bad file leaves the current lab as it was. It is
// read as the lab file itself is: a regular file (a FIFO would block, a
// device might never end) of at most the lab file's size.
LabJson readLabFile(const std::string& file) {
    std::string text;
    labfile::Stamp stamp;
    bool found = false;
    try {
        found = labfile::read(file, kMaxLabFileBytes, LabStore::tooLarge(), text, stamp);
    } catch (const labfile::Failure& f) {
        throw std::runtime_error(file + ": " + f.what);
    }
    if (!found)
        throw std::runtime_error("\"" + file + "\" is neither a scenario (" + scenarioList() + ") nor a file");

    LabJson lab;
    std::string problem = parseLabText(text, lab);
    if (problem.empty()) problem = validateLab(lab);
    if (!problem.empty()) throw std::runtime_error(file + ": " + problem);
    return lab;
}

}  // namespace

int runInit(const VerbArgs& args) {
    std::string source = args.empty() ? "default" : args[0];
    LabJson lab = isScenario(source) ? builtinScenario(source) : readLabFile(source);
    LabStore store(labStatePath());
    store.replace(lab);
    std::cout << "Lab " << store.path() << " initialized from " << source << ".\n";
    return 0;
}

int runShow(const VerbArgs&) {
    LabStore store(labStatePath());
    const LabJson& state = store.state();
    std::cout << labSummary(store.path(), state);
    return 0;
}

int runExport(const VerbArgs&) {
    LabStore store(labStatePath());
    std::cout << labText(store.state());
    return 0;
}
