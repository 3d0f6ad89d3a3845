// The lab document as text: how it is parsed (with a readable message for
// text that is not JSON) and how it is written.
#pragma once

#include <string>

#include "platform/sim/lab_store.h"

// Parses `text` into `out`; on failure returns a message such as
// "not valid JSON at line 3, column 18: unexpected '}'; expected string literal"
// and leaves `out` alone. Empty on success.
std::string parseLabText(const std::string& text, LabJson& out);

// The document as the lab writes it: two-space indentation, a final line end.
std::string labText(const LabJson& state);
