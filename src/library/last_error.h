// The library's process-wide last-error record and the recorders that fill
// it. Each recorder returns -1, the failure result of every operation, so a
// failure path is one line: `return last_error::api(ApiError::BadControllerId);`.
#pragma once

#include <cstdint>
#include <string>

#include "library/api.h"
#include "library/catalog/api_error.h"

namespace last_error {

// The record itself.
api_last_error& record();

// Marks the start of a request: the next failure clears the record first,
// and the failures after it in the same request add their lines to it.
void startRequest();

// Where a failure came from, for the record's series flags.
enum class Series { None, Oldest, Newer };

// One layer's failure: sets its flag and code and appends its message line.
int api(ApiError code);
int os(uint32_t code, Series series = Series::None);
// An operating-system failure on the file `path`, which the line names
// after its codes: "(0x0A:0x000D): fw.img: Permission denied".
int osFile(uint32_t code, const std::string& path);
int driver(uint32_t code, Series series);
// A failure found before any request (a bad argument or id): a fresh
// record holding the API error `code`.
int refuse(ApiError code);

// A newer-series firmware failure with the two texts the firmware returned.
int firmware(uint32_t code, const std::string& description, const std::string& second);

// Keeps the record of a failure while the steps that make up for it run:
// what they record is dropped when the keeper goes.
class Keep {
public:
    Keep() : saved_(record()) {}
    ~Keep() { record() = saved_; }
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;

private:
    api_last_error saved_;
};

}  // namespace last_error
