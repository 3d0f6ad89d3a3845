// The watchdog thread: it waits on the run's end, never polls.
#include "monitor/watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(int seconds, std::string line, int status, std::FILE* stream) {
    thread_ = std::thread([this, seconds, line = std::move(line), status, stream] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (finished_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
        // Nothing of the run has been written yet: it writes only at its
        // end, under the same time limit.
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fflush(stream);
        std::_Exit(status);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}
