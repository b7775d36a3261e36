/*
 * Runs one line of Lua at a time and lists it with its reply. The input field and the editor.lua
 * command both end in Run, which chooses where the code is evaluated, stores the exchange and asks
 * for the focus to return to the field. Draw shows the list and turns the arrow keys into
 * BrowseHistory calls, which refill the field from the history Run keeps.
 */
#include "editor/panels/console/ScriptConsolePanel.h"

#include <algorithm>
#include <cstring>

#include "core/ConsoleSystem.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorScripting.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "scripting/ScriptEngine.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr ui::Color kCommandColour{0.7f, 0.85f, 1.0f, 1.0f};
constexpr ui::Color kScriptConsoleErrorColour{0.95f, 0.35f, 0.35f, 1.0f};

}  // namespace

void ScriptConsolePanel::Start(EditorContext& context) { SetScriptHost(context.Scripting().Lua()); }

void ScriptConsolePanel::SetInput(std::string_view text) {
    CopyToFixedBuffer(m_input, text);
}

void ScriptConsolePanel::AddOutput(std::string_view text, bool isError, bool isCommand) {
    m_output.push_back({BoundConsoleText(text), isError, isCommand});
    while (m_output.size() > kMaxOutputLines) m_output.pop_front();
    m_scrollToEnd = true;
}

const ScriptConsolePanel::OutputLine* ScriptConsolePanel::Run(std::string_view text) {
    if (text.empty()) return nullptr;
    // Draw passes a view of m_input, which is wiped further down; the copy does not depend on that
    // buffer.
    const std::string code(text);
    AddOutput(code, false, true);
    m_history.push_back(code);
    while (m_history.size() > kMaxHistory) m_history.pop_front();
    m_historyCursor = -1;

    std::string reply;
    bool isError = false;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Looked up on each run, so a "lua" command registered later takes over from the panel's own
    // engine at once.
    if (console.HasCommand("lua")) {
        reply = console.Execute("lua " + code);
        // The developer console answers with text alone, so its "error:" prefix is what marks a
        // failure here.
        isError = reply.starts_with("error:");
    } else if (m_host && m_host->IsInitialized()) {
        // The engine's instruction and time budgets stop a runaway line.
        std::string out;
        isError = !m_host->EvalConsole(code, out);
        reply = out.empty() ? "ok" : out;
    } else {
        reply = "(scripting is not available)";
        isError = true;
    }
    AddOutput(reply, isError, false);
    m_focusRequest = true;
    m_input.fill('\0');
    // Points into m_output, so it holds only until Clear or trimming removes that line; use it at
    // once.
    return &m_output.back();
}

// The cursor counts back from the newest entry, and -1 means none is chosen. With three entries,
// Up gives cursor 0 and index 2, a second Up gives 1 and index 1, Down returns to index 2, and one
// more Down empties the field. Up at the oldest entry stays there.
void ScriptConsolePanel::BrowseHistory(bool up) {
    const int n = static_cast<int>(m_history.size());
    if (n == 0) return;
    if (up) {
        if (m_historyCursor < n - 1) ++m_historyCursor;
    } else if (m_historyCursor < 1) {
        m_historyCursor = -1;
        m_input.fill('\0');
        return;
    } else {
        --m_historyCursor;
    }
    SetInput(m_history[static_cast<size_t>(n - 1 - m_historyCursor)]);
}

void ScriptConsolePanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    const ui::Vec2 available = gui.GetAvailableRegion();
    gui.BeginChild("##scOut", {available.x, available.y - 30.0f}, true);
    for (const OutputLine& line : m_output) {
        if (line.isCommand) DrawConsoleText(gui, &kCommandColour, "> " + line.text);
        else DrawConsoleText(gui, line.isError ? &kScriptConsoleErrorColour : nullptr, line.text);
    }
    if (m_scrollToEnd) {
        gui.SetScrollHereY(1.0f);
        m_scrollToEnd = false;
    }
    gui.EndChild();

    gui.SetNextItemWidth(-90.0f);
    const bool enter = gui.InputText("##scIn", m_input.data(), static_cast<uint32_t>(m_input.size()), 1);
    // This and the focus test below refer to the last item drawn, so both must stay between the
    // input field and the buttons. Run sets the request later in the frame, so the focus returns
    // on the next one.
    if (m_focusRequest) {
        gui.FocusLastItem();
        m_focusRequest = false;
    }
    if (gui.IsItemFocused() && !m_history.empty()) {
        const bool up = gui.input.keyPressed[ui::GuiKey::Up] != 0;
        if (up) BrowseHistory(true);
        else if (gui.input.keyPressed[ui::GuiKey::Down] != 0) BrowseHistory(false);
    }
    gui.SameLine();
    const bool execute = gui.SizedButton("Execute", {80.0f, 24.0f});
    if ((execute || enter) && m_input[0] != '\0') (void)Run(m_input.data());
    gui.SameLine();
    if (gui.SizedButton("Clear", {60.0f, 24.0f})) Clear();
}

std::vector<EditorConsoleCommand> ScriptConsolePanel::ConsoleCommands() {
    // The code as typed: its own quotes stay.
    return {{.name = "editor.lua",
             .help = "Run Lua in the Script Console as Execute does: editor.lua <code>.",
             .run = [this](EditorContext&, const std::vector<std::string>& args) -> std::string {
                 // Empty code makes Run return null before anything is logged, which gives the
                 // usage text.
                 const OutputLine* reply = Run(JoinConsoleWords(args));
                 if (!reply) return "usage: editor.lua <code>";
                 return (reply->isError ? "(error) " : "") + reply->text;
             },
             .textAfter = 0}};
}

}  // namespace zorv::editor
