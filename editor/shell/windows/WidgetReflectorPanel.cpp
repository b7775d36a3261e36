/*
 * Shows which widgets the GUI has as hovered, active and last drawn, along with the mouse state.
 * Draw sends its report lines through one helper that both draws them and stores them in m_shown,
 * which is what the console's "show" replies with. Pick mode arms once the left button is seen up,
 * then pins the hovered widget on the next press and switches itself off.
 */
#include "editor/shell/windows/WidgetReflectorPanel.h"

#include <cstdio>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

// The arguments go straight to snprintf, so they must be plain printf types that agree with the
// format; strings are passed with c_str().
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[160];  // lines longer than 159 characters are cut
    const int written = std::snprintf(buffer, sizeof buffer, format, args...);
    return written < 0 ? std::string{} : std::string(buffer);
}

}  // namespace

void WidgetReflectorPanel::Draw(ui::Gui& gui) {
    m_shown.clear();
    const auto text = [&](std::string line) {
        gui.Text(line);
        m_shown.push_back(std::move(line));
    };
    // Copied up front so that the widgets drawn below cannot change the values halfway through the
    // report.
    const uint32_t hovered = gui.hoveredId;
    const uint32_t active = gui.activeId;
    // Without the arming step, the press that ticks the checkbox could pin the checkbox itself
    // while the button is still held. Leaving pick mode disarms, so each pick starts by waiting
    // for a release.
    if (!m_pickMode) {
        m_armed = false;
    } else if (!gui.input.mouseDown[0]) {
        m_armed = true;
    } else if (m_armed && hovered != 0) {
        m_pinnedId = hovered;
        // Label and kind are stored with the id, so the pinned line does not depend on looking the
        // widget up again later.
        m_pinnedLabel = gui.GetItemLabel(hovered);
        m_pinnedType = gui.GetItemKind(hovered);
        m_pickMode = false;
    }

    gui.Checkbox("Pick Mode (next click pins target)", &m_pickMode);
    // Id 0 means nothing is pinned. Unpinning clears the id alone; the old label and kind stay but
    // are not read until the next pin replaces them.
    if (m_pinnedId != 0) {
        const char* state = m_pinnedId == active ? "  (active)" : m_pinnedId == hovered ? "  (hovered)" : "";
        text(Format("Pinned: %s \"%s\"  0x%08X%s", m_pinnedType.empty() ? "?" : m_pinnedType.c_str(), m_pinnedLabel.c_str(),
                        m_pinnedId, state));
        gui.SameLine();
        if (gui.SizedButton("Unpin", {60.0f, 20.0f})) m_pinnedId = 0;
    }

    gui.Separator();
    text("Hovered widget");
    // The hovered widget comes first; the active one is used when nothing is hovered, for instance
    // when a drag has left its widget.
    const uint32_t inspected = hovered != 0 ? hovered : active;
    if (inspected != 0) {
        const std::string kind = gui.GetItemKind(inspected);
        const std::string label = gui.GetItemLabel(inspected);
        text(Format("  Type:   %s", kind.empty() ? "(unknown)" : kind.c_str()));
        text(Format("  Label:  %s", label.empty() ? "(unnamed)" : label.c_str()));
        text(Format("  ID:     0x%08X", inspected));
        text(Format("  State:  %s%s", hovered != 0 ? "hovered " : "", inspected == active ? "active" : ""));
    } else {
        gui.TextDisabled("  (none)");
        // Drawn dimmed, so it bypasses the helper and has to be stored by hand for m_shown to
        // match the window.
        m_shown.emplace_back("  (none)");
    }

    const ui::Rect& last = gui.lastItemRect;
    const bool lastHovered = gui.lastItemHovered != 0;
    gui.Separator();
    text("Last item");
    text(Format("  Rect:    (%.0f, %.0f)  %.0f x %.0f", last.x, last.y, last.w, last.h));
    text(Format("  Hovered: %s", lastHovered ? "yes" : "no"));

    gui.Separator();
    text("Mouse");
    text(Format("  Pos: (%.0f, %.0f)", gui.input.mouseX, gui.input.mouseY));
    text(Format("  Btns: L%d R%d M%d", gui.input.mouseDown[0] ? 1 : 0, gui.input.mouseDown[1] ? 1 : 0,
                    gui.input.mouseDown[2] ? 1 : 0));
}

// The verbs capture this panel, so it must live as long as the command can be called. "pick" and
// "unpin" only set the state that the next Draw works from.
std::vector<EditorConsoleCommand> WidgetReflectorPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.reflector";
    table.help = "Read the Widget Reflector: editor.reflector [show] | pick | unpin (open its window first).";
    table.bareWord = "show";
    table.unknown = table.help;
    table.verbs = {
        {"show", "",
         [this](const Call&) -> std::string {
             if (m_shown.empty()) return "the Widget Reflector has not been drawn";
             std::string reply = std::string(m_pickMode ? "pick mode" : "inspecting");
             for (const std::string& line : m_shown) reply += " |" + line;
             return reply;
         }},
        {"pick", "",
         [this](const Call&) -> std::string {
             m_pickMode = true;
             return "pick mode on: the next click pins its target";
         }},
        {"unpin", "",
         [this](const Call&) -> std::string {
             m_pinnedId = 0;
             return "unpinned";
         }},
    };
    return {WindowVerbCommand(std::move(table))};
}

}  // namespace zorv::editor
