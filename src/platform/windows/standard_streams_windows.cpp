// Standard streams on Windows: nothing to do. Files open as new handles,
// never in the place of a missing standard handle, and the C runtime keeps
// descriptors 0 to 2 for the standard streams even when a handle is missing.
#include "platform/standard_streams.h"

bool openStandardStreams() {
    return true;
}
