// EditorApp: the viewport's stat overlays as console commands.

#include "editor/shell/app/EditorApp.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
// Callers pass the flag as it stands after the switch, so the reply tells the new state: "stat
// fps" with true gives "stat fps ON".
std::string OnOff(const char* name, bool on) { return std::string(name) + (on ? " ON" : " OFF"); }
}  // namespace

// The commands capture this and read m_viewport each time they run, so they must not outlive the
// app.
std::vector<EditorConsoleCommand> EditorApp::StatCommands() {
    std::vector<EditorConsoleCommand> commands;
    // The overlays are display settings: content (a widget's button, a start-up command) may switch them,
    // as it may the engine's own "stat.fps" these replace.
    const auto display = [&](const char* name, const char* help, std::function<std::string()> run) {
        // The reference into the vector holds only until the next emplace_back, so the command is
        // filled in completely before another is added.
        EditorConsoleCommand& command = commands.emplace_back();
        command.name = name;
        command.help = help;
        // The words typed after the name are dropped here, so extra arguments change nothing.
        command.run = [run = std::move(run)](EditorContext&, const Args&) { return run(); };
        command.access = core::ConsoleAccess::Content;
    };
    const auto toggle = [&](const char* name, const char* help, const char* reply, bool StatOverlay::*flag) {
        display(name, help, [this, reply, flag] {
            m_viewport.stats.*flag = !(m_viewport.stats.*flag);
            return OnOff(reply, m_viewport.stats.*flag);
        });
    };
    toggle("stat.fps", "Toggle FPS overlay", "stat fps", &StatOverlay::fps);
    toggle("stat.unit", "Toggle frame-time breakdown overlay", "stat unit", &StatOverlay::unit);
    toggle("stat.scenerendering", "Toggle scene-rendering stats overlay", "stat scenerendering", &StatOverlay::scene);
    toggle("stat.ecs", "Toggle ECS entity/archetype stats overlay", "stat ecs", &StatOverlay::ecs);
    display("stat.none", "Hide all stat overlays", [this] {
        // Passes all four flags in one call instead of flipping them one by one; stat.game does
        // the same with the first two on.
        m_viewport.stats.Show(false, false, false, false);
        return std::string("stat none");
    });
    display("stat.game", "Show FPS + unit stats (game preset)", [this] {
        m_viewport.stats.Show(true, true, false, false);
        return std::string("stat game");
    });
    return commands;
}

}  // namespace zorv::editor
