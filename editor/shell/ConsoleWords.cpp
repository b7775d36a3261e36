#include "editor/shell/ConsoleWords.h"

namespace zorv::editor {

std::string JoinConsoleWords(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

}  // namespace zorv::editor
