// The verbs of the operating system's side: a volume on a unit's disk in
// use (mounted) or not, which decides whether the disk can be removed.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/sim/lab_os.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/tool/verbs.h"

namespace {

// "/c0/u1" names controller 0, unit 1.
void parseUnitPath(const std::string& path, int& controller, int& unit) {
    unsigned c = 0, u = 0;
    char rest = 0;
    if (std::sscanf(path.c_str(), "/c%u/u%u%c", &c, &u, &rest) != 2 || c > 99 || u > 99)
        throw std::runtime_error("\"" + path + "\" is not a unit path such as /c0/u1");
    controller = static_cast<int>(c);
    unit = static_cast<int>(u);
}

int markVolume(const std::string& path, bool inUse) {
    int controller = 0, unit = 0;
    parseUnitPath(path, controller, unit);
    LabStore store(labStatePath());
    switch (lab::osMarkVolumeInUse(store, controller, unit, inUse)) {
    case lab::kOsDone: break;
    case lab::kOsNoController: throw std::runtime_error("the lab has no controller /c" + std::to_string(controller));
    default: throw std::runtime_error(path + " is no disk of the host");
    }
    std::cout << "Volume on " << path << (inUse ? " in use." : " no longer in use.") << "\n";
    return 0;
}

}  // namespace

int runMount(const VerbArgs& args) {
    return markVolume(args[0], true);
}

int runUnmount(const VerbArgs& args) {
    return markVolume(args[0], false);
}
