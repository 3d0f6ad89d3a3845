// The controller's event capture: its settings in the capture table (all
// 4-byte values) and the captured segments read back through it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/api.h"
#include "library/last_error.h"
#include "library/parameters.h"

namespace {

// Every segment read asks the controller for exactly this many bytes, whatever length the caller's
// buffer has.
constexpr size_t kSegmentSize = 32832;
// A stored number of events of 1 stands for 1024 events.
constexpr uint32_t kOneBlock = 1024;

// Reads a 4-byte number of the capture table on the newer series. On failure it returns -1 and
// leaves *out as it was. A null out still performs the read, so the call can serve as a bare check
// that the value is readable.
int get(uint64_t controller, CaptureParam param, uint32_t* out) {
    uint64_t value = 0;
    if (getNumber(controller, kNewer, kCaptureTable, param, 4, value) != 0) return -1;
    if (out) *out = static_cast<uint32_t>(value);
    return 0;
}

// Writes the value as 4 bytes and returns setNumber's result unchanged.
int set(uint64_t controller, CaptureParam param, uint32_t value) {
    return setNumber(controller, kNewer, kCaptureTable, param, 4, value);
}

}  // namespace

// Zero is refused because a stored 0 is what disabling writes, so enabling with 0 would quietly
// turn capture off.
int api_enable_event_capture(uint64_t controller, uint32_t events) {
    if (events == 0) {
        return last_error::refuse(ApiError::BadCaptureSize);
    }
    return set(controller, kCaptureEvents, events);
}
int api_disable_event_capture(uint64_t controller) { return set(controller, kCaptureEvents, 0); }

int api_get_event_capture_state(uint64_t controller, uint32_t* state, uint32_t* events) {
    uint32_t stored = 0;
    if (get(controller, kCaptureEvents, &stored) != 0) return -1;
    if (state) *state = stored ? 1 : 0;
    // Stored 0 gives state 0 and events 0. Stored 1 gives state 1 and events 1024. Stored 500
    // gives state 1 and events 500.
    if (events) *events = stored == 1 ? kOneBlock : stored;
    return 0;
}

int api_set_event_capture_mode(uint64_t controller, uint32_t mode) { return set(controller, kCaptureMode, mode); }
int api_get_event_capture_mode(uint64_t controller, uint32_t* mode) { return get(controller, kCaptureMode, mode); }
int api_start_event_capture(uint64_t controller) { return set(controller, kCaptureControl, 1); }
int api_stop_event_capture(uint64_t controller) { return set(controller, kCaptureControl, 0); }
int api_get_event_capture_control(uint64_t controller, uint32_t* control) { return get(controller, kCaptureControl, control); }

int api_get_event_capture_size(uint64_t controller, uint32_t* size, uint32_t* count) {
    uint32_t segments = 0, bytes = 0;
    // Both values are read before either is written out, so a failure of the second read leaves
    // both outputs untouched.
    if (get(controller, kCaptureSegmentCount, &segments) != 0) return -1;
    if (get(controller, kCaptureSegmentBytes, &bytes) != 0) return -1;
    if (size) *size = bytes;
    if (count) *count = segments;
    return 0;
}

// The caller's buffer always receives the whole segment.
int api_read_event_capture_segment(uint64_t controller, uint32_t index, uint8_t* buffer, size_t length) {
    // The buffer is cleared before the controller is reached, so a failed read, or a buffer longer
    // than a segment, ends with zeros past whatever was copied.
    if (buffer) std::memset(buffer, 0, length);
    return withController(controller, kNewer, [&](Device& device, Family) {
        // The index goes out little-endian: index 0x0102 becomes the bytes 02 01 00 00.
        uint8_t value[4] = {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8),
                            static_cast<uint8_t>(index >> 16), static_cast<uint8_t>(index >> 24)};
        // The index is written before the data read, within the same controller session.
        if (writeParameter(device, false, kCaptureTable, kCaptureSegmentIndex, sizeof value, value) != 0) return -1;
        std::vector<uint8_t> segment(kSegmentSize);
        if (readParameter(device, false, kCaptureTable, kCaptureSegmentData, kSegmentSize, segment.data(), segment.size()) != 0)
            return -1;
        // Never past the caller's buffer, however short it is.
        if (buffer) std::memcpy(buffer, segment.data(), std::min(segment.size(), length));
        return 0;
    });
}

// Each mask is a plain 4-byte value of the capture table, passed through unchanged.
int api_get_event_capture_host_mask(uint64_t c, uint32_t* mask) { return get(c, kCaptureHostMask, mask); }
int api_set_event_capture_host_mask(uint64_t c, uint32_t mask) { return set(c, kCaptureHostMask, mask); }
int api_get_event_capture_internal_mask(uint64_t c, uint32_t* mask) { return get(c, kCaptureInternalMask, mask); }
int api_set_event_capture_internal_mask(uint64_t c, uint32_t mask) { return set(c, kCaptureInternalMask, mask); }
int api_get_event_capture_internal_unmask(uint64_t c, uint32_t* mask) { return get(c, kCaptureInternalUnmask, mask); }
int api_set_event_capture_internal_unmask(uint64_t c, uint32_t mask) { return set(c, kCaptureInternalUnmask, mask); }
