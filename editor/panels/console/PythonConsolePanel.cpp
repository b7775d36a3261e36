/*
 * Runs Python code and keeps the exchange in a bounded log. The Run button and the editor.python
 * command both go through Execute, which echoes the code, hands it to the interpreter that Update
 * last set, and logs what comes back by kind. Draw paints that log, while the command picks out
 * the lines its own run added and returns them as one line of text.
 */
#include "editor/panels/console/PythonConsolePanel.h"

#include <algorithm>

#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorScripting.h"
#include "scripting/python/PythonInterpreter.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr ui::Color kInputColour{0.70f, 0.85f, 1.00f, 1.00f};
constexpr ui::Color kPythonErrorColour{0.95f, 0.35f, 0.35f, 1.00f};
}  // namespace

void PythonConsolePanel::Update(EditorContext& context) { SetEngine(context.Scripting().Python()); }

// Appends first and trims after, so the line dropped is the oldest: with 256 held, the 257th
// pushes out the first. The scroll request waits for the next Draw.
void PythonConsolePanel::AddLine(uint8_t kind, std::string_view text) {
    m_lines.push_back({kind, BoundConsoleText(text)});
    ++m_added;
    while (m_lines.size() > kMaxLines) m_lines.pop_front();
    m_scrollToEnd = true;
}

void PythonConsolePanel::AddHistory(std::string_view text) {
    m_history.emplace_back(text);
    while (m_history.size() > kMaxHistory) m_history.pop_front();
    m_historyCursor = -1;
}

void PythonConsolePanel::Clear() {
    m_lines.clear();
    m_history.clear();
    m_input.fill('\0');
    m_historyCursor = -1;
}

bool PythonConsolePanel::Execute(std::string_view command) {
    if (command.empty()) return false;
    AddLine(kInput, command);
    AddHistory(command);
    // The echo and the history entry are already stored, so a command refused here still shows in
    // the log above its error.
    if (!m_engine) {
        AddLine(kError, "(no PythonEngine wired)");
        return false;
    }
    if (!m_engine->IsInitialized()) {
        AddLine(kError, "(PythonEngine not initialised)");
        return false;
    }
    // The interpreter's time bound stops a runaway command.
    const scripting::PythonExecResult result = m_engine->ExecString(std::string(command));
    // Empty streams add no line, so a silent success such as x = 1 leaves just its echo.
    if (!result.out.empty()) AddLine(kOutput, result.out);
    if (!result.err.empty()) AddLine(kError, result.err);
    if (!result.ok && !result.error.empty()) AddLine(kError, result.error);
    return result.ok;
}

void PythonConsolePanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    gui.Text("Python Console");
    gui.TextDisabled("Embedded CPython 3 + pybind11. Module: `import quarnel`.");
    gui.Separator();
    const ui::Vec2 available = gui.GetAvailableRegion();
    gui.BeginChild("##pyOut", {available.x, available.y - 110.0f}, true);
    for (const Line& line : m_lines) {
        if (line.kind == kInput) DrawConsoleText(gui, &kInputColour, ">>> " + line.text);
        else DrawConsoleText(gui, line.kind == kError ? &kPythonErrorColour : nullptr, line.text);
    }
    // Must follow the last line and precede EndChild, since it scrolls to the current position
    // inside the log. Dropping the flag lets the user scroll back until another line arrives.
    if (m_scrollToEnd) {
        gui.SetScrollHereY(1.0f);
        m_scrollToEnd = false;
    }
    gui.EndChild();
    (void)gui.InputTextMultiline("##pyIn", m_input.data(), static_cast<uint32_t>(m_input.size()),
                                 {gui.GetAvailableRegion().x, 80.0f});
    if (gui.SizedButton("Run", {110.0f, 22.0f}) && m_input[0] != '\0') {
        (void)Execute(m_input.data());
        // Cleared only after Execute, which reads the command straight from this buffer.
        m_input.fill('\0');
    }
    gui.SameLine();
    if (gui.SizedButton("Clear", {110.0f, 22.0f})) Clear();
}

std::vector<EditorConsoleCommand> PythonConsolePanel::ConsoleCommands() {
    // The code as typed: its own quotes stay.
    return {{.name = "editor.python",
             .help = "Run Python in the Python Console as Run does: editor.python <code>.",
             .run = [this](EditorContext&, const std::vector<std::string>& args) -> std::string {
                 const std::string code = JoinConsoleWords(args);
                 if (code.empty()) return "usage: editor.python <code>";
                 // A count, not the list's size: in a full log, an echo and one output line raise
                 // the count by 2 while the size stays 256.
                 const uint64_t before = m_added;
                 const bool ok = Execute(code);
                 // What the run added after its echo, on one line.
                 const size_t added = static_cast<size_t>(std::min<uint64_t>(m_added - before, m_lines.size()));
                 std::string reply = ok ? "ok" : "failed";
                 for (size_t i = m_lines.size() - added; i < m_lines.size(); ++i) {
                     if (m_lines[i].kind == kInput) continue;
                     // Flattens a copy, so the log's own text is unchanged: "1\n2\n" loses its
                     // last break and becomes "1 2", and the reply reads "ok | 1 2".
                     std::string text = m_lines[i].text;
                     while (!text.empty() && text.back() == '\n') text.pop_back();
                     for (char& c : text) c = c == '\n' ? ' ' : c;
                     reply += (m_lines[i].kind == kError ? " | (error) " : " | ") + text;
                 }
                 return reply;
             },
             .textAfter = 0}};
}

}  // namespace zorv::editor
