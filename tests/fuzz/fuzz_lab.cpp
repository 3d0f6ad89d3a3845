// Fuzz target: any bytes as the lab's state file. The reader must refuse
// or accept every text without a crash, and a state it accepts must write
// back as a text it reads again to the same state: the lab never writes a
// state it would refuse to read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sim/lab_store.h"
#include "platform/sim/lab_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    LabJson state;
    if (!parseLabText(text, state).empty() || !validateLab(state).empty()) return 0;
    LabJson again;
    if (!parseLabText(labText(state), again).empty() || !validateLab(again).empty() || again != state) std::abort();
    return 0;
}
