// EditorApp: the play session's console commands (play, stop, eject, multiplayer play).

#include "editor/shell/app/EditorApp.h"

#include <algorithm>

#include "core/NumberParse.h"
#include "editor/shell/console/WorldConsoleCommand.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

std::vector<EditorConsoleCommand> EditorApp::PlayCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(WorldConsoleCommand("editor.play", "Enter play-in-editor (F5).", [this](core::World& w, const Args&) {
        StartPlayInEditor(w);
        return std::string(m_play.session.playing ? "playing" : "not playing");
    }));
    commands.push_back(WorldConsoleCommand("editor.stop", "Stop play-in-editor (Shift+F5).", [this](core::World& w, const Args&) {
        StopPlayInEditor(w);
        return std::string("stopped");
    }));
    commands.push_back({"editor.eject", "Toggle Play > Eject / Possess (F8).", [this](EditorContext&, const Args&) -> std::string {
                            if (!m_play.session.playing) return "not playing";
                            m_play.ejected = !m_play.ejected;
                            return m_play.ejected ? "ejected" : "possessed";
                        }});
    commands.push_back(WorldConsoleCommand(
        "editor.mp",
        "Multiplayer Play: editor.mp <listen|dedicated> [players 1-4] [none|lan|broadband|mobile] | editor.mp stop | editor.mp status.",
        [this](core::World& w, const Args& args) {
            if (args.empty() || args[0] == "status") {
                std::string reply = "multiplayer: " + std::to_string(m_play.multiplayer.GetRunningCount()) + " running";
                for (const std::string& line : m_play.multiplayer.GetStatusLines()) reply += "; " + line;
                return reply;
            }
            if (args[0] == "stop") {
                StopMultiplayerSession();
                return std::string("stopped");
            }
            if (args[0] != "listen" && args[0] != "dedicated") return "unknown mode " + args[0];
            m_play.multiplayerSettings.mode = args[0] == "listen" ? 1 : 2;
            if (args.size() > 1) {
                // A word that is not a number counts as 0 players, raised to one.
                m_play.multiplayerSettings.players = static_cast<uint32_t>(std::clamp<long>(core::ParseWhole<long>(args[1]).value_or(0), 1, 4));
            }
            if (args.size() > 2) {
                static constexpr const char* kProfiles[4] = {"none", "lan", "broadband", "mobile"};
                for (uint8_t i = 0; i < 4; ++i) {
                    if (args[2] == kProfiles[i]) m_play.multiplayerSettings.networkPreset = i;
                }
            }
            return std::string(StartMultiplayerPlay(w) ? "started" : "failed");
        }));
    return commands;
}

}  // namespace zorv::editor
