// The library's error codes by name, built from the rows of api_errors.inc.
#pragma once

#include <cstdint>

enum class ApiError : uint32_t {
#define API_ERROR(code, name, text) name = code,
#include "library/catalog/api_errors.inc"
#undef API_ERROR
};

// The number the error record holds for `code`.
constexpr uint32_t number(ApiError code) {
    return static_cast<uint32_t>(code);
}
