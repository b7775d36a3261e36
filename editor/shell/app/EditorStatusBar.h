#pragma once
// The status bar along the window's foot: the status text, the project's name,
// the frame rate, the items the editor's windows add and the version, giving
// up the less needed pieces first when the window is narrow. Main thread only.

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorContext;

class EditorStatusBar {
public:
    explicit EditorStatusBar(EditorContext& context) : m_context(context) {}

    // The "##StatusBar" window, `barHeight` high at the foot of a `width` x `height` window.
    void Draw(ui::Gui& gui, float width, float height, float barHeight);

private:
    EditorContext& m_context;
    float m_itemsWidth = 0.0f;  // the windows' items as last drawn
};

}  // namespace zorv::editor
