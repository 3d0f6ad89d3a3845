// The time limit of a monitoring run (-t SECONDS). A monitoring system
// waits for its plugin only so long; a controller that stops answering
// must not leave the check hanging, it must answer UNKNOWN in time.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    // After `seconds` the process writes `line` on `stream` (standard
    // output for a check, standard error for a metrics run) and ends with
    // `status`, wherever the run is, unless the Watchdog was destroyed
    // before.
    Watchdog(int seconds, std::string line, int status, std::FILE* stream);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};
