// The collector: one pass over the host that yields the JSON model of every
// controller and enclosure, the data the check, the metrics file and the
// snapshot are rendered from.
//
// It runs the same displays the JSON output runs (the host's `show`, then
// `/cN show all` for each controller that answered) inside the shell, into
// one report and under one read memory, so a pass reads each fact once
// however many displays show it, and the model holds exactly the keys
// docs/json.md describes. A controller whose display fails stays in the
// model with status "error" and its error, never left out.
#pragma once

#include <string>
#include <vector>

#include "console/json.h"

class Shell;

// Paths the administrator left out of a pass (--exclude): an object is out
// when its path is one of them or lies below one ("/c0" takes /c0/u1 too).
class PathFilter {
public:
    PathFilter() = default;
    explicit PathFilter(std::vector<std::string> excluded) : excluded_(std::move(excluded)) {}
    bool excludes(const std::string& path) const;

private:
    std::vector<std::string> excluded_;
};

// The model: {"controllers": [...], "enclosures": [...], "errors": [...],
// "silent_controllers": N}, controllers by number, each entry as the JSON
// output gives it; N the controllers the driver lists that do not answer
// at all, which no display can show. Throws
// what the host's own listing throws (the controller list cannot be read).
// Controllers `filter` excludes are listed but not read further.
Json collectModel(Shell& shell, const PathFilter& filter);
