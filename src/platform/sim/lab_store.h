// The lab's state: one JSON document per lab, shared by every process that
// uses the lab (vx_cli, vx_sim), kept in a file that is never lost or
// corrupted: read once and again only when it changed, written atomically
// and only when a request changed something, with a lock between processes.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim/lab_file.h"

using LabJson = nlohmann::ordered_json;

// A lab that cannot be used; the message names the file and the problem.
class LabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The latest lab time: 2106-02-07 06:28:15 UTC, the last second the
// controller's 32-bit time stamps (the event records) hold, so that the lab
// never stamps an event with a time the record cannot carry. The clock,
// task starts and event times stay at or below it, and so does every
// advance; no sum or difference of lab times can overflow.
inline constexpr int64_t kMaxClock = 0xFFFFFFFFLL;

// The largest block count of a drive or of a unit's volumes together: 2^48
// blocks of 512 bytes (128 PiB), far beyond any drive, and small enough that
// no product or sum the lab makes of them overflows.
inline constexpr int64_t kMaxBlocks = int64_t{1} << 48;

// The lab's state file: $VX_SIM_STATE, else vx_sim.json in the common data
// folder (the same folder the command log lives in).
std::string labStatePath();

// The file a lab path stands for: the path itself, or where its symbolic
// links lead (the file need not exist yet).
std::string labTargetPath(const std::string& path);

// The largest lab file the lab reads or writes: far beyond any real lab
// (eight controllers with every drive, unit and a long event queue take
// well under a megabyte), and a bound on what a reader holds in memory.
inline constexpr int64_t kMaxLabFileBytes = 16 * 1024 * 1024;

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

    // What a file above kMaxLabFileBytes is called: "larger than 16 MiB".
    static std::string tooLarge();

    // Which state state() holds: the number changes whenever the state is
    // read anew or changed, so equal numbers mean the same state.
    uint64_t version() const { return version_; }

private:
    // Brings the cache up to date with the file, creating a missing file
    // from the "default" scenario; `locked` tells whether the caller holds
    // the lab's lock.
    void refresh(bool locked);
    // Reads, parses and validates the file into the cache; false when the
    // file does not exist.
    bool load();
    // Writes `state` atomically and records its stamp; the caller holds the lock.
    void write(const LabJson& state);
    LabError fileError(const std::string& problem) const;
    labfile::Lock takeLock() const;
    // Runs a file operation, turning its failure into a LabError naming the file.
    template <typename Operation>
    auto guarded(Operation operation) const {
        try {
            return operation();
        } catch (const labfile::Failure& f) {
            throw fileError(f.what);
        }
    }

    std::string path_;
    LabJson state_;
    labfile::Stamp stamp_;
    uint64_t version_ = 0;
};

// The first problem of `state` against the lab format, as
// "controllers[1].family: must be 3, 4, 6, 7 or 8"; empty when it is sound.
std::string validateLab(const LabJson& state);

// The built-in scenarios: "default", "empty", "families", "large".
std::vector<std::string> scenarioNames();
// Throws LabError for an unknown name.
LabJson builtinScenario(const std::string& name);
