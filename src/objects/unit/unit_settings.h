// The unit settings with their progress lines: what "/cN/uM set" runs per
// keyword, and what a new unit receives after its creation. Each takes the
// value as typed and checks it first; a refused value changes nothing.
#pragma once

#include <string>

class LogicalDisk;

// "on" or "off" (else BadUnitSetAutoverify, BadUnitSetIgnoreEcc, BadUnitSetQpolicy in turn).
void setAutoVerifyPolicy(LogicalDisk& unit, const std::string& value);
void setIgnoreEccPolicy(LogicalDisk& unit, const std::string& value);
void setQueuingPolicy(LogicalDisk& unit, const std::string& value);
// "protect", "protection", "balance", "perform" or "performance" (else
// BadUnitSetDurasafe); the performance profile asks first when `mode` is Confirm.
void setDurasafePolicy(LogicalDisk& unit, const std::string& value, SetMode mode);
// "on" or "off"; a failed call reads "N/A" and is no error.
void setIdentify(LogicalDisk& unit, const std::string& value);
// "ignore", "force" or "honor", already checked by the caller.
void setWriteDpoPolicy(LogicalDisk& unit, const std::string& value);
// At most 20 characters (else 101).
void setUnitName(LogicalDisk& unit, const std::string& value);
// `request` 2 (all), 3 (rebuild) or 4 (disable); disabling is final and
// asks first when `mode` is Confirm.
void setQuickResync(LogicalDisk& unit, int request, SetMode mode);

// The queuing change itself, without messages: "on" or "off".
void applyQueuing(LogicalDisk& unit, const std::string& value);
