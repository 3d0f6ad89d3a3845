// The process-wide platform: the installed one, else the host's.
#include "platform/platform.h"

namespace {
Platform* installed = nullptr;
}

Platform& platform() {
    return installed ? *installed : hostPlatform();
}

void setPlatform(Platform* p) {
    installed = p;
}
