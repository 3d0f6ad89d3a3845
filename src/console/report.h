// The data of one command's JSON document, filled by the displays while
// the command runs; the shell wraps it in the document's envelope.
//
// A display reads what it shows once and hands each value to a `Shown`:
// in the text mode the Shown prints the value's text at once, exactly as
// the display always has; in the JSON mode it sets the value's facts (keys
// and plain values) in the report instead. So the two forms are made from
// the same reads and cannot drift apart.
#pragma once

#include <map>
#include <string>

#include "console/json.h"

class VX_Exception;

class Report {
public:
    // The entry of controller /cN: made on first use with its path, index,
    // status "ok" and no error. The data lists the controllers by number.
    Json& controller(int index);
    // Marks controller /cN as failed with `error`: it stays in the data with
    // status "error", and the command's status becomes "partial".
    void controllerFailed(int index, const VX_Exception& error);
    // The entry of the enclosure at `path` (listed in the order first used),
    // made with its path, status "ok" and no error.
    Json& enclosure(const std::string& path);
    // Marks that enclosure as failed with `error`, as controllerFailed does.
    void enclosureFailed(const std::string& path, const VX_Exception& error);
    // The command lists the controllers or the enclosures: the key is
    // there, as [] when none is found.
    void listsControllers() { listsControllers_ = true; }
    void listsEnclosures() { listsEnclosures_ = true; }

    // An error the command reported and went on from: it joins the errors
    // of the document and the status becomes "partial".
    void addError(const VX_Exception& error, const std::string& object);
    bool partial() const { return !errors_.items().empty(); }
    const Json& errors() const { return errors_; }

    // The data keys of the document: "controllers" and "enclosures", each
    // only when the command filled it.
    void addData(Json& document) const;

private:
    std::map<int, Json> controllers_;
    Json enclosures_ = Json::array();
    Json errors_ = Json::array();
    bool listsControllers_ = false;
    bool listsEnclosures_ = false;
};

// For displays: the facts of controller /cN in the JSON mode; null in the
// text mode.
Json* controllerFacts(int index);
// A new entry at the end of the list `key` of controller /cN (its units,
// its ports); null in the text mode.
Json* controllerRow(int index, const std::string& key);
// The list `key` of controller /cN is shown: present, [] until rows come.
void controllerList(int index, const std::string& key);
// The entry of the list `key` of controller /cN whose path is `path` (a
// unit, a port, a phy), made with that path at the end of the list on first
// use, so that the displays of one object add to one entry; null in the
// text mode.
Json* controllerItem(int index, const std::string& key, const std::string& path);

// The error entry of the document for `error` about `object` (a path, or
// empty for none): {source, code, id, object, text}.
Json errorEntry(const VX_Exception& error, const std::string& object);

// One piece of a display (a line, a table row, a cell): its text for the
// text mode and its facts for the JSON mode. With no `facts` object the
// console is in the text mode and each text is printed when it is given.
class Shown {
public:
    explicit Shown(Json* facts);

    // Text the display prints; nothing in the JSON mode.
    Shown& text(const std::string& printed);
    // A fact the document holds; nothing in the text mode.
    Shown& fact(const std::string& key, Json value);
    // Both: a cell's text and the fact it shows.
    Shown& cell(const std::string& printed, const std::string& key, Json value) {
        return text(printed).fact(key, std::move(value));
    }
    bool json() const { return facts_ != nullptr; }

private:
    Json* facts_;
};
