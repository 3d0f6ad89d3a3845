// Every text the library hands out that a device, an image file or the lab
// wrote passes through here on its way out of the library, so no caller can
// print such a text raw: control characters and bytes that are not UTF-8
// come out as \xHH, a backslash as \\ (the rule of text/printable_text.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/printable_text.h"

// `raw` up to its first zero byte, made printable and at most `room` bytes
// long (an escape that does not fit is left out whole).
std::string deviceText(std::string_view raw, size_t room = std::string_view::npos,
                       LineEnds lineEnds = LineEnds::Escaped);

// The same into a caller's buffer of `size` bytes: zero-filled, terminated.
void putDeviceText(std::string_view raw, char* out, size_t size);
