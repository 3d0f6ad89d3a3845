// The lab's faults by request: matching a request's trace line, counting it, and the rules' format.
#include "platform/sim/lab_faults.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/sim/lab_json_checks.h"
#include "platform/sim/lab_model.h"

namespace lab {

namespace {

constexpr size_t kMostRules = 64;
constexpr size_t kMostRequestText = 256;
// The largest value a uint32_t holds, so an os_error that passes the check survives the cast to
// uint32_t in takeFault.
constexpr int64_t kMostCount = 0xFFFFFFFFLL;
constexpr int64_t kMostFirmwareError = 0xFFFF;

// Splits on any run of whitespace, so extra spaces never make empty words; text with no words
// gives an empty list.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Compares without regard to case, which lets hexadecimal words match in either case. Each char
// goes through unsigned char first, because std::tolower is undefined for negative values.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A trace word with a slash also matches on the part before it, so rule "0x8407" takes "0x8407/9".
// Rule "0x8407/9" still matches only that exact word.
bool wordMatches(const std::string& ruleWord, const std::string& traceWord) {
    if (ruleWord == "*" || sameText(ruleWord, traceWord)) return true;
    size_t slash = traceWord.find('/');
    return slash != std::string::npos && sameText(ruleWord, traceWord.substr(0, slash));
}

// A rule that has failed all the requests it was to fail takes no more.
bool spent(const LabJson& rule) {
    // A rule without `times` is never spent. With after 2 and times 1 it is spent once `matched`
    // reaches 3: two requests let through, then one failed.
    if (!rule.contains("times")) return false;
    return number(rule, "matched", 0) >= number(rule, "after", 0) + number(rule, "times", 0);
}

// Null when `faults` is missing or is not an array, so callers treat either case as having no
// rules.
const LabJson* rulesOf(const LabJson& state) {
    auto faults = state.find("faults");
    return faults != state.end() && faults->is_array() ? &*faults : nullptr;
}

}  // namespace

bool faultMatches(const LabJson& rule, const std::string& line) {
    std::vector<std::string> want = wordsOf(text(rule, "request", "")), have = wordsOf(line);
    // The rule's words need only be a prefix of the trace line's words, so trailing trace words
    // are ignored. A rule with no words matches nothing.
    if (want.empty() || want.size() > have.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
        if (!wordMatches(want[i], have[i])) return false;
    return true;
}

bool faultPending(const LabJson& state, const std::string& line) {
    const LabJson* rules = rulesOf(state);
    if (!rules) return false;
    for (const LabJson& rule : *rules)
        if (!spent(rule) && faultMatches(rule, line)) return true;
    return false;
}

FaultAnswer takeFault(LabJson& state, const std::string& line) {
    if (!rulesOf(state)) return {};
    // Indexing is sound here because rulesOf has just confirmed that `faults` is an array.
    for (LabJson& rule : state["faults"]) {
        if (spent(rule) || !faultMatches(rule, line)) continue;
        uint64_t matched = number(rule, "matched", 0);
        // The count rises even for requests let through, so the caller must write the state back
        // whenever `taken` is true. With after 2, counts 0 and 1 return None and count 2 returns
        // the error.
        rule["matched"] = matched + 1;
        if (matched < number(rule, "after", 0)) return {FaultAnswer::None, 0, true};
        // os_error wins if both keys are present; checkFaults rejects such a rule.
        if (rule.contains("os_error"))
            return {FaultAnswer::OsError, static_cast<uint32_t>(number(rule, "os_error", 0)), true};
        return {FaultAnswer::Error, static_cast<uint32_t>(number(rule, "error", 0)), true};
    }
    // No rule matched, so `taken` stays false and there is nothing to write back.
    return {};
}

std::string faultText(const LabJson& rule) {
    std::string out = text(rule, "request", "") + " -> ";
    // snprintf truncates rather than overruns if a number is longer than the buffer.
    char code[32];
    if (rule.contains("os_error"))
        std::snprintf(code, sizeof code, "os error %llu", static_cast<unsigned long long>(number(rule, "os_error", 0)));
    else
        std::snprintf(code, sizeof code, "error 0x%04llX", static_cast<unsigned long long>(number(rule, "error", 0)));
    out += code;
    // An after of 0 is left out of the text.
    if (uint64_t after = number(rule, "after", 0)) out += ", after " + std::to_string(after);
    if (!rule.contains("times")) out += ", always";
    else if (uint64_t times = number(rule, "times", 0); times == 1) out += ", once";
    else out += ", " + std::to_string(times) + " times";
    out += "; matched " + std::to_string(number(rule, "matched", 0));
    if (spent(rule)) out += ", spent";
    return out;
}

void checkFaults(const LabJson& state) {
    using namespace lab_check;
    const LabJson* rules = optionalArray(state, "", "faults");
    if (!rules) return;
    // fail throws, so each later line may rely on the checks above it; the dereference of
    // `request` depends on this.
    if (rules->size() > kMostRules) fail("faults", "at most " + std::to_string(kMostRules) + " rules");
    for (size_t i = 0; i < rules->size(); ++i) {
        std::string where = at("faults", i);
        const LabJson& rule = object((*rules)[i], where);
        const LabJson* request = find(rule, "request");
        if (!request) fail(at(where, "request"), "missing");
        std::string path = at(where, "request");
        if (!request->is_string()) fail(path, "must be a string");
        const std::string& words = request->get_ref<const std::string&>();
        if (words.size() > kMostRequestText)
            fail(path, "must be at most " + std::to_string(kMostRequestText) + " characters");
        for (unsigned char c : words)
            if (c < 0x20 || c > 0x7E) fail(path, "must be printable ASCII");
        std::vector<std::string> list = wordsOf(words);
        if (list.empty()) fail(path, "must name at least the controller, as the trace does (c0, or * for any)");
        const std::string& first = list[0];
        // Accepts only "*" or "c" followed by one digit from 0 to 7.
        bool controllerWord = first == "*" || (first.size() == 2 && first[0] == 'c' && first[1] >= '0' && first[1] <= '7');
        if (!controllerWord) fail(path, "must begin with the controller, c0 to c7, or * for any");
        bool error = find(rule, "error") != nullptr, osError = find(rule, "os_error") != nullptr;
        // Exactly one of the two keys must be given; both, or neither, fails.
        if (error == osError) fail(where, "must give either error or os_error");
        optionalRange(rule, where, "error", 1, kMostFirmwareError);
        optionalRange(rule, where, "os_error", 1, kMostCount);
        // A request that is no device request of the driver carries no code
        // to answer with; only the call itself can fail.
        if (error && list.size() > 1 && list[1] == "ioctl")
            fail(at(where, "error"), "an ioctl request carries no code to answer with; give os_error");
        optionalRange(rule, where, "after", 0, kMostCount);
        optionalRange(rule, where, "times", 1, kMostCount);
        // Up to twice kMostCount, since a rule is spent only once `matched` reaches after plus
        // times, and each of these may be as large as kMostCount.
        optionalRange(rule, where, "matched", 0, 2 * kMostCount);
    }
}

}  // namespace lab
