// Comparing states and naming what changed.
#include "monitor/follow.h"

#include <map>
#include <set>

#include "monitor/model_facts.h"
#include "monitor/states.h"

namespace {

// The four kinds of object a remembered state holds. Each kind picks the state table that weighs
// its tokens and the rules in eventOf that name its changes.
enum class Kind { Unit, Drive, Bbu, Enclosure };

// An object's kind from its path: "/c0/u1", "/c0/p3", "/c0/bbu", an
// enclosure ("/c0/e0", "/e1").
Kind kindOf(const std::string& path) {
    // Everything after the last slash: "/c0/bbu" gives "bbu", "/c0/u1" gives "u1", "/e1" gives
    // "e1". Any leaf that is not "bbu" and does not start with u or p counts as an enclosure.
    std::string last = path.substr(path.find_last_of('/') + 1);
    if (last == "bbu") return Kind::Bbu;
    if (last[0] == 'u') return Kind::Unit;
    if (last[0] == 'p') return Kind::Drive;
    return Kind::Enclosure;
}

StateTable tableOf(Kind kind) {
    switch (kind) {
    case Kind::Unit: return unitStates();
    case Kind::Drive: return driveStates();
    case Kind::Bbu: return bbuStates();
    case Kind::Enclosure: return enclosureStates();
    }
    // The switch covers every Kind. This return only gives the function a value on every path.
    return unitStates();
}

CheckState weight(Kind kind, const std::string& token) {
    // An empty token means the object is absent from that state (not yet known, or gone). It
    // weighs Ok, so appearing or vanishing alone never counts as a fault here.
    return token.empty() ? CheckState::Ok : stateOf(tableOf(kind), token).state;
}

const char* severityOf(CheckState state) {
    // Warning and Unknown both map to "warning".
    return state == CheckState::Critical ? "critical" : state == CheckState::Ok ? "info" : "warning";
}

// A unit without a "conditions" list has no condition.
bool hasCondition(const Json& unit, const char* condition) {
    if (const Json* conditions = unit.find("conditions"))
        for (const Json& c : conditions->items())
            if (c.asString() == condition) return true;
    return false;
}

// What one object's change is called, or "" when it is not worth an event.
std::string eventOf(Kind kind, const std::string& before, const std::string& now) {
    // `was` and `is` weigh the two tokens; an empty token weighs Ok.
    CheckState was = weight(kind, before), is = weight(kind, now);
    switch (kind) {
    case Kind::Unit:
        // eventOf is only reached when the two tokens differ. So a unit gets "unit_degraded" each
        // time it changes into "degraded", even from another bad state. "unit_ok" needs a
        // remembered state that weighed worse than Ok. A unit first seen in an Ok state gives
        // nothing.
        if (now == "degraded") return "unit_degraded";
        if (now == "inoperable") return "unit_inoperable";
        if (!before.empty() && was != CheckState::Ok && is == CheckState::Ok) return "unit_ok";
        return "";
    case Kind::Drive:
        // "failed" is tested first, so a drive that appears already failed is reported failed, not
        // inserted. A drive whose token vanished (followState leaves out ports that are not
        // present) counts as removed unless it was already "removed". For example, "ok" to ""
        // gives drive_removed, and "" to "ok" gives drive_inserted.
        if (now == "failed") return "drive_failed";
        if (now == "removed" || (now.empty() && before != "removed")) return "drive_removed";
        if (before.empty() || before == "removed") return "drive_inserted";
        return "";
    case Kind::Bbu:
    case Kind::Enclosure: {
        const char* fault = kind == Kind::Bbu ? "bbu_fault" : "enclosure_fault";
        const char* ok = kind == Kind::Bbu ? "bbu_ok" : "enclosure_ok";
        // A fault, or one that grew worse (a charging battery that failed).
        if (is != CheckState::Ok && (before.empty() || static_cast<int>(is) > static_cast<int>(was))) return fault;
        // The object must still be present. A faulted BBU or enclosure that disappears yields no
        // "ok" event.
        if (is == CheckState::Ok && was != CheckState::Ok && !now.empty()) return ok;
        return "";
    }
    }
    return "";
}

}  // namespace

Json followState(const Json& model, const Json& previous) {
    Json state = Json::object();
    Json& controllers = state["controllers"] = Json::object();
    // Filled only for controllers read in this pass. The enclosure loop uses it to file each
    // enclosure under its controller's serial.
    std::map<std::string, std::string> serialOf;  // controller path -> serial
    if (const Json* list = model.find("controllers"))
        for (const Json& c : list->items()) {
            const std::string& path = textAt(c, "path");
            std::string serial = textAt(c, "serial_number");
            // The previous entry is found by path, not by serial, since an unread controller may
            // report no serial at all.
            if (textAt(c, "status") != "ok" || serial.empty()) {
                // Unread: what was remembered of it stays, under its serial.
                if (const Json* known = previous.find("controllers"))
                    for (const auto& [s, entry] : known->members())
                        if (textAt(entry, "path") == path) controllers[s] = entry;
                continue;
            }
            serialOf[path] = serial;
            // Built apart and set whole: a reference into an object's
            // members does not survive the next key added to it.
            Json objects = Json::object();
            Json rebuilding = Json::array();
            if (const Json* units = c.find("units"))
                for (const Json& u : units->items()) {
                    // The unit's status is stored as its state table's token, so the comparison
                    // sees table tokens.
                    objects[textAt(u, "path")] = stateOf(unitStates(), textAt(u, "status")).token;
                    if (hasCondition(u, "rebuilding")) rebuilding.push(textAt(u, "path"));
                }
            if (const Json* ports = c.find("ports"))
                for (const Json& p : ports->items()) {
                    // Ports without a numeric code, and empty slots, get no entry. An empty slot
                    // is therefore absent, which eventOf reads as "".
                    if (!hasNumberAt(p, "status_code")) continue;
                    int code = static_cast<int>(p.find("status_code")->asSigned());
                    if (code != kDriveNotPresent) objects[textAt(p, "path")] = driveState(code).token;
                }
            // A null "bbu" means the controller has none.
            if (const Json* bbu = c.find("bbu"); bbu != nullptr && !bbu->isNull())
                objects[textAt(*bbu, "path")] = bbuStateToken(*bbu);
            Json entry = Json::object();
            entry["path"] = path;
            entry["objects"] = std::move(objects);
            entry["rebuilding"] = std::move(rebuilding);
            // Replaces any entry already under this serial.
            controllers[serial] = std::move(entry);
        }
    if (const Json* enclosures = model.find("enclosures"))
        for (const Json& e : enclosures->items()) {
            auto serial = serialOf.find(textAt(e, "controller"));
            const Json* status = e.find("enclosure_status");
            // Enclosures of unread or unlisted controllers, and those without a status, are
            // skipped. The raw status text is stored, not a table token.
            if (serial == serialOf.end() || textAt(e, "status") != "ok" || status == nullptr || status->isNull())
                continue;
            controllers[serial->second]["objects"][textAt(e, "path")] = status->asString();
        }
    return state;
}

std::vector<FollowEvent> followEvents(const Json& previous, const Json& current) {
    std::vector<FollowEvent> events;
    // Stands in for a missing "controllers" member, so both loops run over an empty set.
    static const Json kNone = Json::object();
    const Json* before = previous.find("controllers");
    const Json& was = before != nullptr ? *before : kNone;
    const Json* now = current.find("controllers");
    for (const auto& [serial, entry] : (now != nullptr ? *now : kNone).members()) {
        const std::string& path = textAt(entry, "path");
        const Json* old = was.find(serial);
        // A controller whose serial was not remembered is new. On the first pass (`previous` null)
        // its objects are not compared. On later passes they are compared against nothing, so each
        // present drive reports "drive_inserted".
        if (old == nullptr) {
            events.push_back({"controller_new", "info", path, path, serial, "", ""});
            if (previous.isNull()) continue;
        }
        const Json* oldObjects = old != nullptr ? old->find("objects") : nullptr;
        // `current` is taken to be followState's output, whose every entry carries "objects" and
        // "rebuilding".
        const Json& objects = *entry.find("objects");
        auto stateIn = [](const Json* list, const std::string& object) {
            const Json* found = list != nullptr ? list->find(object) : nullptr;
            return found != nullptr ? found->asString() : std::string();
        };
        std::set<std::string> seen;
        // A name of its own for the lambda: clang before 16 does not let a
        // lambda refer to a structured binding.
        const std::string& controllerSerial = serial;
        auto compare = [&](const std::string& object) {
            // Each path is compared once, whether it comes from the current or the remembered
            // objects.
            if (!seen.insert(object).second) return;
            std::string beforeState = stateIn(oldObjects, object), nowState = stateIn(&objects, object);
            if (beforeState == nowState) return;
            Kind kind = kindOf(object);
            std::string name = eventOf(kind, beforeState, nowState);
            if (name.empty()) return;
            // The severity follows the new state, or the old one when the object is gone.
            // "drive_removed" is always a warning, whatever the tokens weigh.
            CheckState w = weight(kind, nowState.empty() ? beforeState : nowState);
            if (name == "drive_removed") w = CheckState::Warning;
            events.push_back({name, severityOf(w), object, path, controllerSerial, beforeState, nowState});
        };
        // Current objects first, then those only the old state has (the gone ones).
        for (const auto& [object, state] : objects.members()) compare(object);
        if (oldObjects != nullptr)
            for (const auto& [object, state] : oldObjects->members()) compare(object);
        // Rebuilds, which run below a unit's worst state.
        std::set<std::string> wasRebuilding, isRebuilding;
        if (old != nullptr)
            if (const Json* list = old->find("rebuilding"))
                for (const Json& u : list->items()) wasRebuilding.insert(u.asString());
        // A unit entering the rebuilding list gives "rebuild_started"; one leaving it gives
        // "rebuild_finished". Both carry the unit's tokens from the two passes.
        for (const Json& u : entry.find("rebuilding")->items()) isRebuilding.insert(u.asString());
        for (const std::string& u : isRebuilding)
            if (!wasRebuilding.count(u))
                events.push_back({"rebuild_started", "info", u, path, serial, stateIn(oldObjects, u), stateIn(&objects, u)});
        for (const std::string& u : wasRebuilding)
            if (!isRebuilding.count(u))
                events.push_back({"rebuild_finished", "info", u, path, serial, stateIn(oldObjects, u), stateIn(&objects, u)});
    }
    // A remembered serial absent from the current state is missing. Unread controllers keep their
    // entry through followState, so this happens when a controller leaves the model or answers
    // with another serial. A serial change gives "controller_new" for the new serial and
    // "controller_missing" for the old.
    for (const auto& [serial, entry] : was.members())
        if (now == nullptr || now->find(serial) == nullptr)
            events.push_back({"controller_missing", "critical", textAt(entry, "path"), textAt(entry, "path"), serial, "", ""});
    return events;
}

std::string eventLine(const FollowEvent& e, const std::string& time) {
    Json line = Json::object();
    line["event"] = e.event;
    line["severity"] = e.severity;
    // Empty fields are written as JSON null rather than "".
    line["object"] = e.object.empty() ? Json() : Json(e.object);
    line["controller"] = e.controller.empty() ? Json() : Json(e.controller);
    line["serial"] = e.serial.empty() ? Json() : Json(e.serial);
    line["time"] = time;
    line["previous_state"] = e.previousState.empty() ? Json() : Json(e.previousState);
    line["state"] = e.state.empty() ? Json() : Json(e.state);
    // One event per line.
    return line.dump() + "\n";
}
