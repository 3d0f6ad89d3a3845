// The controller's asynchronous event notifications, read one at a time
// into a fixed-size record whose message is already composed. The rules of
// api.h apply.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One event. Code 0 means there is no (further) event.
struct api_event_record {
    uint32_t sequence;
    uint32_t time_stamp;       // seconds since 1970-01-01 UTC
    uint16_t code;
    uint8_t severity;          // 1 error, 2 warning, 3 information, 4 debug
    uint8_t byte11;            // passed on from the driver unchanged
    uint8_t byte12;
    uint8_t parameter_length;
    char parameter[98];
    uint8_t message_length;
    char message[256];
};
#pragma pack(pop)
static_assert(sizeof(api_event_record) == 369);
static_assert(offsetof(api_event_record, message_length) == 112);

// The oldest and the newest event, and the ones before and after the event
// `sequence` names. On the oldest series the newest and the one before both
// read the controller's next pending event (the sequence is not used) and
// the oldest and the one after are not offered.
int api_get_first_aen(uint64_t controller, api_event_record* record);
int api_get_last_aen(uint64_t controller, api_event_record* record);
int api_get_next_aen(uint64_t controller, uint32_t sequence, api_event_record* record);
int api_get_previous_aen(uint64_t controller, uint32_t sequence, api_event_record* record);
