// The fixed values of the controller's set words, one list per setting: the
// handler checks against it and the set table hands it to completion.
#pragma once

#include "objects/value_words.h"

namespace settings {

inline constexpr ValueWord kCacheOnDegradeWords[] = {{"follow", 0}, {"cacheoff", 1}, {"wrcacheoff", 1}};
inline constexpr ValueWords kCacheOnDegrade{kCacheOnDegradeWords};

// The rebuild and verify switches; a rate (digits) is taken beside them.
inline constexpr ValueWords kRebuildSwitch = value_words::kEnableDisable;
inline constexpr ValueWord kVerifyWords[] = {{"enable", 1}, {"disable", 0}, {"advanced", 1}, {"basic", 0}};
inline constexpr ValueWords kVerifySwitch{kVerifyWords};

// The background task modes; 1 is the firmware's low latency.
inline constexpr uint32_t kLowLatency = 1;
inline constexpr ValueWord kTaskModeWords[] = {{"adaptive", 0}, {"lowlatency", kLowLatency}};
inline constexpr ValueWords kTaskModes{kTaskModeWords};

// The event capture switch and the words that take the next word
// ("enable numevents=N", "debug MASK=...").
inline constexpr ValueWord kCaptureWords[] = {{"enable", 0}, {"disable", 0}, {"start", 0}, {"stop", 0}, {"debug", 0}};
inline constexpr ValueWords kCapture{kCaptureWords};

// The capture modes, as the firmware numbers them.
inline constexpr ValueWord kCaptureModeWords[] = {{"full", 1}, {"stopped", 2}};
inline constexpr ValueWords kCaptureModes{kCaptureModeWords};

inline constexpr ValueWord kModePageWords[] = {{"ignore", 1}, {"honor", 0}};
inline constexpr ValueWords kModePages{kModePageWords};

// 255 is the firmware's own default reset.
inline constexpr ValueWord kPciResetWords[] = {{"soft", 1}, {"hard", 0}, {"default", 255}};
inline constexpr ValueWords kPciResets{kPciResetWords};

}  // namespace settings
