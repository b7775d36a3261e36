#include "editor/panels/ConsoleText.h"

#include <algorithm>

namespace zorv::editor {

std::string BoundConsoleText(std::string_view text) {
    size_t end = std::min(text.size(), kConsoleEntryBytes);
    // Never split a UTF-8 sequence: back up over continuation bytes.
    if (end < text.size()) {
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    size_t rows = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] != '\n') continue;
        if (++rows == kConsoleEntryRows) {
            end = i;
            break;
        }
    }
    if (end == text.size()) return std::string(text);
    return std::string(text.substr(0, end)) + " ... (cut)";
}

void DrawConsoleText(ui::Gui& gui, const ui::Color* color, std::string_view text) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    size_t start = 0;
    while (true) {
        const size_t stop = text.find('\n', start);
        const std::string_view row = text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        // Rows scrolled out of the pane only take their place.
        const float height = gui.style.fontSize + gui.style.itemSpacingY;
        if (!gui.IsRectVisible({1.0f, height})) gui.Dummy({1.0f, height});
        else if (color) gui.TextColored(*color, row);
        else gui.Text(row);
        if (stop == std::string_view::npos) break;
        start = stop + 1;
    }
}

std::string JoinConsoleWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace zorv::editor
