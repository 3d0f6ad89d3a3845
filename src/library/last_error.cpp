#include "library/last_error.h"

#include <cstring>

namespace last_error {

api_last_error& record() {
    static api_last_error the_record{};
    return the_record;
}

}  // namespace last_error

int api_get_last_error(api_last_error* out) {
    if (out) std::memcpy(out, &last_error::record(), sizeof *out);
    return 0;
}

const char* api_get_library_version() {
    return "1.03.05.008";
}
