// How the lab's firmware describes a unit. A unit of the state names its
// type and member ports; everything the descriptor holds follows from that
// and from the member drives: the element tree of the type, the usable
// size of each member, and the state of the unit and of each subunit,
// which the state file may give and which otherwise follows from the
// members' drive status.
#include "platform/sim/lab_units.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/sim/lab_model.h"

namespace lab {

namespace {

struct TypeFacts {
    const char* name;
    uint8_t code;         // the unit element's type
    uint8_t subunitCode;  // the subunits' type; kTypeUnused when the drives sit below the unit
    uint8_t parity;       // drives' worth of parity per group
    bool mirrored;        // each group holds copies of one drive
    bool striped;
    bool coerced;         // members are cut to the controller's coercion granularity
};

const TypeFacts kTypes[] = {
    {"raid0", kTypeRaid0, kTypeUnused, 0, false, true, true},
    {"raid1", kTypeRaid1, kTypeUnused, 0, true, false, true},
    {"raid5", kTypeRaid5, kTypeUnused, 1, false, true, true},
    {"raid6", kTypeRaid6, kTypeUnused, 2, false, true, true},
    {"raid10", kTypeRaid0, kTypeRaid1, 0, true, true, true},
    {"raid50", kTypeRaid0, kTypeRaid5, 1, false, true, true},
    {"single", kTypeSingle, kTypeUnused, 0, false, false, true},
    {"spare", kTypeSpare, kTypeUnused, 0, false, false, false},
    {"jbod", kTypeJbod, kTypeUnused, 0, false, false, false},
    {"disk", kTypeDisk, kTypeUnused, 0, false, false, false},
};

struct StatusName {
    const char* name;
    uint8_t byte;
};

const StatusName kStatuses[] = {
    {"ok", kStatusOk},           {"verifying", kStatusVerifying}, {"initializing", kStatusInitializing},
    {"degraded", kStatusDegraded}, {"rebuilding", kStatusRebuilding}, {"recovery", kStatusRecovery},
    {"migrating", kStatusMigrating}, {"inoperable", kStatusInoperable},
};

constexpr uint8_t kNoPosition = 0xFF;
constexpr uint64_t kDefaultCoercion = 5000000000ull;
constexpr uint64_t kBlock = 512;

// A task's state: a status byte and the percent done.
struct State {
    uint8_t status = kStatusOk;
    unsigned percent = 0;
    uint8_t position = kNoPosition;  // the affected member, for the states that have one
};

bool busy(uint8_t status) {
    return status == kStatusVerifying || status == kStatusInitializing || status == kStatusRebuilding ||
           status == kStatusMigrating;
}

bool affectsMember(uint8_t status) {
    return status == kStatusDegraded || status == kStatusRebuilding || status == kStatusRecovery ||
           status == kStatusInoperable;
}

struct Member {
    int port;
    bool bad;                  // missing, or its drive is not OK
    uint64_t blocks;
};

// One unit of the state with its members resolved.
struct Unit {
    const TypeFacts* facts = nullptr;
    const LabJson* json = nullptr;
    std::vector<Member> members;
    size_t group = 1;          // drives per group
    uint8_t stripeCode = 0;
    uint64_t perMember = 0;    // usable blocks of each member
    bool paused = false;

    size_t groups() const { return members.size() / group; }
    unsigned tolerance() const { return facts->mirrored ? static_cast<unsigned>(group - 1) : facts->parity; }
    size_t dataDrives() const { return groups() * (facts->mirrored ? 1 : group - facts->parity); }
    bool redundant() const { return tolerance() > 0; }
};

const TypeFacts* factsOf(const std::string& type) {
    for (const TypeFacts& t : kTypes)
        if (type == t.name) return &t;
    return nullptr;
}

// The drive of each port, found in one pass over the drives.
std::array<const LabJson*, 128> drivesByPort(const LabJson& controller) {
    std::array<const LabJson*, 128> byPort{};
    auto it = controller.find("drives");
    if (it == controller.end() || !it->is_array()) return byPort;
    for (const LabJson& drive : *it) {
        if (!present(drive)) continue;
        uint64_t port = number(drive, "port", 128);
        if (port < byPort.size()) byPort[port] = &drive;
    }
    return byPort;
}

uint8_t stripeCodeOf(uint64_t kb) {
    uint8_t code = 1;
    while (kb > 1) {
        kb >>= 1;
        ++code;
    }
    return code;
}

// The part of each member a unit uses: the smallest member, cut down to
// the coercion granularity (so that a replacement drive of the same nominal
// size fits) and to whole stripes.
uint64_t usableBlocks(const LabJson& controller, const Unit& u, uint64_t stripeKb) {
    // A member that is missing keeps no say: the unit keeps the size its
    // remaining members give it.
    uint64_t blocks = UINT64_MAX;
    for (const Member& m : u.members)
        if (m.blocks) blocks = std::min(blocks, m.blocks);
    if (blocks == UINT64_MAX) return 0;
    if (!u.facts->coerced) return blocks;
    auto settings = controller.find("settings");
    uint64_t coercion = settings != controller.end() && settings->is_object()
                            ? number(*settings, "coercion", kDefaultCoercion)
                            : kDefaultCoercion;
    if (coercion > 0 && blocks * kBlock >= coercion) blocks = blocks * kBlock / coercion * coercion / kBlock;
    if (u.facts->striped) blocks = blocks / (stripeKb * 2) * (stripeKb * 2);
    return blocks;
}

bool resolve(const LabJson& controller, const LabJson& json, Unit& u) {
    u.facts = factsOf(text(json, "type", ""));
    if (!u.facts) return false;
    u.json = &json;
    auto byPort = drivesByPort(controller);
    auto list = json.find("drives");
    if (list != json.end() && list->is_array())
        for (const LabJson& p : *list) {
            int port = p.is_number_integer() ? p.get<int>() : -1;
            const LabJson* drive = port >= 0 && port < 128 ? byPort[port] : nullptr;
            bool ok = drive && driveWorks(*drive);
            u.members.push_back({port, !ok, drive ? number(*drive, "capacity", 1953525168) : 0});
        }
    if (u.members.empty()) return false;
    std::string type = u.facts->name;
    u.group = type == "raid10" ? 2 : type == "raid50" ? number(json, "group", 3) : u.members.size();
    if (u.group == 0 || u.group > u.members.size()) u.group = u.members.size();
    uint64_t stripeKb = u.facts->striped ? number(json, "stripe_kb", 64) : 0;
    u.stripeCode = u.facts->striped ? stripeCodeOf(stripeKb) : 0;
    u.perMember = usableBlocks(controller, u, stripeKb ? stripeKb : 1);
    u.paused = number(json, "paused", 0) != 0;
    return true;
}

// A state object of the state file ({"status": ..., "percent": ...}).
State given(const LabJson& json) {
    State s;
    s.status = unitStatusByte(text(json, "status", "ok"));
    s.percent = static_cast<unsigned>(number(json, "percent", 0));
    return s;
}

bool hasStatus(const LabJson& json) {
    return json.contains("status");
}

// The bad members among `count` members from `first`, by their place in
// that range.
std::vector<uint8_t> badPlaces(const Unit& u, size_t first, size_t count) {
    std::vector<uint8_t> places;
    for (size_t i = 0; i < count; ++i)
        if (u.members[first + i].bad) places.push_back(static_cast<uint8_t>(i));
    return places;
}

// The state a group of members is in by its drives alone: degraded while
// it has lost no more members than it tolerates, else inoperable; a
// redundant unit that was never initialized initializes first.
State derived(const Unit& u, size_t first, size_t count) {
    State s;
    std::vector<uint8_t> bad = badPlaces(u, first, count);
    if (!bad.empty()) {
        s.status = bad.size() > u.tolerance() ? kStatusInoperable : kStatusDegraded;
        s.position = bad.front();
    } else if (u.redundant() && number(*u.json, "initialized", 1) == 0) {
        s.status = kStatusInitializing;
    }
    return s;
}

// The members being rebuilt onto (the unit's `replacement`: one port, or
// several when more than one group of a unit rebuilds at once), in the
// order the rebuilds began.
std::vector<size_t> replacementMembers(const Unit& u) {
    std::vector<size_t> found;
    auto it = u.json->find("replacement");
    if (it == u.json->end()) return found;
    std::vector<uint64_t> ports;
    if (it->is_array())
        for (const LabJson& p : *it) ports.push_back(p.is_number_integer() ? p.get<uint64_t>() : 0xFFFF);
    else
        ports.push_back(number(*u.json, "replacement", 0xFFFF));
    for (uint64_t port : ports)
        for (size_t i = 0; i < u.members.size(); ++i)
            if (static_cast<uint64_t>(u.members[i].port) == port) found.push_back(i);
    return found;
}

// The first replacement among `count` members from `first`, or -1.
int replacementIn(const Unit& u, size_t first, size_t count) {
    for (size_t member : replacementMembers(u))
        if (member >= first && member < first + count) return static_cast<int>(member);
    return -1;
}

// A given state of a group: a state that concerns members names the
// replacement being rebuilt onto, else the first bad one, or the last
// member when the drives are all OK.
State placed(State s, const Unit& u, size_t first, size_t count) {
    if (!affectsMember(s.status)) return s;
    int replacement = replacementIn(u, first, count);
    std::vector<uint8_t> bad = badPlaces(u, first, count);
    if (replacement >= 0)
        s.position = static_cast<uint8_t>(static_cast<size_t>(replacement) - first);
    else s.position = bad.empty() ? static_cast<uint8_t>(count - 1) : bad.front();
    return s;
}

uint16_t progressOf(const State& s, bool paused) {
    if (!busy(s.status)) return 0;
    // Rounded up, so that the percent read back is exactly the one given.
    uint16_t done = static_cast<uint16_t>((std::min(s.percent, 100u) * kProgressWhole + 99) / 100);
    return paused ? done : static_cast<uint16_t>(done | kProgressRunning);
}

UnitElement element(uint8_t type, size_t children, uint8_t stripeCode, uint8_t port, const State& s, bool paused,
                    uint64_t blocks) {
    UnitElement e{};
    e.children = static_cast<uint8_t>(std::min<size_t>(children, 255));
    e.type = type;
    e.stripeCode = stripeCode;
    e.port = port;
    e.status = s.status;
    e.progress = progressOf(s, paused);
    e.capacity = static_cast<uint32_t>(std::min<uint64_t>(blocks, 0xFFFFFFFFu));
    return e;
}

void addDrives(const Unit& u, size_t first, size_t count, std::vector<UnitElement>& out) {
    for (size_t i = first; i < first + count; ++i) {
        State s;
        s.status = u.members[i].bad ? kStatusInoperable : kStatusOk;
        // A member whose drive is gone sits on no port.
        uint8_t port = u.members[i].blocks ? static_cast<uint8_t>(u.members[i].port) : 0xFF;
        out.push_back(element(kTypeDisk, 0, 0, port, s, false, u.perMember));
    }
}

// The state of the whole unit, or of its only group.
State unitState(const Unit& u) {
    return hasStatus(*u.json) ? placed(given(*u.json), u, 0, u.members.size()) : derived(u, 0, u.members.size());
}

void flat(const Unit& u, std::vector<UnitElement>& out) {
    State s = unitState(u);
    uint64_t blocks = u.perMember * u.dataDrives();
    if (u.facts->code == kTypeDisk) {
        out.push_back(element(kTypeDisk, 0, 0, static_cast<uint8_t>(u.members[0].port), s, u.paused, blocks));
        return;
    }
    out.push_back(element(u.facts->code, u.members.size(), u.stripeCode, s.position, s, u.paused, blocks));
    addDrives(u, 0, u.members.size(), out);
}

// A RAID-10 or RAID-50: a striping element over its groups. A unit state
// given for the whole unit applies to every group for the whole-unit
// tasks, and to the group that lost a member (else the last) for the
// others; the "subunits" list gives groups their own state.
void nested(const Unit& u, std::vector<UnitElement>& out) {
    size_t groups = u.groups();
    auto list = u.json->find("subunits");
    std::vector<State> states(groups);
    // The groups a member-affecting state concerns: those being rebuilt
    // onto, else the first that lost a member, else the last.
    std::vector<bool> affected(groups, false);
    for (size_t member : replacementMembers(u)) affected[member / u.group] = true;
    if (std::find(affected.begin(), affected.end(), true) == affected.end()) {
        size_t g = 0;
        while (g + 1 < groups && badPlaces(u, g * u.group, u.group).empty()) ++g;
        affected[g] = true;
    }
    for (size_t g = 0; g < groups; ++g) {
        size_t first = g * u.group;
        if (list != u.json->end() && list->is_array() && g < list->size())
            states[g] = placed(given((*list)[g]), u, first, u.group);
        else if (hasStatus(*u.json) && (!affectsMember(given(*u.json).status) || affected[g]))
            states[g] = placed(given(*u.json), u, first, u.group);
        else
            states[g] = derived(u, first, u.group);
    }
    // The unit element shows its worst group, naming it as the affected one.
    static const uint8_t kWorstFirst[] = {kStatusRecovery,  kStatusInoperable,   kStatusDegraded, kStatusRebuilding,
                                          kStatusVerifying, kStatusInitializing, kStatusMigrating, kStatusOk};
    State top;
    for (uint8_t status : kWorstFirst) {
        auto it = std::find_if(states.begin(), states.end(), [&](const State& s) { return s.status == status; });
        if (it == states.end()) continue;
        top = *it;
        top.position = affectsMember(status) ? static_cast<uint8_t>(it - states.begin()) : kNoPosition;
        break;
    }
    uint64_t groupBlocks = u.perMember * (u.facts->mirrored ? 1 : u.group - u.facts->parity);
    out.push_back(element(kTypeRaid0, groups, u.stripeCode, top.position, top, u.paused, groupBlocks * groups));
    for (size_t g = 0; g < groups; ++g) {
        out.push_back(element(u.facts->subunitCode, u.group, u.stripeCode, states[g].position, states[g], u.paused,
                              groupBlocks));
        addDrives(u, g * u.group, u.group, out);
    }
}

// A RAID-6: its element and the companion entries after it carry the
// states of its member entries; each entry that concerns a member names a
// member being rebuilt onto, else the next lost member, else one counted
// from the last member backwards. Without "subunits" the unit's own state
// goes to the first entry, each further member being rebuilt onto rebuilds
// in one more, and each lost member no entry names degrades one more.
void raid6(const Unit& u, std::vector<UnitElement>& out) {
    size_t n = u.members.size();
    auto list = u.json->find("subunits");
    size_t listed = list != u.json->end() && list->is_array() ? list->size() : 0;
    size_t entries = std::max<size_t>(2, listed);
    std::vector<uint8_t> bad = badPlaces(u, 0, n);
    std::vector<size_t> replacements = replacementMembers(u);
    std::vector<State> states(entries);
    size_t nextBad = 0;  // the first lost member no entry names yet
    for (size_t k = 0; k < entries; ++k) {
        State s;
        if (k < listed) s = given((*list)[k]);
        else if (k == 0) s = hasStatus(*u.json) ? given(*u.json) : derived(u, 0, n);
        // A second member rebuilt at the same time rebuilds in its own entry.
        else if (k < replacements.size() && hasStatus(*u.json)) s = given(*u.json);
        // Lost members no entry names degrade further entries, also while
        // the unit verifies or rebuilds another member.
        else if (nextBad < bad.size() && bad.size() <= u.tolerance()) s.status = kStatusDegraded;
        if (affectsMember(s.status)) {
            if (k >= listed && k < replacements.size()) s.position = static_cast<uint8_t>(replacements[k]);
            else if (nextBad < bad.size()) s.position = bad[nextBad++];
            else s.position = static_cast<uint8_t>(k < n ? n - 1 - k : 0);
        }
        states[k] = s;
    }
    UnitElement unit = element(kTypeRaid6, n, u.stripeCode, states[0].position, states[0], u.paused,
                               u.perMember * u.dataDrives());
    unit.members = static_cast<uint8_t>(entries - 1);
    out.push_back(unit);
    for (size_t k = 1; k < entries; ++k)
        out.push_back(element(kTypeCompanion, 0, u.stripeCode, states[k].position, states[k], u.paused, 0));
    addDrives(u, 0, n, out);
}

}  // namespace

uint8_t unitStatusByte(const std::string& name) {
    for (const StatusName& s : kStatuses)
        if (name == s.name) return s.byte;
    return kStatusOk;
}

namespace {

std::vector<UnitElement> layoutElements(const LabJson& controller, const LabJson& json) {
    std::vector<UnitElement> out;
    Unit u;
    if (!resolve(controller, json, u)) return out;
    if (u.facts->code == kTypeRaid6) raid6(u, out);
    else if (u.facts->subunitCode != kTypeUnused) nested(u, out);
    else flat(u, out);
    return out;
}

uint64_t layoutCapacity(const LabJson& controller, const LabJson& json) {
    Unit u;
    return resolve(controller, json, u) ? u.perMember * u.dataDrives() : 0;
}

}  // namespace

const LabJson* migrationSource(const LabJson& unit) {
    auto from = unit.find("from");
    bool migrating = text(unit, "status", "") == "migrating";
    return migrating && from != unit.end() && from->is_object() ? &*from : nullptr;
}

// A migrating unit is a unit of its own type over two halves: the layout
// it migrates from, as its drives make it, and the one it migrates to,
// which carries the task.
std::vector<UnitElement> unitElements(const LabJson& controller, const LabJson& json) {
    const LabJson* from = migrationSource(json);
    if (!from) return layoutElements(controller, json);
    std::vector<UnitElement> source = layoutElements(controller, *from);
    std::vector<UnitElement> destination = layoutElements(controller, json);
    if (source.empty() || destination.empty()) return destination;
    State s = given(json);
    bool paused = number(json, "paused", 0) != 0;
    std::vector<UnitElement> out{element(kTypeMigrating, 2, 0, kNoPosition, s, paused,
                                         layoutCapacity(controller, json))};
    out.insert(out.end(), source.begin(), source.end());
    out.insert(out.end(), destination.begin(), destination.end());
    return out;
}

// While it migrates, the unit keeps the size it migrates from; the
// destination's size is the second half's (`destinationCapacity`).
uint64_t unitCapacity(const LabJson& controller, const LabJson& json) {
    const LabJson* from = migrationSource(json);
    return layoutCapacity(controller, from ? *from : json);
}

uint64_t destinationCapacity(const LabJson& controller, const LabJson& json) {
    return migrationSource(json) ? layoutCapacity(controller, json) : 0;
}

uint64_t memberBlocks(const LabJson& controller, const LabJson& json) {
    Unit u;
    return resolve(controller, json, u) ? u.perMember : 0;
}

uint8_t unitFlagByte(const LabJson& json) {
    const TypeFacts* facts = factsOf(text(json, "type", ""));
    uint8_t flags = kUnitConfigured;
    bool hidden = facts && (facts->code == kTypeSpare || facts->code == kTypeDisk);
    if (!hidden) flags |= kUnitExported;
    if (number(json, "paused", 0) == 0) flags |= kUnitTasksRun;
    bool redundant = facts && (facts->parity > 0 || facts->mirrored);
    if (!redundant || number(json, "initialized", 1) != 0) flags |= kUnitInitialized;
    return flags;
}

}  // namespace lab
