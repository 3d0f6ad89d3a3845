// Reader of the localized message files.
//
// A file holds sections, each a header line "#0x%02X:%d" (the message type
// and the number of lines that follow) and then message lines
// "0x%04X:\"text\"". Lines are at most 1023 characters; the rest of a longer
// line is dropped.
#pragma once

#include <cstdint>
#include <string>

namespace vx_catalog {

// The file name prefix of message `type` ("vx_msg_", "wmc_msg_"); null for
// types that have no file.
const char* localizedFilePrefix(int type);

// The language code of language index 0..7 ("en", "de", ...); null otherwise.
const char* languageCode(int language);

// The text of `code` in the section of `type` of the file at `path`; "" when
// the file, the section or the code is missing, or the section is malformed
// before the code is reached.
std::string readLocalizedText(const std::string& path, int type, uint32_t code);

}  // namespace vx_catalog
