// The fixed values of a setting word: the words its handler takes after the
// "=", each with the number it stands for. The handler checks what was
// typed against the list, and completion offers the same list, so the two
// can never name different words. A setting whose value is open (a number,
// a name, a list of ports) has no list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "errors/vx_exception.h"

struct ValueWord {
    const char* word;
    uint32_t value;
};

class ValueWords {
public:
    // An open value: no fixed words.
    constexpr ValueWords() = default;
    template <size_t N>
    constexpr ValueWords(const ValueWord (&words)[N]) : words_(words), count_(N) {}

    // The entry of `typed`, or null when the list does not hold it.
    const ValueWord* find(const std::string& typed) const {
        for (size_t i = 0; i < count_; ++i)
            if (typed == words_[i].word) return &words_[i];
        return nullptr;
    }
    bool has(const std::string& typed) const { return find(typed) != nullptr; }
    // The number `typed` stands for; a word not in the list throws `error`.
    uint32_t choose(const std::string& typed, CliError error) const {
        const ValueWord* found = find(typed);
        if (!found) throwCode(error);
        return found->value;
    }
    std::vector<std::string> words() const {
        std::vector<std::string> all;
        for (size_t i = 0; i < count_; ++i) all.push_back(words_[i].word);
        return all;
    }

private:
    const ValueWord* words_ = nullptr;
    size_t count_ = 0;
};

namespace value_words {

inline constexpr ValueWord kOnOffWords[] = {{"on", 1}, {"off", 0}};
inline constexpr ValueWords kOnOff{kOnOffWords};

inline constexpr ValueWord kEnableDisableWords[] = {{"enable", 1}, {"disable", 0}};
inline constexpr ValueWords kEnableDisable{kEnableDisableWords};

}  // namespace value_words
