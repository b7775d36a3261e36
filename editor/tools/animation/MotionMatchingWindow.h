#pragma once
// The "Motion Matching" dock window: the animation tools' motion-matching
// panel, and the "anim.motionlib" console command that opens it on a library.

#include "editor/shell/registry/EditorPanel.h"
#include "editor/tools/animation/MotionMatchingPanel.h"

namespace zorv::editor {

class MotionMatchingWindow : public EditorPanel {
public:
    std::string_view Name() const override { return "Motion Matching"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    MotionMatchingPanel& Panel() { return m_panel; }

private:
    MotionMatchingPanel m_panel;
};

}  // namespace zorv::editor
