/*
 * Turns the words of a console line back into text or numbers; both parsers write `out` only on
 * success, so a default the caller put there survives a refused word.
 */
#include "editor/shell/registry/ConsoleWords.h"

#include <optional>

#include "core/ConsoleVerbs.h"
#include "core/NumberParse.h"

namespace zorv::editor {

std::string JoinConsoleWords(const std::vector<std::string>& words, std::size_t from) { return core::JoinWords(words, from); }

bool ParseConsoleFloat(const std::string& word, float& out) {
    const std::optional<float> value = core::ParseWhole<float>(word);
    if (value) out = *value;
    return value.has_value();
}

bool ParseConsoleId(const std::string& word, uint32_t& out, std::size_t maxDigits) {
    if (word.empty() || word.size() > maxDigits) return false;
    uint64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit value cannot wrap however long the word:
        // 4294967295 passes, 4294967296 fails at its last digit.
        if (value > UINT32_MAX) return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

}  // namespace zorv::editor
