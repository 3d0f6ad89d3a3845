// The controller's configuration lock around a caller's own steps, apart
// from the facade's other operations (the rules of api.h hold here too).
#pragma once

#include <cstdint>
#include <functional>

// For a command that reads the configuration, decides and writes (the
// first free schedule slot, one self-test kind switched beside the other),
// so that no other program changes what it read before its write lands:
// every program that writes on what it read takes the lock, so each
// decision is made on what its write replaces. `work` runs with the lock
// held and returns 0 or -1; the lock is given back whatever it returns.
// The result is -1 when the lock cannot be taken (work does not run), when
// work fails (its last error is kept) or when the release fails.
// Operations that take the lock themselves (the unit caches, SAF-TE
// controls, the firmware download) must not be called from `work`: the
// lock is held. The oldest series has no lock: work runs without a
// request around it.
int api_with_configuration_lock(uint64_t controller, const std::function<int()>& work);
