// JSON text to Json, through the JSON library the lab also reads with.
#include "monitor/json_reading.h"

#include <nlohmann/json.hpp>

namespace {

// Keys keep their order, as the Json that wrote them had it.
using Parsed = nlohmann::ordered_json;

class NotWhole {};

Json converted(const Parsed& in) {
    switch (in.type()) {
    case Parsed::value_t::null: return Json();
    case Parsed::value_t::boolean: return Json(in.get<bool>());
    case Parsed::value_t::number_integer: return Json(in.get<int64_t>());
    case Parsed::value_t::number_unsigned: return Json(in.get<uint64_t>());
    case Parsed::value_t::string: return Json(in.get_ref<const std::string&>());
    case Parsed::value_t::array: {
        Json out = Json::array();
        for (const Parsed& item : in) out.push(converted(item));
        return out;
    }
    case Parsed::value_t::object: {
        Json out = Json::object();
        for (auto it = in.begin(); it != in.end(); ++it) out[it.key()] = converted(it.value());
        return out;
    }
    default: throw NotWhole();
    }
}

}  // namespace

bool readJsonText(const std::string& text, Json& value, std::string& error) {
    try {
        value = converted(Parsed::parse(text));
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Without the library's own tag ("[json.exception.parse_error.101] ").
        error = e.what();
        if (error.rfind("[json.exception.", 0) == 0 && error.find("] ") != std::string::npos)
            error = error.substr(error.find("] ") + 2);
    } catch (const NotWhole&) {
        error = "a number that is not whole";
    }
    return false;
}
