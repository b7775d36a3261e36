#pragma once
// The strip of icon buttons under the menu bar: save, undo and redo, the gizmo
// tools, piloting, the play controls, Build All, the platform and the palette.
// It keeps no editor state: each frame reads the editor and acts on a click.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UIDrawContext.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorApp;

// One drawn item of the last frame, left to right: a button ("##tb_..."),
// a group separator ("|") or the platform text ("platform").
struct ToolbarItem {
    std::string id;
    ui::Rect rect;
    bool enabled = true;
    bool toggled = false;
};

class EditorToolbar {
public:
    explicit EditorToolbar(EditorApp& app) : m_app(app) {}

    // The "##Toolbar" window at the menu bar's foot, `width` x `height`.
    void Draw(core::World& world, ui::Gui& gui, float width, float height);
    // What a click on the shown, enabled button `id` does ("##tb_undo" or "undo");
    // false for a button that is not shown now or is disabled.
    bool Press(core::World& world, std::string_view id);
    // The buttons a press can name, in the toolbar's order (without "##tb_").
    static std::vector<std::string_view> ButtonNames();
    // The last drawn frame's items; what tests and scripts inspect.
    const std::vector<ToolbarItem>& Items() const { return m_items; }

private:
    struct Button;
    std::vector<Button> Buttons(core::World& world) const;

    EditorApp& m_app;
    std::vector<ToolbarItem> m_items;
};

}  // namespace zorv::editor
