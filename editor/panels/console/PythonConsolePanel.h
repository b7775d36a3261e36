#pragma once
// The "Python" dock window: Python typed into a multi-line field runs in the
// program's embedded interpreter, and a scrolling log shows each command, its
// captured output and its errors. The interpreter stops runaway code; the log
// and the history keep only their newest entries.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::scripting {
class PythonInterpreter;
}

namespace zorv::editor {

class PythonConsolePanel : public EditorPanel {
public:
    static constexpr size_t kMaxLines = 256;
    static constexpr size_t kMaxHistory = 64;
    static constexpr size_t kInputBytes = 4096;

    enum LineKind : uint8_t { kInput = 0, kOutput = 1, kError = 2 };
    struct Line {
        uint8_t kind = kOutput;
        std::string text;
    };

    std::string_view Name() const override { return "Python"; }
    // The interpreter is looked up each frame: it may end before the editor does.
    void Update(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    void SetEngine(scripting::PythonInterpreter* engine) { m_engine = engine; }
    // Runs one command; true when the interpreter reports success.
    bool Execute(std::string_view command);
    void AddLine(uint8_t kind, std::string_view text);
    void AddHistory(std::string_view text);
    // Empties the log, the history and the input field.
    void Clear();

    const std::deque<Line>& Lines() const { return m_lines; }
    const std::deque<std::string>& History() const { return m_history; }
    std::string_view Input() const { return m_input.data(); }

private:
    scripting::PythonInterpreter* m_engine = nullptr;
    std::deque<Line> m_lines;
    std::deque<std::string> m_history;
    int m_historyCursor = -1;
    std::array<char, kInputBytes> m_input{};
    bool m_scrollToEnd = false;
    uint64_t m_added = 0;  // lines ever added: what one run added survives the log's trimming
};

}  // namespace zorv::editor
