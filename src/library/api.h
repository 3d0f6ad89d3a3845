// The controller management library: a flat set of operations named api_*.
//
// Rules common to every operation, stated once here:
//  - Arguments: the 8-byte object id first (by value), then inputs, then
//    caller-owned output buffers. The library never allocates memory for the
//    caller and never keeps a pointer it was given beyond the call. Text
//    outputs are written into buffers of the size each operation states,
//    always terminated, cut when longer.
//  - Result: 0 on success, -1 on failure. On failure the process-wide
//    last-error record holds the failing layers' codes and a composed
//    message (one line per layer); a success leaves the record untouched,
//    so it is meaningful only right after a failure. The one exception is
//    api_get_library_version, which returns its text.
//  - No operation throws.
//  - The library is single-threaded: callers serialise their use.
#pragma once

#include <cstddef>
#include <cstdint>

// Layer flags of the last-error record.
enum : uint32_t {
    API_ERROR_LAYER_API = 0x1,
    API_ERROR_LAYER_OS = 0x2,
    API_ERROR_LAYER_DRIVER = 0x4,
    API_ERROR_LAYER_FIRMWARE = 0x8,
    API_ERROR_OLDEST_SERIES = 0x10000,
    API_ERROR_NEWER_REQUEST = 0x20000,
};

// The last-error record, copied whole by api_get_last_error.
struct api_last_error {
    uint32_t layers;
    uint32_t api_code;
    uint32_t os_code;
    uint32_t driver_code;
    uint32_t firmware_code;
    char firmware_description[128];
    uint32_t message_length;
    char message[1024];
};
static_assert(sizeof(api_last_error) == 1176);

// Copies the last-error record into `record`. Returns 0.
int api_get_last_error(api_last_error* record);

// The library's version text.
const char* api_get_library_version();
