#pragma once
// The "Widget Reflector" dock window: which UI item is under the mouse, which
// one is active, the last item's rectangle and the mouse state; pick mode pins
// one item so its identity stays on screen.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class WidgetReflectorPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Widget Reflector"; }
    void Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) override { Draw(gui); }
    void Draw(ui::Gui& gui);

    // "editor.reflector": the lines the window drew last, pick mode on as its checkbox, unpin.
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    bool PickMode() const { return m_pickMode; }
    // The texts of the last Draw, in drawing order.
    const std::vector<std::string>& Shown() const { return m_shown; }
    uint32_t PinnedId() const { return m_pinnedId; }

private:
    bool m_pickMode = false;
    uint32_t m_pinnedId = 0;
    std::string m_pinnedLabel;
    std::string m_pinnedType;
    bool m_armed = false;
    std::vector<std::string> m_shown;  // pick mode has seen the left button up, so the press that ticked the box never pins
};

}  // namespace zorv::editor
