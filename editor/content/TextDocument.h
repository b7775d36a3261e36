#pragma once
// A text viewer's document: a plain text file's bytes as lines, the edits a
// caret makes to them, find and replace. A file that could not be read stands
// as placeholder lines, which are never saved. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::editor {

class TextDocument {
public:
    // The lines of `text`, a CR LF pair being one break; one empty line for no text.
    void Read(const std::string& text);
    // The lines joined by line feeds, as the file is written.
    std::string Bytes() const;
    // One empty line.
    void Reset();
    // Lines that say why the file is not shown.
    void ShowPlaceholder(std::vector<std::string> lines);
    bool IsPlaceholder() const { return m_placeholder; }
    const std::vector<std::string>& Lines() const { return m_lines; }

    // Edits at the caret (`line` in range, `column` held to the line), which
    // they move; false when nothing changed.
    bool Insert(uint32_t line, int32_t& column, const std::string& text);
    bool SplitLine(uint32_t& line, int32_t& column);
    bool Backspace(uint32_t& line, int32_t& column);
    bool DeleteForward(uint32_t line, int32_t column);

    // The first line after `line` that holds `find`, or -1.
    int32_t FindAfter(uint32_t line, const std::string& find) const;
    // The first `find` on `line` replaced; false when there is none.
    bool ReplaceOn(size_t line, const std::string& find, const std::string& with);
    // Every `find` replaced, left to right; the number replaced.
    size_t ReplaceAll(const std::string& find, const std::string& with);

private:
    std::vector<std::string> m_lines{std::string()};
    bool m_placeholder = false;
};

}  // namespace zorv::editor
