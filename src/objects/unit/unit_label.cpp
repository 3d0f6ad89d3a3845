// The rules of unit names: what the tool sets.
#include "objects/unit/unit_label.h"

#include "errors/vx_exception.h"
#include "text/printable_text.h"

void checkUnitLabel(const std::string& label) {
    if (label.size() > kMaxUnitLabel) throwCode(CliError::UnitNameTooLong);
    for (size_t at = 0; at < label.size();) {
        size_t length = printableCharacterAt(label, at);
        if (length == 0) throwCode(CliError::BadUnitNameCharacter);
        at += length;
    }
}
