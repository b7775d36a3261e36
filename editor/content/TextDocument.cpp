/*
 * Holds a text as a list of lines and edits it at a caret the caller owns. Read splits the text
 * and Bytes joins it again, while the editing methods move the line and column they are given by
 * reference. Those methods clamp the column to the row but use the line as an index unchecked, so
 * the caller must pass an existing one. Their bool result tells whether the text changed or the
 * edit could be made.
 */
#include "editor/content/TextDocument.h"

#include <algorithm>
#include <utility>

namespace zorv::editor {

// "a\r\n\nb" gives the three rows "a", "" and "b". A break at the very end starts no further row,
// so "a\n" gives one.
void TextDocument::Read(const std::string& text) {
    m_placeholder = false;
    m_lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Text mode: a CR LF pair is one line break.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_lines.push_back(std::move(line));
        start = end + 1;
    }
    if (m_lines.empty()) m_lines.emplace_back();
}

// Breaks go between rows only, each as a plain '\n'.
std::string TextDocument::Bytes() const {
    std::string bytes;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i) bytes += '\n';
        bytes += m_lines[i];
    }
    return bytes;
}

void TextDocument::Reset() {
    m_placeholder = false;
    m_lines = {std::string()};
}

// The lines take the place of the text, and m_placeholder marks them as not being it until Read or
// Reset clears the flag.
void TextDocument::ShowPlaceholder(std::vector<std::string> lines) {
    m_placeholder = true;
    m_lines = std::move(lines);
}

bool TextDocument::Insert(uint32_t line, int32_t& column, const std::string& text) {
    std::string& row = m_lines[line];
    const size_t at = std::min<size_t>(static_cast<size_t>(std::max(column, 0)), row.size());
    row.insert(at, text);
    column = static_cast<int32_t>(at + text.size());
    return true;
}

bool TextDocument::SplitLine(uint32_t& line, int32_t& column) {
    std::string& row = m_lines[line];
    const size_t at = std::min<size_t>(static_cast<size_t>(std::max(column, 0)), row.size());
    // The tail is copied before the row is cut. The insert may then move the rows in memory, so
    // the row reference isn't used after it.
    std::string tail = row.substr(at);
    row.resize(at);
    m_lines.insert(m_lines.begin() + line + 1, std::move(tail));
    ++line;
    column = 0;
    return true;
}

bool TextDocument::Backspace(uint32_t& line, int32_t& column) {
    if (column <= 0) {
        if (line == 0) return false;
        std::string& above = m_lines[line - 1];
        // The caret goes to the old end of the row above, so its length is read before the join:
        // "ab" and "cd" give "abcd" with column 2.
        column = static_cast<int32_t>(above.size());
        above += m_lines[line];
        m_lines.erase(m_lines.begin() + line);
        --line;
        return true;
    }
    std::string& row = m_lines[line];
    const size_t c = std::min<size_t>(static_cast<size_t>(column), row.size());
    if (c == 0) return false;
    row.erase(c - 1, 1);
    column = static_cast<int32_t>(c - 1);
    return true;
}

bool TextDocument::DeleteForward(uint32_t line, int32_t column) {
    std::string& row = m_lines[line];
    const size_t c = std::min<size_t>(static_cast<size_t>(std::max(column, 0)), row.size());
    if (c < row.size()) {
        row.erase(c, 1);
    } else if (line + 1 < m_lines.size()) {
        // At a row's end the next row is pulled up, copied before it is erased. On the last row
        // there is nothing to delete.
        row += m_lines[line + 1];
        m_lines.erase(m_lines.begin() + line + 1);
    } else {
        return false;
    }
    return true;
}

// Starts on the line below the given one and doesn't wrap round; -1 means no match, or an empty
// search text.
int32_t TextDocument::FindAfter(uint32_t line, const std::string& find) const {
    if (find.empty()) return -1;
    for (size_t i = static_cast<size_t>(line) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].find(find) != std::string::npos) return static_cast<int32_t>(i);
    }
    return -1;
}

bool TextDocument::ReplaceOn(size_t line, const std::string& find, const std::string& with) {
    if (find.empty() || line >= m_lines.size()) return false;
    std::string& row = m_lines[line];
    const size_t at = row.find(find);
    if (at == std::string::npos) return false;
    row.replace(at, find.size(), with);
    return true;
}

size_t TextDocument::ReplaceAll(const std::string& find, const std::string& with) {
    if (find.empty()) return 0;
    size_t count = 0;
    for (std::string& row : m_lines) {
        // The search goes on behind the inserted text, so replacing "a" with "aa" in "aba" ends
        // with "aabaa" and a count of 2 instead of matching its own output forever.
        for (size_t at = row.find(find); at != std::string::npos; at = row.find(find, at + with.size())) {
            row.replace(at, find.size(), with);
            ++count;
        }
    }
    return count;
}

}  // namespace zorv::editor
