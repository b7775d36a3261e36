/*
 * Offers the collider generator from a menu and from the console, with both routes meeting in Run.
 * Run opens the report popup and hands its progress object to the generator, and Draw shows that
 * same popup each frame. Without a world, Run shows a failure and generates nothing.
 */
#include "editor/world/CollisionGeneratorWindow.h"

#include <string>

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/world/CollisionGenerator.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr const char* kTitle = "Collision Generator";
constexpr const char* kUsage = "usage: editor.tool collision <box|sphere|hull|exact>";
constexpr const char* kItems[] = {"Box (fit to mesh)", "Sphere (fit to mesh)", "Convex Hull (model)", "Exact Triangles (static)"};
// Both arrays are indexed by the ColliderKind value, so their order must follow that enum: "hull"
// at index 2 is ConvexHull.
constexpr const char* kWords[] = {"box", "sphere", "hull", "exact"};
}  // namespace

int32_t CollisionGeneratorWindow::Run(EditorContext& context, int32_t kind) {
    core::World* world = context.World();
    if (!world) {
        m_report.ShowFailure(kTitle, "No scene is open");
        return 0;
    }
    m_report.Show();
    return GenerateColliders(context, m_report.Progress(), *world, kind);
}

std::vector<EditorMenuEntry> CollisionGeneratorWindow::MenuEntries() {
    EditorMenuEntry entry;
    entry.menu = "Tools";
    entry.label = kTitle;
    entry.after = "Texture Atlas Generator";
    entry.enabled = [](EditorContext& context) { return context.Editing().selection.Primary().IsValid(); };
    // The callbacks here and in ConsoleCommands capture this window, so it must outlive the
    // entries it returns.
    entry.submenu = [this](EditorContext& context, ui::Gui& gui) {
        for (int32_t kind = 0; kind < 4; ++kind) {
            if (gui.MenuItem(kItems[kind])) (void)Run(context, kind);
        }
    };
    return {entry};
}

std::vector<EditorConsoleCommand> CollisionGeneratorWindow::ConsoleCommands() {
    return {{"editor.tool", "Run a Tools menu operation on the selection: editor.tool collision <box|sphere|hull|exact>.",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 // args[0] is the word "collision" and args[1] the kind; without a kind, box is
                 // used.
                 if (args.size() > 2) return kUsage;
                 // Checked before Run so that the console gets a text answer and no failure popup
                 // opens.
                 if (!context.World()) return "no editor";
                 const std::string word = args.size() == 2 ? args[1] : std::string("box");
                 for (int32_t kind = 0; kind < 4; ++kind) {
                     if (word != kWords[kind]) continue;
                     return "colliders " + std::to_string(Run(context, kind));
                 }
                 return "unknown collision kind " + word;
             },
             "collision"}};
}

void CollisionGeneratorWindow::Draw(EditorContext&, ui::Gui& gui) { m_report.Draw(gui, kTitle, "##CollisionReport"); }

}  // namespace zorv::editor
