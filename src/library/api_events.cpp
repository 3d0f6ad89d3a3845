// The controller's event queue: the driver's event requests of the newer
// series and the oldest series' next-pending-event command, each answer
// turned into a record with its message composed from the catalog.
#include "library/api_events.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/api.h"
#include "library/device_text.h"
#include "library/catalog/api_message_catalog.h"
#include "library/last_error.h"
#include "library/parameters.h"
#include "library/transport.h"
#include "platform/bytes.h"
#include "platform/driver_interface.h"

namespace {

constexpr size_t kDriverRecordSize = 112;
constexpr size_t kDriverTextAt = 14;
constexpr int kEventType = 4;        // catalog: newer-series events
constexpr int kOldestEventType = 15; // catalog: oldest-series events, severity digit first

// The driver's texts (and the catalog's) leave here printable: a message
// or parameter cannot add a line to the event list or drive the terminal.
void putText(char* field, size_t room, uint8_t& length, const std::string& text) {
    std::string shown = deviceText(text, room - 1);
    std::memcpy(field, shown.data(), shown.size());
    field[shown.size()] = '\0';
    length = static_cast<uint8_t>(shown.size());
}

// "message: parameter", or the message alone without a parameter.
void compose(api_event_record& record, const std::string& message, const std::string& parameter) {
    putText(record.parameter, sizeof record.parameter, record.parameter_length, parameter);
    std::string text = parameter.empty() ? message : message + ": " + parameter;
    putText(record.message, sizeof record.message, record.message_length, text);
}

int newerEvent(uint64_t controller, uint32_t request, uint32_t sequence, api_event_record* record) {
    if (record) std::memset(record, 0, sizeof *record);
    return withController(controller, kNewer, [&](Device& device, Family) {
        uint8_t driver[kDriverRecordSize] = {};
        ByteView view(driver, sizeof driver);
        if (request == kRequestPreviousEvent || request == kRequestNextEvent) view.setU32(0, sequence);
        if (sendNewer(device, request, nullptr, driver, sizeof driver) != 0) return -1;
        if (!record) return 0;
        record->sequence = view.u32(0);
        record->time_stamp = view.u32(4);
        record->code = view.u16(8);
        record->severity = view.u8(10);
        record->byte11 = view.u8(11);
        record->byte12 = view.u8(12);
        // Both texts are cut at the record's end when the driver left
        // them unterminated.
        std::string parameter = view.text(kDriverTextAt, kDriverRecordSize - kDriverTextAt);
        size_t messageAt = std::min(kDriverTextAt + parameter.size() + 1, kDriverRecordSize);
        std::string message = view.text(messageAt, kDriverRecordSize - messageAt);
        if (message.empty()) message = ApiMessageCatalog::instance().lookup(kEventType, record->code);
        compose(*record, message, parameter);
        return 0;
    });
}

// The oldest series hands out the next pending event: its code in the low
// byte and a unit number in the high byte of the answer.
int oldestEvent(Device& device, api_event_record* record) {
    CommandBlock block = commandBlock(kNextEventOldCommand);
    uint8_t data[2] = {};
    if (sendCommand(device, true, block, data, sizeof data) != 0) return -1;
    if (!record) return 0;
    uint8_t code = data[0], parameter = data[1];
    record->code = code;
    std::string text = ApiMessageCatalog::instance().lookup(kOldestEventType, code);
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        // No text for the code: no severity and an empty message.
        compose(*record, "", "");
        return 0;
    }
    record->severity = static_cast<uint8_t>(text[0] - '0');
    std::string message = text.substr(1);
    std::string number = std::to_string(parameter);
    if (!message.empty() && message.back() == '#') message += number;
    putText(record->parameter, sizeof record->parameter, record->parameter_length, number);
    putText(record->message, sizeof record->message, record->message_length, message);
    return 0;
}

int oldestOrNewer(uint64_t controller, uint32_t request, uint32_t sequence, api_event_record* record) {
    Family family;
    if (controllerFamilyOf(controller, family) != 0) return -1;
    if (!family.isAlto()) return newerEvent(controller, request, sequence, record);
    if (record) std::memset(record, 0, sizeof *record);
    return withController(controller, kFamily3, [&](Device& device, Family) { return oldestEvent(device, record); });
}

}  // namespace

int api_get_first_aen(uint64_t controller, api_event_record* record) {
    return newerEvent(controller, kRequestFirstEvent, 0, record);
}

int api_get_last_aen(uint64_t controller, api_event_record* record) {
    return oldestOrNewer(controller, kRequestLastEvent, 0, record);
}

int api_get_next_aen(uint64_t controller, uint32_t sequence, api_event_record* record) {
    return newerEvent(controller, kRequestNextEvent, sequence, record);
}

int api_get_previous_aen(uint64_t controller, uint32_t sequence, api_event_record* record) {
    return oldestOrNewer(controller, kRequestPreviousEvent, sequence, record);
}
