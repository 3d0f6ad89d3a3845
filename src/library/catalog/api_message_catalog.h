// The library's message catalog: turns a (message type, code) pair into the
// text the user reads, prefixed with the type and code in hexadecimal, from
// built-in English tables or from localized message files.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

class ApiMessageCatalog {
public:
    // The catalog of the process.
    static ApiMessageCatalog& instance();

    // The formatted text of `code` in message `type` (1..26), such as
    // "(0x0B:0x0008): Invalid controller ID"; "" when there is none. With a
    // language index 1..7 the localized file in `directory` is searched
    // first. A returned text stays valid through the next nine lookups that
    // return a text.
    const char* lookup(int type, uint32_t code, const std::string& directory = "", int language = 0);

    // The ring slot (0..9) the next text will be written to.
    int position() const;

private:
    static constexpr int kRingSize = 10;

    // The unformatted text of `code`: from the localized file when a
    // language index 1..7 is given and the file has it, else built in.
    static std::string rawText(int type, uint32_t code, const std::string& directory, int language);

    mutable std::mutex guard_;
    std::array<std::string, kRingSize> ring_;
    int position_ = 0;
};
