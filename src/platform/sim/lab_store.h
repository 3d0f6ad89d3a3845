// The lab's state: one JSON document per lab, shared by every process that
// uses the lab (vx_cli, vx_sim), kept in a file that is never lost or
// corrupted: read once and again only when it changed, written atomically
// and only when a request changed something, with a lock between processes.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using LabJson = nlohmann::ordered_json;

// A lab that cannot be used; the message names the file and the problem.
class LabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lab's state file: $VX_SIM_STATE, else vx_sim.json in the common data
// folder (the same folder the command log lives in).
std::string labStatePath();

class LabStore {
public:
    explicit LabStore(std::string path);

    const std::string& path() const { return path_; }

    // The current state. The file is read on first use and again only when
    // it changed since (a cheap stat check); a missing file is created from
    // the "default" scenario. Throws LabError for a file that does not parse
    // or breaks the format; such a file is never overwritten.
    const LabJson& state();

    // Runs `change` on the freshest state while holding the lab's lock
    // between processes. When it returns true the changed state is written
    // atomically (temporary file, fsync, rename); when it returns false or
    // throws, nothing is written and the state stays as it was.
    bool modify(const std::function<bool(LabJson&)>& change);

    // Replaces the whole state (after validating it), under the lock.
    void replace(const LabJson& state);

private:
    std::string path_;
    // ... implementation fields
};

// The first problem of `state` against the lab format, as
// "controllers[1].family: must be 3, 4, 6, 7 or 8"; empty when it is sound.
std::string validateLab(const LabJson& state);

// The built-in scenarios: "default", "empty", "families", "large".
std::vector<std::string> scenarioNames();
// Throws LabError for an unknown name.
LabJson builtinScenario(const std::string& name);
