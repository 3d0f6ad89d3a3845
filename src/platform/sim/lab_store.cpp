// The lab's state file: cached reads, locked atomic writes.
//
// Every simulated device request asks for the state, so the common path is
// one stat() and a comparison with the stamp of what was read last. Writers
// serialise on a lock between processes and replace the file atomically, so
// a reader sees either the old or the new document, never a half-written
// one. The file-system calls themselves are the host's (lab_file_*.cpp).
#include "platform/sim/lab_store.h"

#include <cstdlib>

#include "platform/sim/lab_file.h"
#include "platform/sim/lab_schedule.h"
#include "platform/sim/lab_text.h"

namespace {

// What a lab file written before a field moved keeps in the older place
// goes to the current one whenever the lab is written: the schedule slots
// a controller kept itself move into its settings.
void adoptOlderPlaces(LabJson& state) {
    auto controllers = state.find("controllers");
    if (controllers == state.end() || !controllers->is_array()) return;
    for (LabJson& controller : *controllers) lab::adoptOlderSchedules(controller);
}

}  // namespace

std::string labStatePath() {
    const char* override = std::getenv("VX_SIM_STATE");
    if (override && override[0]) return override;
    // The host's own data folder: the lab serves the platform and so never
    // asks the platform (or a fake installed over it) where it lives.
    std::string folder = labfile::dataFolder("Qelt");
    if (folder.empty() || folder.back() != labfile::separator()) folder += labfile::separator();
    return folder + "vx_sim.json";
}

std::string labTargetPath(const std::string& path) {
    return labfile::targetPath(path);
}

LabStore::LabStore(std::string path) : path_(std::move(path)) {}

LabError LabStore::fileError(const std::string& problem) const {
    return LabError("lab state file " + path_ + ": " + problem);
}

const LabJson& LabStore::state() {
    refresh(false);
    return state_;
}


void LabStore::refresh(bool locked) {
    for (;;) {
        labfile::Stamp current;
        bool exists = guarded([&] { return labfile::probe(path_, current); });
        if (exists) {
            if (stamp_.valid && current == stamp_) return;
            if (load()) return;
            continue;  // removed between the probe and the open: treat as missing
        }
        if (!locked) {
            // Another process may be creating it at this moment; decide
            // under the lock, where exactly one of them writes the default.
            labfile::Lock lock = takeLock();
            refresh(true);
            return;
        }
        LabJson fresh = builtinScenario("default");
        write(fresh);
        state_ = std::move(fresh);
        ++version_;
        return;
    }
}

bool LabStore::load() {
    std::string text;
    labfile::Stamp stamp;
    if (!guarded([&] { return labfile::read(path_, kMaxLabFileBytes, tooLarge(), text, stamp); })) return false;
    LabJson parsed;
    std::string problem = parseLabText(text, parsed);
    if (problem.empty()) problem = validateLab(parsed);
    if (!problem.empty()) throw fileError(problem);
    state_ = std::move(parsed);
    stamp_ = stamp;
    ++version_;
    return true;
}

std::string LabStore::tooLarge() {
    return "larger than " + std::to_string(kMaxLabFileBytes / (1024 * 1024)) + " MiB";
}

labfile::Lock LabStore::takeLock() const {
    try {
        return labfile::Lock(path_);
    } catch (const labfile::Failure& f) {
        throw fileError(f.what);
    }
}

bool LabStore::modify(const std::function<bool(LabJson&)>& change) {
    labfile::Lock lock = takeLock();
    refresh(true);
    LabJson changed = state_;
    if (!change(changed)) return false;
    adoptOlderPlaces(changed);
    std::string problem = validateLab(changed);
    if (!problem.empty()) throw fileError("change refused: " + problem);
    write(changed);
    state_ = std::move(changed);
    ++version_;
    return true;
}

void LabStore::replace(const LabJson& state) {
    std::string problem = validateLab(state);
    if (!problem.empty()) throw fileError("change refused: " + problem);
    // The current file is not read: replacing is also how a damaged lab is
    // put right.
    LabJson copy = state;
    adoptOlderPlaces(copy);
    labfile::Lock lock = takeLock();
    write(copy);
    state_ = std::move(copy);
    ++version_;
}

void LabStore::write(const LabJson& state) {
    std::string text = labText(state);
    if (text.size() > static_cast<size_t>(kMaxLabFileBytes)) throw fileError("change refused: " + tooLarge());
    // A lab reached through a symbolic link is written where the link
    // points, so that the link stays a link.
    std::string target = labTargetPath(path_);
    stamp_ = guarded([&] { return labfile::writeAtomically(target, text); });
}
