// Writing and reading the snapshot.
#include "monitor/snapshot.h"

#include "monitor/json_reading.h"
#include "objects/utc_text.h"

// Writes the three snapshot keys first and then copies each top-level member of the model beside
// them, so a model member with one of those names would take its place.
std::string snapshotText(const Json& model, int64_t seconds) {
    Json snapshot = Json::object();
    snapshot["snapshot_version"] = kSnapshotVersion;
    snapshot["time"] = utcText(static_cast<uint32_t>(seconds), "%Y-%m-%dT%H:%M:%SZ");
    snapshot["time_seconds"] = seconds;
    for (const auto& [key, value] : model.members()) snapshot[key] = value;
    return snapshot.dump() + "\n";
}

bool readSnapshot(const std::string& text, Snapshot& snapshot, std::string& why) {
    Json read;
    if (!readJsonText(text, read, why)) return false;
    if (read.kind() != Json::Kind::Object) {
        why = "not a JSON object";
        return false;
    }
    const Json* version = read.find("snapshot_version");
    const Json* seconds = read.find("time_seconds");
    const Json* controllers = read.find("controllers");
    bool number = version != nullptr && (version->kind() == Json::Kind::Signed || version->kind() == Json::Kind::Unsigned);
    // The version is checked before the other fields, so a snapshot of another version is reported
    // as such rather than as lacking time_seconds.
    if (!number || version->asSigned() != kSnapshotVersion) {
        why = "not a snapshot of version " + std::to_string(kSnapshotVersion);
        return false;
    }
    if (seconds == nullptr || (seconds->kind() != Json::Kind::Signed && seconds->kind() != Json::Kind::Unsigned)) {
        why = "no time_seconds";
        return false;
    }
    if (controllers == nullptr || controllers->kind() != Json::Kind::Array) {
        why = "no controllers";
        return false;
    }
    snapshot.seconds = seconds->asSigned();
    snapshot.model = Json::object();
    // Keeps only these four keys in the model, so snapshot_version, time and time_seconds stay out
    // of it; a key that is missing, such as silent_controllers, stays missing rather than becoming
    // null.
    for (const char* key : {"controllers", "enclosures", "errors", "silent_controllers"})
        if (const Json* value = read.find(key)) snapshot.model[key] = *value;
    return true;
}
