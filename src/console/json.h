// A JSON value and its writer: what the machine-readable output is built
// from. Objects keep their keys in the order they were first set, so that a
// document always lists its keys in the documented order.
//
// Strings are stored as given and written by JSON's own rules: the
// quotation mark, the backslash and every control character escaped, and
// every byte sequence that is not valid UTF-8 written as U+FFFD. Blanks,
// tabs and line ends around a string are dropped where it is made
// (`Json(text)`): texts from the hardware come padded.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Json {
public:
    enum class Kind { Null, Bool, Signed, Unsigned, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : kind_(Kind::Bool), bool_(value) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Json(T value) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    Json(const char* text);
    Json(const std::string& text);

    static Json array() { return Json(Kind::Array); }
    static Json object() { return Json(Kind::Object); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // --- Objects. `operator[]` makes the value an object when it is null
    // and adds the key (null) when it is missing.
    Json& operator[](const std::string& key);
    // The value of `key`, or null when the object has none.
    const Json* find(const std::string& key) const;
    const std::vector<std::pair<std::string, Json>>& members() const { return members_; }

    // --- Arrays. `push` makes the value an array when it is null and gives
    // the element just added.
    Json& push(Json value);
    const std::vector<Json>& items() const { return items_; }
    std::vector<Json>& items() { return items_; }

    // --- Scalars.
    bool asBool() const { return bool_; }
    int64_t asSigned() const { return kind_ == Kind::Unsigned ? static_cast<int64_t>(unsigned_) : signed_; }
    const std::string& asString() const { return string_; }

    // The value as JSON text: compact on one line, or indented by two
    // blanks per level (`pretty`). No line end follows.
    std::string dump(bool pretty = false) const;

private:
    explicit Json(Kind kind) : kind_(kind) {}
    void write(std::string& out, bool pretty, int depth) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

// `text` as a JSON string literal, quotes included.
std::string jsonQuoted(const std::string& text);

// The stable lower-case token of a name the text mode shows: words split
// at blanks, hyphens, points and where a lower-case letter meets a capital,
// joined by "_" ("NOT-PRESENT" not_present, "NoBattery" no_battery, "Low
// Latency" low_latency, "PCIe" pcie).
std::string jsonToken(const std::string& text);

// The leading decimal number of a text the text mode shows ("37%(A)" 37,
// "64K" 64); null when it starts with no digit ("-", "N/A").
Json jsonLeadingNumber(const std::string& text);
