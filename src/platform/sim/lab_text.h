// The lab document as text: how it is parsed (with a readable message for
// text that is not JSON) and how it is written.
#pragma once

#include <cstddef>
#include <string>

#include "platform/sim/lab_store.h"

// The deepest nesting of objects and arrays a lab may have. The lab's own
// fields go six levels deep; the rest leaves room for notes of a user's own
// and keeps every reader and writer of the document far from its stack's end.
inline constexpr size_t kMaxLabNesting = 64;

// Parses `text` into `out`; on failure returns a message such as
// "not valid JSON at line 3, column 18: unexpected '}'; expected string literal"
// (also "number out of range at ..." and "nested deeper than 64 levels at ...")
// and leaves `out` alone. Empty on success.
std::string parseLabText(const std::string& text, LabJson& out);

// Whether `text` is well-formed UTF-8, which the lab can write as it is.
bool isUtf8(const std::string& text);

// The document as the lab writes it: two-space indentation, a final line end.
std::string labText(const LabJson& state);
