#pragma once
// The "Script Console" dock window: Lua typed on one line runs through the
// developer console's "lua" command when there is one, else in the editor's
// own script engine; the pane lists each command and its reply, and Up and
// Down walk the last commands. Bounded: the engines stop runaway code, and
// the pane and the history keep only their newest entries.

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::scripting {
class ScriptEngine;
}

namespace zorv::editor {

class ScriptConsolePanel : public EditorPanel {
public:
    static constexpr size_t kInputBytes = 512;
    static constexpr size_t kMaxHistory = 64;
    static constexpr size_t kMaxOutputLines = 1000;

    struct OutputLine {
        std::string text;
        bool isError = false;
        bool isCommand = false;
    };

    std::string_view Name() const override { return "Script Console"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    void SetScriptHost(scripting::ScriptEngine* host) { m_host = host; }
    // What Execute does with the text; an empty text does nothing. The reply line, or null.
    const OutputLine* Run(std::string_view text);
    // The Up (true) and Down (false) arrows of the input field.
    void BrowseHistory(bool up);
    void Clear() { m_output.clear(); }

    const std::deque<OutputLine>& Output() const { return m_output; }
    const std::deque<std::string>& History() const { return m_history; }
    std::string_view Input() const { return m_input.data(); }
    void SetInput(std::string_view text);

private:
    void AddOutput(std::string_view text, bool isError, bool isCommand);

    scripting::ScriptEngine* m_host = nullptr;
    std::array<char, kInputBytes> m_input{};
    std::deque<OutputLine> m_output;
    std::deque<std::string> m_history;
    int m_historyCursor = -1;
    bool m_focusRequest = false;
    bool m_scrollToEnd = false;
};

}  // namespace zorv::editor
