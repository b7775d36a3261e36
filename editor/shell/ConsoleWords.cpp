/*
 * Rebuilds text from split console words and reads a number from one word.
 */
#include "editor/shell/ConsoleWords.h"

#include <optional>

#include "core/NumberParse.h"

namespace zorv::editor {

std::string JoinConsoleWords(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    // A `from` at or past the end gives an empty string.
    for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

bool ParseConsoleFloat(const std::string& word, float& out) {
    const std::optional<float> value = core::ParseWhole<float>(word);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace zorv::editor
