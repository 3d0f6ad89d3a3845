// The library's process-wide last-error record, as the layers fill it.
#pragma once

#include "library/api.h"

namespace last_error {

// The record itself.
api_last_error& record();

}  // namespace last_error
