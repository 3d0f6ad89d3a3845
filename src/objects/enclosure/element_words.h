// The word handling the enclosure elements share: the next word, the value
// after "=", and the identify value of a set.
#pragma once

#include <sstream>
#include <string>

#include "errors/vx_exception.h"

namespace element_words {

inline bool next(std::istringstream& words, std::string& word) {
    return static_cast<bool>(words >> word);
}

inline std::string valueOf(const std::string& word) {
    size_t equals = word.find('=');
    return equals == std::string::npos ? "" : word.substr(equals + 1);
}

// "on" or "off" after "identify="; anything else throws `syntax`.
inline std::string identifyValue(const std::string& word, CliError syntax) {
    std::string value = valueOf(word);
    if (value != "on" && value != "off") throwCode(syntax);
    return value;
}

}  // namespace element_words
