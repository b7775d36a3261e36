#pragma once
// The "Widget Reflector" dock window: which UI item is under the mouse, which
// one is active, the last item's rectangle and the mouse state; pick mode pins
// one item so its identity stays on screen.

#include <cstdint>
#include <string>

#include "editor/shell/EditorPanel.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class WidgetReflectorPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Widget Reflector"; }
    void Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) override { Draw(gui); }
    void Draw(ui::Gui& gui);

    bool PickMode() const { return m_pickMode; }
    uint32_t PinnedId() const { return m_pinnedId; }

private:
    bool m_pickMode = false;
    uint32_t m_pinnedId = 0;
    std::string m_pinnedLabel;
    std::string m_pinnedType;
    bool m_armed = false;  // pick mode has seen the left button up, so the press that ticked the box never pins
};

}  // namespace zorv::editor
