// The model's facts.
#include "monitor/model_facts.h"

// Returns a function-local static empty string when the key is absent or holds no string, so the
// returned reference stays valid after the call.
const std::string& textAt(const Json& object, const char* key) {
    static const std::string none;
    const Json* value = object.find(key);
    return value != nullptr && value->kind() == Json::Kind::String ? value->asString() : none;
}

// Both integer kinds count; any other kind, such as a string of digits, does not.
bool hasNumberAt(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value != nullptr && (value->kind() == Json::Kind::Signed || value->kind() == Json::Kind::Unsigned);
}

std::string numberAt(const Json& object, const char* key) {
    return std::to_string(object.find(key)->asSigned());
}
