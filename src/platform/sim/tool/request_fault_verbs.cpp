// vx_sim fault: the rules that make particular device requests fail
// (lab_faults.h), added in the words of the request trace, listed and
// cleared.
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/sim/lab_faults.h"
#include "platform/sim/lab_json_checks.h"
#include "platform/sim/lab_store.h"
#include "platform/sim/tool/verbs.h"

namespace {

// A count or code as typed: decimal, or hexadecimal after "0x".
uint64_t numberWord(const std::string& word, const char* what) {
    // "0x" alone has only two characters, so it is taken as decimal and refused; "0x1F" reads as
    // 31.
    bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    std::string digits = hex ? word.substr(2) : word;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // At most 8 hexadecimal or 10 decimal digits, so stoull below cannot overflow: the largest
    // accepted value, 9999999999, fits easily in 64 bits.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u) || digits.find_first_not_of(allowed) != std::string::npos)
        throw std::runtime_error("\"" + word + "\" is not " + what);
    return std::stoull(digits, nullptr, hex ? 16 : 10);
}

// "add WORD... error|os-error CODE [after K] [once|times N|always]".
LabJson ruleOf(const VerbArgs& args) {
    // args[0] is "add"; the words up to the first "error" or "os-error" are joined into the
    // request, so "add read 0x10 error 5 times 3" gives request "read 0x10", error 5, times 3.
    size_t at = 1;
    std::string request;
    for (; at < args.size() && args[at] != "error" && args[at] != "os-error"; ++at)
        request += (request.empty() ? "" : " ") + args[at];
    // Either no answer word was found or it is the last word, leaving no code.
    if (at + 1 >= args.size()) throw std::runtime_error("give the answer: error CODE or os-error CODE");
    LabJson rule = {{"request", request}};
    rule[args[at] == "error" ? "error" : "os_error"] = numberWord(args[at + 1], "a code");
    // Later words override earlier ones: "times 4 once" leaves times 1, and "once always" leaves
    // no times key.
    for (at += 2; at < args.size(); ++at) {
        const std::string& word = args[at];
        bool counted = word == "after" || word == "times";
        if (counted && at + 1 >= args.size()) throw std::runtime_error("\"" + word + "\" needs a number");
        if (counted) rule[word] = numberWord(args[++at], "a number");
        else if (word == "once") rule["times"] = 1;
        else if (word == "always") rule.erase("times");
        else throw std::runtime_error("\"" + word + "\" is none of after, once, times, always");
    }
    return rule;
}

// The checks of the lab file, as this verb's error: "error: must be ...".
void check(const LabJson& state, size_t index) {
    try {
        lab::checkFaults(state);
    } catch (const lab_check::Problem& problem) {
        const std::string prefix = "faults[" + std::to_string(index) + "].";
        const std::string& text = problem.text;
        // The prefix is cut only when the text starts with it, so "faults[0].error must be ..." is
        // reported as "error must be ...".
        throw std::runtime_error(text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
    }
}

void printRules(const LabJson& state) {
    auto faults = state.find("faults");
    // A missing, non-array or empty faults entry all print the same line.
    if (faults == state.end() || !faults->is_array() || faults->empty()) {
        std::cout << "No faults.\n";
        return;
    }
    for (size_t i = 0; i < faults->size(); ++i)
        std::cout << "Fault " << i + 1 << ": " << lab::faultText((*faults)[i]) << "\n";
}

}  // namespace

int runFault(const VerbArgs& args) {
    const std::string& action = args[0];
    if (action != "add" && action != "list" && action != "clear")
        throw std::runtime_error("\"" + action + "\" is none of add, list, clear");
    if (action != "add" && args.size() > 1) throw std::runtime_error("\"" + action + "\" takes no more words");
    LabStore store(labStatePath());
    if (action == "list") {
        printRules(store.state());
        return 0;
    }
    if (action == "clear") {
        // The lambda answers true only when a faults key was there to erase.
        store.modify([](LabJson& state) { return state.erase("faults") > 0; });
        std::cout << "Faults cleared.\n";
        return 0;
    }
    LabJson rule = ruleOf(args);
    // The rule is first checked alone, at index 0, so a bad rule is refused before the store is
    // touched; the check inside modify repeats it within the whole lab, at the rule's own index.
    check(LabJson{{"faults", {rule}}}, 0);
    size_t number = 0;
    store.modify([&](LabJson& state) {
        LabJson& faults = state["faults"];
        // A faults value that is not an array is replaced by an empty one before the rule is
        // appended.
        if (!faults.is_array()) faults = LabJson::array();
        faults.push_back(rule);
        // The number is 1-based, matching the numbering printRules shows.
        number = faults.size();
        check(state, number - 1);
        return true;
    });
    std::cout << "Fault " << number << ": " << lab::faultText(rule) << "\n";
    return 0;
}
