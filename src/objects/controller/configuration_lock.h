// A command's read, decision and write under the controller's configuration
// lock, so that the decision is made on what the write replaces.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "errors/vx_exception.h"
#include "library/api_configuration_lock.h"

// Runs `work` with the lock of `controller` held and gives the lock back
// before anything `work` throws goes on; a lock that cannot be taken or
// given back throws the library error.
inline void withConfigurationLock(uint64_t controller, const std::function<void()>& work) {
    std::exception_ptr failure;
    int result = api_with_configuration_lock(controller, [&] {
        try {
            work();
            return 0;
        } catch (...) {
            failure = std::current_exception();
            return -1;
        }
    });
    if (failure) std::rethrow_exception(failure);
    if (result != 0) throwLibraryError();
}
