#pragma once
// The main menu bar: File, Edit, View, Assets, Build, Play, Tools, Window and
// Help, the shell's own items with the entries the tools registered in their
// menus and slots. It keeps no state: each frame reads the editor and acts on a click.

#include <string_view>

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorApp;
class EditorContext;
struct EditorHost;
class ViewportState;

class EditorMenuBar {
public:
    // `app` for the editor's own steps (quit, undo, play, layouts), `context` for its services.
    EditorMenuBar(EditorApp& app, EditorContext& context, ViewportState& viewport, const EditorHost& host)
        : m_app(app), m_context(context), m_viewport(viewport), m_host(host) {}

    // The "##MenuBar" window across the top, `width` x `height`.
    void Draw(core::World& world, ui::Gui& gui, float width, float height);

private:
    void DrawFileMenu(core::World& world, ui::Gui& gui);
    void DrawEditMenu(core::World& world, ui::Gui& gui);
    void DrawViewMenu(ui::Gui& gui);
    void DrawPlayMenu(core::World& world, ui::Gui& gui);
    void DrawWindowMenu(ui::Gui& gui);
    void DrawHelpMenu(ui::Gui& gui);
    void DrawLayoutEntries(ui::Gui& gui);
    // A main-menu menu whose entries come from the registry.
    void DrawRegisteredMenu(ui::Gui& gui, std::string_view menu);
    // The registry's entries of `menu`, inside that menu.
    void DrawRegisteredEntries(ui::Gui& gui, std::string_view menu, std::string_view slot = {});

    EditorApp& m_app;
    EditorContext& m_context;
    ViewportState& m_viewport;
    const EditorHost& m_host;
};

}  // namespace zorv::editor
