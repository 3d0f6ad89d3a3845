// The data of a command's JSON document and the pieces displays fill it with.
#include "console/report.h"

#include "console/console.h"
#include "errors/vx_exception.h"

// A negative code, an empty id or an empty object name is written as null, so every entry has the
// same five keys.
Json errorEntry(const VX_Exception& error, const std::string& object) {
    const ErrorOrigin& origin = error.origin();
    Json entry = Json::object();
    entry["source"] = origin.source;
    entry["code"] = origin.code < 0 ? Json() : Json(origin.code);
    entry["id"] = origin.id.empty() ? Json() : Json(origin.id);
    entry["object"] = object.empty() ? Json() : Json(object);
    entry["text"] = error.text();
    return entry;
}

// Null in the text mode, so every helper below returns null or does nothing when no JSON document
// is being built.
Json* controllerFacts(int index) {
    Report* report = console().report();
    return report ? &report->controller(index) : nullptr;
}

// A missing key becomes null through operator[], and push turns that null into an array before
// adding the new row.
Json* controllerRow(int index, const std::string& key) {
    Json* facts = controllerFacts(index);
    return facts ? &(*facts)[key].push(Json::object()) : nullptr;
}

// Sets the key only when it is unset or null, so rows already added are kept and a list with no
// rows is written as [] instead of null.
void controllerList(int index, const std::string& key) {
    Json* facts = controllerFacts(index);
    if (facts && (*facts)[key].isNull()) (*facts)[key] = Json::array();
}

// Reuses the item whose "path" equals `path`, so filling the same path twice updates one item;
// otherwise a new item with that path is appended.
Json* controllerItem(int index, const std::string& key, const std::string& path) {
    Json* facts = controllerFacts(index);
    if (!facts) return nullptr;
    Json& list = (*facts)[key];
    for (Json& item : list.items())
        if (const Json* found = item.find("path"); found && found->asString() == path) return &item;
    Json item = Json::object();
    item["path"] = path;
    return &list.push(std::move(item));
}

// The first call for an index creates the entry with path, index, status and error in that key
// order; later calls return the same entry.
Json& Report::controller(int index) {
    auto found = controllers_.find(index);
    if (found != controllers_.end()) return found->second;
    Json& entry = controllers_[index];
    entry["path"] = "/c" + std::to_string(index);
    entry["index"] = index;
    entry["status"] = "ok";
    entry["error"] = Json();
    return entry;
}

// The same error is recorded twice: once in the controller's own entry and once in the document's
// error list.
void Report::controllerFailed(int index, const VX_Exception& error) {
    Json& entry = controller(index);
    std::string path = entry["path"].asString();
    entry["status"] = "error";
    entry["error"] = errorEntry(error, path);
    errors_.push(errorEntry(error, path));
}

Json& Report::enclosure(const std::string& path) {
    for (Json& entry : enclosures_.items())
        if (entry.find("path")->asString() == path) return entry;
    Json entry = Json::object();
    entry["path"] = path;
    entry["status"] = "ok";
    entry["error"] = Json();
    return enclosures_.push(std::move(entry));
}

void Report::enclosureFailed(const std::string& path, const VX_Exception& error) {
    Json& entry = enclosure(path);
    entry["status"] = "error";
    entry["error"] = errorEntry(error, path);
    errors_.push(errorEntry(error, path));
}

void Report::addError(const VX_Exception& error, const std::string& object) {
    errors_.push(errorEntry(error, object));
}

// The flags make the key appear even when no entry was filled, as an empty list.
void Report::addData(Json& document) const {
    if (listsControllers_ || !controllers_.empty()) {
        Json& list = document["controllers"] = Json::array();
        for (const auto& [index, entry] : controllers_) list.push(entry);
    }
    if (listsEnclosures_ || !enclosures_.items().empty()) document["enclosures"] = enclosures_;
}

Shown::Shown(Json* facts) : facts_(facts) {}

// In JSON mode nothing is printed. fact does the reverse and only fills data in JSON mode, so a
// display can chain both calls for one value.
Shown& Shown::text(const std::string& printed) {
    if (!facts_) console().out() << printed;
    return *this;
}

Shown& Shown::fact(const std::string& key, Json value) {
    if (facts_) (*facts_)[key] = std::move(value);
    return *this;
}
