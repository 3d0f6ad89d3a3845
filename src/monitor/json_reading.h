// Reading JSON text back into a Json value: the snapshot a metrics run
// left for a later check.
#pragma once

#include <string>

#include "console/json.h"

// Parses `text` into `value`; false, with the parser's words in `error`,
// when it is not one whole JSON value. Numbers with a fraction or an
// exponent are refused: the model holds whole numbers only.
bool readJsonText(const std::string& text, Json& value, std::string& error);
