// Library (API) error codes. Ends with the {-1, ""} terminator.
#include "library/catalog/table_entries.h"

namespace vx_catalog {

const MessageEntry kApiErrorTable[] = {
#define API_ERROR(code, name, text) {code, text},
#include "library/catalog/api_errors.inc"
#undef API_ERROR
    {-1, ""},
};

}  // namespace vx_catalog
