// Text that a device, a file or the lab wrote, made safe to print: such text
// is never trusted to hold only characters, so every control character
// (C0, DEL, C1) and every byte that is not part of well-formed UTF-8 is
// written as \xHH (each byte of a two-byte C1 character), and a backslash
// as \\, so that a \x in the output always stands for an escaped byte.
// Printable characters, UTF-8 beyond ASCII included, pass unchanged:
// ordinary texts show exactly as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether a text of several lines keeps its line ends: a log or a help text
// does (line feeds and tabs pass; a carriage return, which can write over a
// line, is escaped); a one-line field escapes them too, so that it cannot
// forge a line.
enum class LineEnds { Escaped, Kept };

std::string printableText(std::string_view text, LineEnds lineEnds = LineEnds::Escaped);

// The same, at most `room` bytes long: cut before the first character or
// escape that does not fit whole.
std::string printableText(std::string_view text, size_t room, LineEnds lineEnds = LineEnds::Escaped);

// The length of the printable character (well-formed UTF-8, no control
// character) that starts at `at`; 0 when there is none there.
size_t printableCharacterAt(std::string_view text, size_t at);
