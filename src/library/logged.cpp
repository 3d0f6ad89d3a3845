// The logged forms of the controller operations: the operation, then its log line.
#include "library/logged.h"

#include <string>

#include "library/logged_line.h"
#include "library/ids.h"

namespace {

using logged::outcome;
using logged::controllerOf;
using logged::portOf;
using logged::unitOf;
using logged::yesNo;


// A schedule start as the log shows it: the day and hour, or nothing when
// the start deletes the slot.
std::string day(uint32_t start) {
    // `start` counts minutes: 1530 / 1440 = 1 gives "Mon.", and the `% 7` wraps any larger day
    // count onto the week.
    static const char* const kDays[] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
    return kDays[(start / 1440) % 7];
}

std::string autoRebuildText(uint32_t policy) {
    // 0 and 0xFF are matched whole before any bits are read.
    if (policy == 0) return "OFF";
    if (policy == 0xFF) return "ALL";
    static const char* const kBits[] = {"CBOD", "JBOD", "FAILED DISK"};
    std::string text;
    // Bits 0 to 2 are named and joined by ", ": policy 5 gives "CBOD, FAILED DISK". A policy with
    // only higher bits set, such as 8, gives "UNKNOWN".
    for (int bit = 0; bit < 3; ++bit)
        if (policy & (1u << bit)) text += (text.empty() ? "" : ", ") + std::string(kBits[bit]);
    return text.empty() ? "UNKNOWN" : text;
}

const char* selftestText(uint32_t flags) {
    static const char* const kNames[] = {"DISABLED", "DMA", "SMART", "DMA|SMART"};
    // Flags 0 to 3 index the names directly (3 is "DMA|SMART"); anything higher is "UNKNOWN".
    return flags < 4 ? kNames[flags] : "UNKNOWN";
}

const char* durasafeText(uint32_t mode) {
    static const char* const kNames[] = {"protect", "balance", "perform"};
    // Modes 0 to 2 are named; any other mode logs as "illegal".
    return mode < 3 ? kNames[mode] : "illegal";
}

const char* resyncText(uint32_t policy) {
    // Only 0, 1 and 3 are named; 2 and anything above 3 log as "illegal".
    return policy == 0 ? "Disable" : policy == 1 ? "Rebuild" : policy == 3 ? "All" : "illegal";
}

int task(const char* name, uint64_t c, uint32_t slot, uint32_t start, uint32_t duration, bool withDuration,
         int result) {
    // A start of 10066 or more is logged as a delete, with neither time nor duration.
    if (start >= 10066)
        return logged::line(result, "Set %s Task(controller=%d, slot=%u, start=delete: %s", name, controllerOf(c), slot,
                      outcome(result));
    // The hour is the minutes within the day over 60: start 1530 logs "Mon.01:00".
    if (withDuration)
        return logged::line(result, "Set %s Task(controller=%d, slot=%u, start=%s%02u:00, duration=%u): %s", name,
                      controllerOf(c), slot, day(start).c_str(), start % 1440 / 60, duration, outcome(result));
    return logged::line(result, "Set %s Task(controller=%d, slot=%u, start=%s%02u:00): %s", name, controllerOf(c), slot,
                  day(start).c_str(), start % 1440 / 60, outcome(result));
}

}  // namespace

// Every logged form runs its api_* call first and then hands that result to logged::line, whose
// return is the caller's result.
int logged_enable_bbu(uint64_t c) {
    int r = api_enable_bbu(c);
    return logged::line(r, "Enable BBU(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_disable_bbu(uint64_t c) {
    int r = api_disable_bbu(c);
    return logged::line(r, "Disable BBU(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_start_bbu_test(uint64_t c) {
    int r = api_start_bbu_test(c);
    return logged::line(r, "Start BBU Battery Test(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_identify_port(uint64_t p, uint32_t on) {
    int r = api_identify_port(p, on);
    // yesNo turns the raw `on` value into the text shown after "enable=".
    return logged::line(r, "Identify Port(controller=%d, port=%d, enable=%s): %s", controllerOf(p), portOf(p), yesNo(on),
                  outcome(r));
}
int logged_remove_drive(uint64_t d) {
    int r = api_remove_drive(d);
    return logged::line(r, "Remove Drive(controller=%d, drive=%d): %s", controllerOf(d), portOf(d), outcome(r));
}
int logged_get_drive_smart_data(uint64_t d, uint8_t (&data)[512]) {
    // The data array is filled by the api call before the line is written; the line itself holds
    // no data.
    int r = api_get_drive_smart_data(d, data);
    return logged::line(r, "Get Drive SMART Data(controller=%d, drive=%d): %s", controllerOf(d), portOf(d), outcome(r));
}
int logged_get_error_log(uint64_t c, uint8_t (&log)[32768]) {
    int r = api_get_error_log(c, log);
    return logged::line(r, "Get Error Log Controller(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_get_error_log_ext(uint64_t c, uint8_t (&log)[32768]) {
    int r = api_get_error_log_ext(c, log);
    return logged::line(r, "Get Error Log Controller(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_set_rebuild_rate(uint64_t c, int rate) {
    int r = api_set_rebuild_rate(c, rate);
    return logged::line(r, "Set Rebuild Rate(controller=%d, rate=%d): %s", controllerOf(c), rate, outcome(r));
}
int logged_set_verify_rate(uint64_t c, int rate) {
    int r = api_set_verify_rate(c, rate);
    return logged::line(r, "Set Verify Rate(controller=%d, rate=%d): %s", controllerOf(c), rate, outcome(r));
}
int logged_set_rebuild_mode(uint64_t c, int mode) {
    int r = api_set_rebuild_mode(c, mode);
    return logged::line(r, "Set Rebuild Mode(controller=%d, mode=%d): %s", controllerOf(c), mode, outcome(r));
}
int logged_set_verify_mode(uint64_t c, int mode) {
    int r = api_set_verify_mode(c, mode);
    return logged::line(r, "Set Verify Mode(controller=%d, mode=%d): %s", controllerOf(c), mode, outcome(r));
}
int logged_set_auto_rebuild_policy(uint64_t c, uint32_t policy) {
    int r = api_set_auto_rebuild_policy(c, policy);
    // The policy is logged twice, as hex and as the names autoRebuildText gives it.
    return logged::line(r, "Set Auto Rebuild (controller=%d, policy=%x(%s)): %s", controllerOf(c), policy,
                  autoRebuildText(policy).c_str(), outcome(r));
}
int logged_enable_multi_lun(uint64_t c) {
    int r = api_enable_multi_lun(c);
    return logged::line(r, "Enable Multi-Lun Policy(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_disable_multi_lun(uint64_t c) {
    int r = api_disable_multi_lun(c);
    return logged::line(r, "Disable Multi-Lun Policy(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_enable_rebuild_schedule(uint64_t c) {
    int r = api_enable_rebuild_schedule(c);
    return logged::line(r, "Enable Rebuild Schedule(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_disable_rebuild_schedule(uint64_t c) {
    int r = api_disable_rebuild_schedule(c);
    return logged::line(r, "Disable Rebuild Schedule(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_enable_verify_schedule(uint64_t c) {
    int r = api_enable_verify_schedule(c);
    return logged::line(r, "Enable Verify Schedule(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_disable_verify_schedule(uint64_t c) {
    int r = api_disable_verify_schedule(c);
    return logged::line(r, "Disable Verify Schedule(controller=%d): %s", controllerOf(c), outcome(r));
}
int logged_set_rebuild_task(uint64_t c, uint32_t slot, uint32_t start, uint32_t duration) {
    // The api call is the last argument, so it runs before task() builds the line, and task()
    // returns the result it is given.
    return task("Rebuild", c, slot, start, duration, true, api_set_rebuild_task(c, slot, start, duration));
}
int logged_set_verify_task(uint64_t c, uint32_t slot, uint32_t start, uint32_t duration) {
    return task("Verify", c, slot, start, duration, true, api_set_verify_task(c, slot, start, duration));
}
int logged_set_selftest_task(uint64_t c, uint32_t slot, uint32_t start) {
    // Selftest tasks have no duration: 0 is passed and withDuration is false, so the duration
    // field is left out of the line.
    return task("Selftest", c, slot, start, 0, false, api_set_selftest_task(c, slot, start));
}
int logged_set_selftest_flags(uint64_t c, uint32_t flags) {
    int r = api_set_selftest_flags(c, flags);
    return logged::line(r, "Set Selftest Flags(controller=%d, flags=%x(%s)): %s", controllerOf(c), flags,
                  selftestText(flags), outcome(r));
}
int logged_set_stagger_time(uint64_t c, uint32_t seconds) {
    int r = api_set_stagger_time(c, seconds);
    return logged::line(r, "Set Stagger Time(controller=%d, stagger time=%u): %s", controllerOf(c), seconds, outcome(r));
}
int logged_set_spinups_allowed(uint64_t c, uint32_t count) {
    int r = api_set_spinups_allowed(c, count);
    return logged::line(r, "Set Number Spinups Allowed(controller=%d, spinups allowed=%u): %s", controllerOf(c), count,
                  outcome(r));
}
int logged_set_lun_size(uint64_t c, uint64_t size) {
    int r = api_set_lun_size(c, size);
    return logged::line(r, "Set LUN Size(controller=%d, size=%u): %s", controllerOf(c), static_cast<uint32_t>(size),
                  outcome(r));
}
int logged_enable_auto_verify(uint64_t u) {
    int r = api_enable_auto_verify(u);
    return logged::line(r, "Enable Auto Verify(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}
int logged_disable_auto_verify(uint64_t u) {
    int r = api_disable_auto_verify(u);
    return logged::line(r, "Disable Auto Verify(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}
int logged_continue_on_ecc(uint64_t u) {
    int r = api_continue_on_ecc(u);
    return logged::line(r, "Continue on ECC errors on rebuild(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u),
                  outcome(r));
}
int logged_halt_on_ecc(uint64_t u) {
    int r = api_halt_on_ecc(u);
    return logged::line(r, "Halt on ECC errors on rebuild(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u),
                  outcome(r));
}
int logged_enable_unit_queuing(uint64_t u) {
    int r = api_enable_unit_queuing(u);
    return logged::line(r, "Enabled Unit Queuing(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}
int logged_disable_unit_queuing(uint64_t u) {
    int r = api_disable_unit_queuing(u);
    return logged::line(r, "Disabled Unit Queuing(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}
int logged_set_unit_name(uint64_t u, const char* name) {
    int r = api_set_unit_name(u, name);
    // A null name is logged as empty; the api call receives it as given.
    return logged::line(r, "Set Unit Name(controller=%d, unit=%d, name=%s): %s", controllerOf(u), unitOf(u),
                  name ? name : "", outcome(r));
}
int logged_set_durasafe_policy(uint64_t u, uint32_t mode) {
    int r = api_set_durasafe_policy(u, mode);
    // The mode is logged by name, not by number.
    return logged::line(r, "Set DuraSafe Mode(controller=%d, unit=%d, mode=%s): %s", controllerOf(u), unitOf(u),
                  durasafeText(mode), outcome(r));
}
int logged_set_resync_policy(uint64_t u, uint32_t policy) {
    int r = api_set_resync_policy(u, policy);
    // The line shows the policy under the name qr_recovery, through resyncText.
    return logged::line(r, "Set Quick Resync(controller=%d, unit=%d, qr_recovery=%s): %s", controllerOf(u), unitOf(u),
                  resyncText(policy), outcome(r));
}
int logged_flush_unit_cache(uint64_t u) {
    int r = api_flush_unit_cache(u);
    return logged::line(r, "Flush Write Cache(controller=%d, unit=%d): %s", controllerOf(u), unitOf(u), outcome(r));
}
